// The settings file when the game dies while writing it: the game is started with a script that
// switches the sound in the main menu every frame (a settings write each time) and is killed
// with SIGKILL at random moments, alone and with other copies saving into the same folder at
// the same time. Each time, the file must still be a whole record, the old one or a new one, and
// the next start must read it and write over it cleanly.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <random>
#include <set>
#include <string>

#include "tests/robustness/game_process.h"

namespace {
constexpr int32_t kSwitches = 1500;
constexpr int32_t kKills = 30;
// A record with sound on, the male figure and reserved bytes. Its progress is that of a game
// not begun (hole 1), which a switch in the first menu writes back unchanged.
const Bytes kSaved = {0, 0, 0, 0, 0, 0, 0xDE, 0xAD, 0xBE, 0xEF};

std::string switchingScript() {
    std::string text = "wait 2000\n";  // the title and the first loading screen
    for (int32_t i = 0; i < kSwitches; ++i) text += "char S\nwait 16\n";
    return text + "quit\n";
}

// The record must be the saved game with only the sound flag possibly switched.
void expectOldOrNewRecord(const std::optional<Bytes>& record, int32_t kill) {
    ASSERT_TRUE(record) << "kill " << kill << ": the settings file is gone";
    ASSERT_EQ(recordProblem(*record), "") << "kill " << kill;
    Bytes unswitched = *record;
    unswitched[4] = 0;
    EXPECT_EQ(unswitched, kSaved) << "kill " << kill;
    EXPECT_LE((*record)[4], 1) << "kill " << kill;
}

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The files a write in progress (or one cut short by a kill) has made: every name in the folder
// that was not there before the game ran, but the settings file's.
std::set<std::string> temporaryFiles(const GameFolder& folder, const std::set<std::string>& known) {
    std::set<std::string> made;
    for (const std::string& name : fileNames(folder.path()))
        if (!known.count(name) && name != "greenhop") made.insert(name);
    return made;
}
}  // namespace

// A folder with the saved record and the switching script, and how long a whole run of it takes
// here, so that the kills spread over all of it.
class SettingsUnderFaults : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(readBytes(folder.file("golf.bin"))) << "the game's data files are not built";
        writeBytes(folder.file("greenhop"), kSaved);
        writeText(script, switchingScript());
        auto start = std::chrono::steady_clock::now();
        GameRun whole = runGame(folder.game(), {}, script, 120000);
        runSeconds = secondsSince(start);
        ASSERT_EQ(whole.exitStatus, 0) << whole.err;
        expectOldOrNewRecord(readBytes(folder.file("greenhop")), -1);
        EXPECT_EQ((*readBytes(folder.file("greenhop")))[4], kSwitches % 2);
    }

    GameFolder folder;
    const std::string script = folder.file("switch.txt");
    const std::vector<std::string> args = {"--headless", "--script", script};
    double runSeconds = 0;
};

TEST_F(SettingsUnderFaults, KillDuringWritesLeavesOldOrNewRecordWhole) {
    // Half the kills come at any moment of the run, half just after a write has begun. What a
    // killed write leaves has a name of its own and stays, as in a player's folder; it must
    // never become the settings file or stand in the way of the next write.
    const std::set<std::string> known = fileNames(folder.path());
    std::mt19937 random(20240611);
    std::uniform_real_distribution<double> when(0.0, runSeconds);
    std::uniform_int_distribution<int32_t> delay(0, 150);
    int32_t midWrite = 0;
    for (int32_t kill = 0; kill < kKills && !HasFailure(); ++kill) {
        size_t leftBefore = temporaryFiles(folder, known).size();
        pid_t pid = startGame(folder.game(), args);
        ASSERT_GT(pid, 0);
        if (kill % 2 == 0) {
            usleep(useconds_t(when(random) * 1e6));
        } else {
            auto begun = std::chrono::steady_clock::now();
            while (temporaryFiles(folder, known).size() == leftBefore &&
                   secondsSince(begun) < runSeconds) {
            }
            usleep(useconds_t(delay(random)));
        }
        ::kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        if (temporaryFiles(folder, known).size() > leftBefore) ++midWrite;
        expectOldOrNewRecord(readBytes(folder.file("greenhop")), kill);
    }
    std::printf("%d kills over %.2f s runs, %d of them in the middle of a write\n", kKills,
                runSeconds, midWrite);

    // The next start reads what survived, and its own write replaces any half-written file.
    std::optional<Bytes> survived = readBytes(folder.file("greenhop"));
    ASSERT_TRUE(survived);
    std::string check = folder.file("check.txt");
    writeText(check, "wait 1500\nstate\nchar S\nwait 50\nstate\n");
    std::set<std::string> leftOver = temporaryFiles(folder, known);
    leftOver.insert("check.txt");
    GameRun next = runGame(folder.game(), {}, check, 60000);
    ASSERT_EQ(next.exitStatus, 0) << next.err;
    std::vector<StateLine> lines = stateLines(next.out);
    ASSERT_EQ(lines.size(), 2u) << next.out;
    EXPECT_EQ(lines[0].muted, (*survived)[4] & 1);
    EXPECT_EQ(lines[1].muted, 1 - lines[0].muted);
    std::optional<Bytes> after = readBytes(folder.file("greenhop"));
    expectOldOrNewRecord(after, kKills);
    EXPECT_EQ((*after)[4], lines[1].muted);
    EXPECT_EQ(temporaryFiles(folder, known), leftOver) << "a clean run left a temporary file";
}

// Copies of the game saving into one folder at the same moment (headless runs side by side)
// never share a temporary file: however they are killed, the record is whole.
TEST_F(SettingsUnderFaults, CopiesSavingAtOnceLeaveAWholeRecord) {
    constexpr int32_t kCopies = 8;
    constexpr int32_t kRounds = 8;
    // The copies start together and are killed together, at a random moment of a run that takes
    // longer than a lone one (they share the processors).
    std::mt19937 random(20241224);
    std::uniform_real_distribution<double> when(0.3 * runSeconds, 2.0 * runSeconds);
    for (int32_t round = 0; round < kRounds && !HasFailure(); ++round) {
        std::vector<pid_t> copies;
        for (int32_t i = 0; i < kCopies; ++i) copies.push_back(startGame(folder.game(), args));
        usleep(useconds_t(when(random) * 1e6));
        for (pid_t pid : copies) ::kill(pid, SIGKILL);
        for (pid_t pid : copies) waitpid(pid, nullptr, 0);
        expectOldOrNewRecord(readBytes(folder.file("greenhop")), round);
    }
}
