// Random play: long seeded sequences of keys, typed characters, taps, held keys and window resizes
// through every screen of the game (menus, help, about, aiming, the club menu, the power meter,
// flights, the overhead map), fed to the headless game in a private copy of its folder.
//
// The game must never crash or stop answering: every run ends with status 0 within its time
// limit, every input is answered by a state line, the game's clock never jumps far beyond what
// the script waited, and every state is one of the game's. The settings file must always be a
// whole, well-formed record; it is watched while the game runs. Escape or Exit in the main menu
// ends the game as it should; the rest of the sequence then goes on in a new start, which reads
// the settings the last one left.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "tests/robustness/game_process.h"

namespace {
// splitmix64: the same sequence on every machine and library.
class Random {
  public:
    explicit Random(uint64_t seed) : state_(seed) {}
    uint64_t next() {
        uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    int32_t below(int32_t n) { return int32_t(next() % uint64_t(n)); }
    bool chance(int32_t percent) { return below(100) < percent; }
    template <class T, size_t N>
    const T& pick(const T (&items)[N]) {
        return items[below(int32_t(N))];
    }

  private:
    uint64_t state_;
};

// One input and the game time the script lets pass after it.
struct Step {
    std::string command;
    int32_t waitAfter = 16;
};

const char* const kKeys[] = {"Left", "Right", "Up", "Down", "Return", "F1", "F2", "Escape", "0",
                             "1",    "2",     "3",  "4",    "5",      "6",  "7",  "8",      "9"};
const char* const kChars[] = {"N", "R", "S", "F", "H", "A", "E", "#", "*", "space", "x",
                              "D", "P", "W", "1", "n", "~", "?", "L", "M", "a"};
const char* const kMenuChars[] = {"N", "R", "S", "F", "H", "A", "S", "F"};
const char* const kAimKeys[] = {"Left", "Right", "Up", "Down", "4", "6", "2", "8", "0", "F2"};
const char* const kMapKeys[] = {"1", "3", "2", "8", "4", "6", "Left", "Right", "Up", "Down", "5"};
const char* const kClubChars[] = {"#", "*", "D", "W", "P", "S", "3", "4", "5", "9", "I"};
const char* const kSizes[] = {"480 640", "240 320", "176 208", "320 240",  "640 480",
                              "800 600", "352 416", "480 480", "1 1",      "2 3",
                              "3 900",   "900 3",   "5000 40", "1000 1000"};

// Builds the steps of a run, episode by episode, so that every screen is reached often.
class Player {
  public:
    explicit Player(uint64_t seed) : random_(seed) {}

    std::vector<Step> play(int32_t count) {
        steps_.clear();
        add("wait 0", 1500);  // the title and the first "Loading..."
        while (int32_t(steps_.size()) < count) episode();
        return steps_;
    }

  private:
    void add(const std::string& command, int32_t waitAfter) {
        steps_.push_back({command, waitAfter});
    }
    int32_t shortWait() {
        static const int32_t waits[] = {0, 16, 16, 16, 20, 33, 50, 100};
        return random_.pick(waits);
    }
    void key(const std::string& name) { add("key " + name, shortWait()); }
    void ch(const std::string& c) { add("char " + c, shortWait()); }
    void tap() {
        add("tap " + std::to_string(random_.below(width_)) + " " +
                std::to_string(random_.below(height_)),
            shortWait());
    }
    void resize() {
        std::string size = random_.pick(kSizes);
        width_ = std::max(1, std::stoi(size));
        height_ = std::max(1, std::stoi(size.substr(size.find(' ') + 1)));
        add("resize " + size, shortWait());
    }

    // Episodes by weight: shots most often, so that holes get played out.
    void episode() {
        using Episode = void (Player::*)();
        static const struct {
            int32_t weight;
            Episode run;
        } episodes[] = {{12, &Player::noise},   {10, &Player::menu},  {8, &Player::aim},
                        {6, &Player::clubMenu}, {30, &Player::swing}, {7, &Player::map},
                        {5, &Player::help},     {3, &Player::about},  {5, &Player::resize},
                        {4, &Player::hold},     {4, &Player::toMenu}, {6, &Player::newGame}};
        int32_t e = random_.below(100);
        for (const auto& episode : episodes) {
            if (e < episode.weight) return (this->*episode.run)();
            e -= episode.weight;
        }
    }
    void newGame() {
        ch(random_.chance(50) ? "N" : "R");
        steps_.back().waitAfter = 600;
    }
    void noise() {
        for (int32_t n = 1 + random_.below(6); n > 0; --n) {
            int32_t k = random_.below(10);
            if (k < 5)
                key(random_.pick(kKeys));
            else if (k < 8)
                ch(random_.pick(kChars));
            else
                tap();
        }
    }
    void menu() {
        for (int32_t n = 1 + random_.below(5); n > 0; --n) {
            int32_t k = random_.below(20);
            if (k < 6)
                key(random_.chance(50) ? "Up" : "Down");
            else if (k < 8)
                key("Return");
            else if (k < 9)
                tap();
            else if (k < 10 && random_.chance(15))
                key(random_.chance(50) ? "Escape" : "9");
            else if (k < 11 && random_.chance(10))
                ch("E");
            else
                ch(random_.pick(kMenuChars));
        }
    }
    void aim() {
        for (int32_t n = 1 + random_.below(12); n > 0; --n) key(random_.pick(kAimKeys));
    }
    void clubMenu() {
        key("1");
        for (int32_t n = random_.below(6); n > 0; --n) {
            int32_t k = random_.below(10);
            if (k < 4)
                key(random_.chance(50) ? "Up" : "Down");
            else if (k < 7)
                ch(random_.pick(kClubChars));
            else if (k < 8)
                tap();
            else
                key(random_.chance(60) ? "Return" : "Escape");
        }
    }
    // The meter, the swing and the flight: stopped early, late, cancelled or left to run full,
    // with the map or other keys pressed while the ball flies.
    void swing() {
        int32_t start = random_.below(10);
        if (start < 6)
            key("5");
        else if (start < 8)
            key("Return");
        else
            tap();
        steps_.back().waitAfter = random_.below(1800);
        int32_t stop = random_.below(10);
        if (stop < 7)
            key(random_.chance(80) ? "5" : "F1");
        else if (stop < 8)
            key("F2");
        else if (stop < 9)
            tap();
        int32_t flight = 500 + random_.below(7000);
        while (flight > 0) {
            int32_t part = std::min(flight, 200 + random_.below(2000));
            add("wait 0", part);
            flight -= part;
            if (random_.chance(25)) key(random_.chance(60) ? "7" : random_.pick(kKeys));
        }
    }
    void map() {
        key("7");
        for (int32_t n = random_.below(10); n > 0; --n) key(random_.pick(kMapKeys));
        if (random_.chance(10)) tap();
        if (random_.chance(80)) key(random_.chance(70) ? "9" : "Escape");
    }
    void help() {
        ch("H");
        for (int32_t n = random_.below(8); n > 0; --n)
            key(random_.chance(60) ? (random_.chance(50) ? "8" : "Down")
                                   : (random_.chance(50) ? "2" : "Up"));
        if (random_.chance(30)) resize();
        key(random_.chance(50) ? "Return" : "5");
    }
    void about() {
        ch("A");
        steps_.back().waitAfter = random_.below(300);
        if (random_.chance(20)) resize();
        if (random_.chance(50))
            tap();
        else
            key("Return");
    }
    // A key held down for a while, as a player keeps turning or scrolling.
    void hold() {
        std::string k = random_.pick(kAimKeys);
        add("down " + k, 50 + random_.below(800));
        if (random_.chance(30)) key("5");
        add("up " + k, shortWait());
    }
    void toMenu() {
        key(random_.chance(50) ? "9" : "Escape");
        menu();
    }

    Random random_;
    std::vector<Step> steps_;
    int32_t width_ = 480, height_ = 640;
};

// Each step followed by a state line, so that the output tells how far the game got.
std::string scriptOf(const std::vector<Step>& steps, size_t from, size_t to) {
    std::string text;
    for (size_t i = from; i < to; ++i) {
        text += steps[i].command + "\nstate\n";
        if (steps[i].waitAfter > 0) text += "wait " + std::to_string(steps[i].waitAfter) + "\n";
    }
    return text;
}

const std::set<int32_t> kStates = {0, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};
// The longest the game may sleep past what the script waited: a long frame of the loading
// screen or a wipe, never more.
constexpr int64_t kLongestLate = 3000;
// Steps per start of the game; the next start carries on with the settings the last one left.
constexpr size_t kStepsPerStart = 2500;

struct Coverage {
    std::set<int32_t> states;
    std::set<int32_t> holes;
    int64_t frames = 0;
    int32_t starts = 0;
};

// A settings file as a player may have it: the game's own, another game's, or a damaged one.
Bytes someRecord(Random& random) {
    Bytes r(10);
    for (uint8_t& b : r) b = uint8_t(random.below(256));
    switch (random.below(6)) {
        case 0:
            r.resize(size_t(random.below(10)));
            break;  // cut short
        case 1:
            r.resize(size_t(11 + random.below(30)), 0x5A);
            break;  // too long
        case 2:
            break;  // any bytes at all
        default:
            r[1] = 0, r[0] = uint8_t(random.below(18));  // a game in progress
            r[5] = 0, r[4] = uint8_t(random.below(4));
    }
    return r;
}

class RandomPlay : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(readBytes(folder_.file("golf.bin"))) << "the game's data files are not built";
    }
    void TearDown() override {
        for (const std::string& p : problems_) ADD_FAILURE() << p;
        if (HasFailure()) {
            folder_.keep();
            ADD_FAILURE() << "the game's folder and its last script are kept in " << folder_.path();
        }
    }

    // Replaces the settings file (none for nothing); the game keeps the reserved bytes it reads,
    // zero where the file has none.
    void setRecord(const std::optional<Bytes>& record) {
        std::remove(folder_.file("greenhop").c_str());
        reserved_.assign(4, 0);
        if (!record) return;
        writeBytes(folder_.file("greenhop"), *record);
        for (size_t i = 6; i < 10 && i < record->size(); ++i) reserved_[i - 6] = (*record)[i];
    }

    // The settings file as it is now: a record the game wrote must be whole and well formed.
    void checkSettings(const char* when) {
        std::optional<Bytes> record = readBytes(folder_.file("greenhop"));
        if (!record || *record == start_ || problems_.size() >= 5) return;
        std::string problem = recordProblem(*record);
        if (problem.empty() && !std::equal(reserved_.begin(), reserved_.end(), record->begin() + 6))
            problem = "the reserved bytes changed";
        if (!problem.empty()) problems_.push_back(when + problem);
    }

    // One start of the game with steps [from, to); answers how many steps it took.
    size_t runSteps(const std::vector<Step>& steps, size_t from, size_t to, Coverage& coverage,
                    const std::vector<std::string>& args) {
        std::string script = folder_.file("play.txt");
        writeText(script, scriptOf(steps, from, to));
        start_ = readBytes(folder_.file("greenhop")).value_or(Bytes());
        // Kept for replaying a failure: the script and the settings file it started with.
        writeBytes(folder_.file("greenhop.at-start"), start_);
        std::set<std::string> filesBefore = fileNames(folder_.path());
        // The files the game may make: the settings and the records.
        filesBefore.insert({"greenhop", "greenhop-records"});
        GameRun run = runGame(folder_.game(), args, script, 120000,
                              [this] { checkSettings("while running: "); });
        EXPECT_FALSE(run.timedOut) << "the game stopped answering";
        EXPECT_EQ(run.signal, 0) << run.err;
        EXPECT_EQ(run.exitStatus, 0) << run.err;
        checkSettings("after the run: ");
        std::set<std::string> filesAfter = fileNames(folder_.path());
        filesAfter.insert({"greenhop", "greenhop-records"});
        EXPECT_EQ(filesAfter, filesBefore) << "a temporary file was left";

        std::vector<StateLine> lines = stateLines(run.out);
        EXPECT_FALSE(lines.empty()) << run.out.substr(0, 2000) << run.err;
        for (size_t i = 0; i < lines.size(); ++i) {
            const StateLine& s = lines[i];
            EXPECT_TRUE(kStates.count(s.state)) << "state " << s.state << " at step " << from + i;
            EXPECT_TRUE(s.hole >= 1 && s.hole <= 18) << "hole " << s.hole;
            coverage.states.insert(s.state);
            if (s.state != 9 && s.state != 7) coverage.holes.insert(s.hole);
            if (i == 0) continue;
            // The step's wait, and at most one long frame more.
            int64_t waited = s.time - lines[i - 1].time, due = steps[from + i - 1].waitAfter;
            EXPECT_GE(waited, due) << "step " << from + i;
            EXPECT_LE(waited, due + kLongestLate)
                << "step " << from + i << ": " << steps[from + i].command;
        }
        if (!lines.empty()) coverage.frames += lines.back().frame;
        ++coverage.starts;
        size_t done = lines.size();
        // Only the main menu's Exit or Escape ends the game before its script does: it was on
        // the menu, or input still queued took it there and out (Escape or 9 from a game, a tap
        // on the legend's Back, then Escape, Exit or a tap on it).
        if (from + done < to && done > 0) {
            EXPECT_TRUE(lines.back().state == 9 || leadsToMenu(steps, from + done))
                << "the game ended after " << steps[from + done - 1].command;
        }
        return done;
    }

    static bool leadsToMenu(const std::vector<Step>& steps, size_t end) {
        for (size_t i = end; i > 0 && i + 8 > end; --i) {
            const std::string& c = steps[i - 1].command;
            if (c == "key Escape" || c == "key 9" || c == "char E" || c == "key Return" ||
                c.compare(0, 4, "tap ") == 0)
                return true;
        }
        return false;
    }

    // All the steps, start after start; between starts the settings file may be swapped for
    // another when `records` is given.
    Coverage play(const std::vector<Step>& steps, Random* records,
                  const std::vector<std::string>& args = {}) {
        Coverage coverage;
        for (size_t from = 0; from < steps.size() && !HasFailure();) {
            size_t to = std::min(steps.size(), from + kStepsPerStart);
            size_t done = runSteps(steps, from, to, coverage, args);
            if (done == 0) break;
            from += done;
            if (records && from == to && records->chance(40)) {
                if (records->chance(10))
                    setRecord(std::nullopt);
                else
                    setRecord(someRecord(*records));
            }
        }
        return coverage;
    }

    GameFolder folder_;
    Bytes start_;
    Bytes reserved_;
    std::vector<std::string> problems_;
};

void report(uint64_t seed, const Coverage& c) {
    std::string states;
    for (int32_t s : c.states) states += " " + std::to_string(s);
    std::printf("seed %llu: %lld frames in %d starts, %zu holes played, states%s\n",
                static_cast<unsigned long long>(seed), static_cast<long long>(c.frames), c.starts,
                c.holes.size(), states.c_str());
}

class RandomPlaySeeds : public RandomPlay, public ::testing::WithParamInterface<uint64_t> {};

TEST_P(RandomPlaySeeds, GameKeepsAnsweringAndItsSettingsStayWhole) {
    const uint64_t seed = GetParam();
    // A saved game at hole 5 with reserved bytes that every write must keep.
    setRecord(Bytes{4, 0, 12, 0, 0, 0, 0xDE, 0xAD, 0xBE, 0xEF});
    Random records(seed * 7919);
    Coverage coverage = play(Player(seed).play(16000), &records);
    report(seed, coverage);
    // The menu, aiming, the meter, a flight and the map at the least.
    for (int32_t s : {9, 6, 11, 0, 4})
        EXPECT_TRUE(coverage.states.count(s)) << "the sequence no longer reaches state " << s;
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomPlaySeeds, ::testing::Values(1, 2, 3));

// The same play with one of the game's data files missing, cut in half or with bits flipped:
// the game carries on with what it could read.
enum class Damage { kMissing, kHalf, kFlipped };
struct DamagedFile {
    const char* file;
    Damage damage;
    int32_t hole;      // the saved hole the play resumes, so that a course file is read
    const char* size;  // the window size, which chooses the font
};

void PrintTo(const DamagedFile& d, std::ostream* os) {
    static const char* const kinds[] = {"missing", "cut in half", "with bits flipped"};
    *os << d.file << " " << kinds[int(d.damage)] << ", hole " << d.hole + 1 << ", " << d.size;
}

class RandomPlayDamaged : public RandomPlay, public ::testing::WithParamInterface<DamagedFile> {
  protected:
    void damage(const DamagedFile& d) {
        std::string path = folder_.file(d.file);
        Bytes bytes = readBytes(path).value_or(Bytes());
        ASSERT_FALSE(bytes.empty()) << d.file << " is not built";
        if (d.damage == Damage::kMissing) {
            std::remove(path.c_str());
            return;
        }
        if (d.damage == Damage::kHalf) bytes.resize(bytes.size() / 2);
        Random random(bytes.size());
        if (d.damage == Damage::kFlipped)
            for (size_t i = size_t(random.below(40)); i < bytes.size(); i += 1 + random.below(80))
                bytes[i] ^= uint8_t(1 << random.below(8));
        writeBytes(path, bytes);
    }
};

TEST_P(RandomPlayDamaged, GameCarriesOnWithWhatItCouldRead) {
    const DamagedFile& d = GetParam();
    damage(d);
    setRecord(Bytes{uint8_t(d.hole), 0, 0, 0, 0, 0, 1, 2, 3, 4});
    uint64_t seed = uint64_t(d.hole) * 31 + uint64_t(d.damage) + std::string(d.file).size();
    std::vector<Step> steps = {{"wait 0", 1500}, {"char R", 600}};
    for (const Step& s : Player(seed).play(1200)) steps.push_back(s);
    Coverage coverage = play(steps, nullptr, {"--size", d.size});
    report(seed, coverage);
}

std::vector<DamagedFile> damagedFiles() {
    const struct {
        const char* file;
        int32_t hole;
        const char* size;
    } files[] = {{"golf.bin", 0, "480x640"},     {"f16.bin", 0, "480x640"},
                 {"f13.bin", 0, "300x300"},      {"f10.bin", 0, "176x208"},
                 {"arrow", 0, "480x640"},        {"help.txt", 0, "480x640"},
                 {"holes_1-3", 1, "480x640"},    {"holes_4-6", 4, "240x320"},
                 {"holes_7-9", 8, "480x640"},    {"holes_10-12", 9, "640x480"},
                 {"holes_13-15", 14, "480x640"}, {"holes_16-18", 17, "480x640"}};
    std::vector<DamagedFile> cases;
    for (const auto& f : files)
        for (Damage d : {Damage::kMissing, Damage::kHalf, Damage::kFlipped})
            cases.push_back({f.file, d, f.hole, f.size});
    return cases;
}

std::string caseName(const ::testing::TestParamInfo<DamagedFile>& info) {
    static const char* const kinds[] = {"Missing", "Half", "Flipped"};
    std::string name = std::string(kinds[int(info.param.damage)]) + "_" + info.param.file;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Files, RandomPlayDamaged, ::testing::ValuesIn(damagedFiles()), caseName);
}  // namespace
