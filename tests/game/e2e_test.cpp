// End-to-end runs of the headless program from its build folder: each test copies the program
// and its data into a folder of its own, so runs never share a settings file.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/scratch_folder.h"

#ifndef GREENHOP_BIN
// Used when the build gives no path: the program and its data are then taken from the working
// directory of the test.
#define GREENHOP_BIN "."
#endif

namespace fs = std::filesystem;

namespace {
// The status stays -1 when the command could not be started, so a check for 0 also catches that.
// The output holds stdout and stderr mixed, as the shell merges them.
struct Outcome {
    int status = -1;
    std::string output;
    // Empty output gives no lines, and a last line without a newline still counts.
    std::vector<std::string> lines() const {
        std::vector<std::string> result;
        std::istringstream in(output);
        for (std::string line; std::getline(in, line);) result.push_back(line);
        return result;
    }
};

// A folder that lives as long as one test. Runs of the same Sandbox share it, so a second run
// finds the settings and records the first one left.
class Sandbox {
  public:
    Sandbox() {
        dir_ = makeScratchFolder("greenhop-e2e");
        for (const char* name :
             {"greenhopmob", "golf.bin", "f10.bin", "f13.bin", "f16.bin", "holes_1-3", "holes_4-6",
              "holes_7-9", "holes_10-12", "holes_13-15", "holes_16-18", "arrow", "help.txt"}) {
            // With an error_code the copy does not throw: a file that cannot be copied is simply
            // absent from the folder.
            std::error_code error;
            fs::copy_file(fs::path(GREENHOP_BIN) / name, fs::path(dir_) / name, error);
        }
    }
    ~Sandbox() {
        // The error_code form again, because an exception leaving a destructor would end the whole
        // test program.
        std::error_code error;
        fs::remove_all(dir_, error);
    }

    // The cd makes the sandbox the program's working directory. The folder name stands in single
    // quotes, so it must not hold one itself, while the arguments reach the shell unquoted.
    Outcome run(const std::string& arguments) const {
        Outcome result;
        std::string command = "cd '" + dir_ + "' && ./greenhopmob " + arguments + " 2>&1";
        FILE* pipe = popen(command.c_str(), "r");
        if (!pipe) return result;
        char buffer[4096];
        // The pipe is read to its end before pclose. A program with more output than the pipe
        // holds would otherwise block on writing while the test waits for it to exit.
        for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
            result.output.append(buffer, n);
        int status = pclose(pipe);
        // pclose returns a wait status, not the exit code, so the code has to be extracted from
        // it. An end without a normal exit is reported as -1.
        result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return result;
    }
    Outcome script(const std::string& text, const std::string& size = "480x640") const {
        // The stream is a temporary, destroyed at the end of this statement. That flushes and
        // closes the script before the program opens it.
        std::ofstream(dir_ + "/script.txt") << text;
        // Pictures go to the working directory, which is the sandbox, so file() finds them by
        // their bare names.
        return run("--headless --size " + size + " --script script.txt --out .");
    }
    // A missing file reads as an empty vector, so callers check the size before they index into
    // it.
    std::vector<uint8_t> file(const std::string& name) const {
        std::ifstream in(dir_ + "/" + name, std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
    }

  private:
    std::string dir_;
};

// Width and height of a PNG file from its header, (0, 0) when it is none.
std::pair<int, int> pngSize(const std::vector<uint8_t>& png) {
    // A PNG begins with an 8-byte signature, then the header chunk's length and type, 4 bytes
    // each. Width therefore starts at byte 16 and height at byte 20, and 24 bytes are the least
    // that hold both.
    if (png.size() < 24 || png[1] != 'P' || png[2] != 'N' || png[3] != 'G') return {0, 0};
    // PNG numbers are big-endian: a width of 240 is stored as 0, 0, 0, 240.
    auto word = [&](size_t i) {
        return png[i] << 24 | png[i + 1] << 16 | png[i + 2] << 8 | png[i + 3];
    };
    return {word(16), word(20)};
}

std::vector<std::string> stateLines(const Outcome& run) {
    std::vector<std::string> result;
    for (const std::string& line : run.lines())
        if (line.rfind("frame=", 0) == 0) result.push_back(line);
    return result;
}

// The space before the name keeps "state" from matching the tail of a longer field name, but also
// means the first field of a line is not found. In " hole=1 strokes=0" the name "strokes" gives
// "0"; an absent field gives an empty string.
std::string field(const std::string& line, const std::string& name) {
    std::smatch m;
    if (!std::regex_search(line, m, std::regex(" " + name + "=(\\S+)"))) return "";
    return m[1];
}

// A script prefix that leaves the menu and reaches the first hole. It ends in a newline so that
// further commands can be appended directly.
const char kNewGame[] = "wait 1500\nkey Return\nwait 600\n";
}  // namespace

TEST(HeadlessGame, AutoplayerFinishesAllEighteenHolesAroundPar) {
    Sandbox box;
    Outcome run = box.run("--headless --autoplay");
    ASSERT_EQ(run.status, 0) << run.output;
    std::vector<int> strokes;
    int total = -1;
    for (const std::string& line : run.lines()) {
        int hole = 0, s = 0;
        if (std::sscanf(line.c_str(), "hole %d strokes %d", &hole, &s) == 2) {
            // Holes must come in order without gaps or repeats: with two already collected, the
            // next line has to say hole 3.
            EXPECT_EQ(hole, int(strokes.size()) + 1);
            EXPECT_GE(s, 1);
            strokes.push_back(s);
        }
        // A line that does not match leaves the total as it was, so it is still -1 at the end if
        // no total was printed.
        std::sscanf(line.c_str(), "total %d", &total);
    }
    ASSERT_EQ(strokes.size(), 18u) << run.output;
    int sum = 0;
    for (int s : strokes) sum += s;
    EXPECT_EQ(total, sum);
    // An upper bound only: 72 strokes over 18 holes, four a hole on average.
    EXPECT_LE(total, 54 + 18);
    // After the 18th hole the saved game points at hole 1 with no strokes.
    std::vector<uint8_t> saved = box.file("greenhop");
    ASSERT_EQ(saved.size(), 10u);
    EXPECT_EQ(saved[0] | saved[1] | saved[2] | saved[3], 0);
}

TEST(HeadlessGame, AutoplayerStopsAfterTheHolesAsked) {
    Sandbox box;
    Outcome run = box.run("--headless --autoplay --holes 3 --size 352x416");
    ASSERT_EQ(run.status, 0) << run.output;
    std::vector<std::string> holes;
    for (const std::string& line : run.lines())
        if (line.rfind("hole ", 0) == 0) holes.push_back(line);
    EXPECT_EQ(holes.size(), 3u);
    // The newline in the pattern demands that the total starts a line of its own.
    EXPECT_NE(run.output.find("\ntotal "), std::string::npos);
    std::vector<uint8_t> saved = box.file("greenhop");
    ASSERT_EQ(saved.size(), 10u);
    // The saved hole counts from 0, so 3 stands for hole 4, the next to play.
    EXPECT_EQ(saved[0], 3);
}

TEST(HeadlessGame, NewGameStateLineStartsWithTheState) {
    Sandbox box;
    Outcome run = box.script(std::string(kNewGame) + "state\nshot aim.png\n");
    ASSERT_EQ(run.status, 0) << run.output;
    std::vector<std::string> states = stateLines(run);
    ASSERT_EQ(states.size(), 1u);
    // The text stops at "wind=", which pins the order and values of the fields before it but
    // leaves the wind itself open.
    EXPECT_NE(states[0].find(" state=6 hole=1 strokes=0 total=0 club=6 power=0 wind="),
              std::string::npos)
        << states[0];
    EXPECT_EQ(field(states[0], "muted"), "0");
    EXPECT_EQ(field(states[0], "figure"), "male");
    // The 480 x 640 window is halved, since a game pixel covers 2 x 2 window pixels here.
    EXPECT_EQ(pngSize(box.file("aim.png")), std::make_pair(240, 320));
    // The opening music plays once the course is loaded.
    EXPECT_NE(run.output.find("sound music"), std::string::npos);
}

TEST(HeadlessGame, FullSwingPlaysSwingBeforeHit) {
    Sandbox box;
    Outcome run =
        box.script(std::string(kNewGame) + "key Return\nwait 1000\nkey Return\nwait 3000\nstate\n");
    ASSERT_EQ(run.status, 0);
    size_t swing = run.output.find("sound swing");
    size_t hit = run.output.find("sound hit");
    // Both sounds must be known to exist before they are compared: npos is the largest size_t, so
    // a missing hit would pass the order check.
    ASSERT_NE(swing, std::string::npos);
    ASSERT_NE(hit, std::string::npos);
    EXPECT_LT(swing, hit);
    std::vector<std::string> states = stateLines(run);
    ASSERT_EQ(states.size(), 1u);
    EXPECT_EQ(field(states[0], "strokes"), "1");
}

TEST(HeadlessGame, EscapeInTheMenuExitsWithStatusZero) {
    Sandbox box;
    Outcome run = box.script("wait 1500\nkey Escape\nwait 1000\nstate\n");
    EXPECT_EQ(run.status, 0);
    // The script's state command comes after the Escape, so a state line would mean the program
    // was still running.
    EXPECT_TRUE(stateLines(run).empty()) << run.output;
}

TEST(HeadlessGame, WindowResizeDuringAFlightIsAppliedAndThePlayGoesOn) {
    Sandbox box;
    Outcome run =
        box.script(std::string(kNewGame) +
                   "key Return\nwait 900\nkey Return\nwait 1900\nresize 640 480\nwait 200\n"
                   "state\nwait 12000\nstate\nshot after.png\n");
    ASSERT_EQ(run.status, 0) << run.output;
    std::vector<std::string> states = stateLines(run);
    ASSERT_EQ(states.size(), 2u);
    // The moment after the resize may fall in either of two states, so both are accepted. After
    // the long wait the game must be back in state 6 with the one stroke counted.
    std::string during = field(states[0], "state");
    EXPECT_TRUE(during == "0" || during == "8") << states[0];
    EXPECT_EQ(field(states[1], "state"), "6") << states[1];
    EXPECT_EQ(field(states[1], "strokes"), "1");
    // 640 pixels wide shows every game pixel as 2 x 2: a 320 x 240 game.
    EXPECT_EQ(pngSize(box.file("after.png")), std::make_pair(320, 240));
}

TEST(HeadlessGame, FigureAndSoundSwitchesWriteTheFlags) {
    Sandbox box;
    Outcome run = box.script(
        "wait 1500\nkey Down\nkey Down\nkey Down\nkey Return\nwait 100\n"
        "key Up\nkey Return\nwait 100\nstate\n");
    ASSERT_EQ(run.status, 0);
    std::vector<uint8_t> saved = box.file("greenhop");
    ASSERT_EQ(saved.size(), 10u);
    // Bytes 4 and 5 hold the flags, low byte first. 3 is 1 | 2, so both switches were stored.
    EXPECT_EQ(saved[4], 3);
    EXPECT_EQ(saved[5], 0);
    std::vector<std::string> states = stateLines(run);
    ASSERT_EQ(states.size(), 1u);
    EXPECT_EQ(field(states[0], "muted"), "1");
    EXPECT_EQ(field(states[0], "figure"), "female");
}

// The computer player's round for two players: every hole by each in turn, each one's total,
// and a records file whose card holds both rows; then a practice hole played twice, which
// leaves both files as they were.
TEST(HeadlessGame, AutoplayerPlaysARoundOfTwoAndPractisesAHole) {
    Sandbox box;
    Outcome round = box.run("--headless --autoplay --players 2 --holes 2");
    ASSERT_EQ(round.status, 0) << round.output;
    std::vector<std::string> turns;
    int totals[2] = {-1, -1}, sums[2] = {0, 0};
    for (const std::string& line : round.lines()) {
        int player = 0, hole = 0, s = 0;
        // The count of converted fields tells the two kinds of line apart. "player 1 hole 2
        // strokes 4" gives 3 here but only 1 in the total pattern below, which stops at the word
        // "hole".
        if (std::sscanf(line.c_str(), "player %d hole %d strokes %d", &player, &hole, &s) == 3) {
            turns.push_back(std::to_string(player) + "/" + std::to_string(hole));
            sums[player - 1] += s;
        }
        if (std::sscanf(line.c_str(), "player %d total %d", &player, &s) == 2)
            totals[player - 1] = s;
    }
    // Both players finish a hole before either starts the next.
    EXPECT_EQ(turns, (std::vector<std::string>{"1/1", "2/1", "1/2", "2/2"})) << round.output;
    EXPECT_EQ(totals[0], sums[0]);
    EXPECT_EQ(totals[1], sums[1]);
    std::vector<uint8_t> settings = box.file("greenhop"), records = box.file("greenhop-records");
    ASSERT_EQ(settings.size(), 10u);
    EXPECT_EQ(settings[0], 2);  // player 1's next hole, as the settings file always kept
    // Byte 2 is the low byte of the total, enough for two holes as long as the sum stays below
    // 256.
    EXPECT_EQ(settings[2], sums[0]);
    ASSERT_EQ(records.size(), 212u);
    EXPECT_EQ(records[5], 2);  // players
    EXPECT_EQ(records[6], 2);  // the next hole

    Outcome practice = box.run("--headless --autoplay --practice 7 --holes 2");
    ASSERT_EQ(practice.status, 0) << practice.output;
    std::vector<std::string> holes;
    for (const std::string& line : practice.lines())
        if (line.rfind("hole ", 0) == 0) holes.push_back(line.substr(0, 7));
    // Seven characters keep the hole number and the space after it and drop the stroke count,
    // which may differ between the two rounds.
    EXPECT_EQ(holes, (std::vector<std::string>{"hole 7 ", "hole 7 "})) << practice.output;
    EXPECT_EQ(box.file("greenhop"), settings);
    EXPECT_EQ(box.file("greenhop-records"), records);
}
