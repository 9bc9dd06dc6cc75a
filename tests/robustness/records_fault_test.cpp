// The records file "greenhop-records" under the faults the settings file meets: the game is
// killed at random moments of a round the computer plays (a records write after every hole), a
// link is planted in the file's place, and the file is damaged or foreign. Each time the records
// file is the old or a new whole file, nothing is written through a link, and the settings file
// stays a whole record.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

#include "game/scorecard.h"
#include "tests/robustness/game_process.h"

namespace {
constexpr int32_t kKills = 24;
const Bytes kSettings = {0, 0, 0, 0, 0, 0, 0xDE, 0xAD, 0xBE, 0xEF};

// A finished round and records that every hole of a fair round beats.
RecordsFile::Contents oldContents() {
    RecordsFile::Contents contents;
    for (int32_t h = 0; h < kHoleCount; ++h) contents.card = recordHole(contents.card, 9);
    contents.records.bestRound = 9 * kHoleCount;
    contents.records.bestHole.fill(9);
    return contents;
}

Bytes oldRecords() {
    auto bytes = RecordsFile::encode(oldContents());
    return {bytes.begin(), bytes.end()};
}

// Temporary files a write cut short has left in the folder.
int32_t leftTemporaries(const GameFolder& folder) {
    int32_t n = 0;
    for (const std::string& name : fileNames(folder.path()))
        if (name.find(".tmp-") != std::string::npos) ++n;
    return n;
}

bool decodes(const std::optional<Bytes>& file, RecordsFile::Contents& contents) {
    return file && RecordsFile::decode(file->data(), int32_t(file->size()), contents);
}

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

int playRound(const GameFolder& folder, int32_t holes) {
    pid_t pid =
        startGame(folder.game(), {"--headless", "--autoplay", "--holes", std::to_string(holes)});
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void expectWholeSettings(const GameFolder& folder) {
    std::optional<Bytes> settings = readBytes(folder.file("greenhop"));
    ASSERT_TRUE(settings) << "the settings file is gone";
    EXPECT_EQ(recordProblem(*settings), "");
    EXPECT_TRUE(std::equal(kSettings.begin() + 6, kSettings.end(), settings->begin() + 6))
        << "the reserved bytes changed";
}
}  // namespace

TEST(RecordsFileUnderFaults, KillDuringARoundLeavesOldOrNewFileWhole) {
    GameFolder folder;
    ASSERT_TRUE(readBytes(folder.file("golf.bin"))) << "the game's data files are not built";
    writeBytes(folder.file("greenhop"), kSettings);
    writeBytes(folder.file("greenhop-records"), oldRecords());
    auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(playRound(folder, kHoleCount), 0);
    double runSeconds = secondsSince(start);
    RecordsFile::Contents whole;
    ASSERT_TRUE(decodes(readBytes(folder.file("greenhop-records")), whole));
    EXPECT_TRUE(roundOver(whole.card));
    EXPECT_LT(whole.records.bestRound, 9 * kHoleCount);

    std::mt19937 random(20270103);
    std::uniform_real_distribution<double> when(0.0, runSeconds);
    std::uniform_int_distribution<int32_t> delay(0, 150);
    int32_t midWrite = 0;
    for (int32_t kill = 0; kill < kKills && !HasFailure(); ++kill) {
        int32_t leftBefore = leftTemporaries(folder);
        // Each run starts from the records of a finished round, so a new round begins at once.
        writeBytes(folder.file("greenhop"), kSettings);
        writeBytes(folder.file("greenhop-records"), oldRecords());
        pid_t pid = startGame(folder.game(), {"--headless", "--autoplay"});
        ASSERT_GT(pid, 0);
        // Half the kills come at any moment of the round, half just after a write has begun.
        if (kill % 2 == 0) {
            usleep(useconds_t(when(random) * 1e6));
        } else {
            auto begun = std::chrono::steady_clock::now();
            while (leftTemporaries(folder) == leftBefore && secondsSince(begun) < runSeconds) {
            }
            usleep(useconds_t(delay(random)));
        }
        ::kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        if (leftTemporaries(folder) > leftBefore) ++midWrite;
        RecordsFile::Contents after;
        ASSERT_TRUE(decodes(readBytes(folder.file("greenhop-records")), after)) << "kill " << kill;
        // The old file, or a new one of the round played so far.
        bool old = after == oldContents();
        bool fresh = after.card.nextHole >= 1 && after.card.strokes[0][0] > 0;
        EXPECT_TRUE(old || fresh) << "kill " << kill;
        expectWholeSettings(folder);
    }
    std::printf("%d kills over %.2f s rounds, %d of them in the middle of a write\n", kKills,
                runSeconds, midWrite);
    // The next start reads what survived and finishes its round.
    ASSERT_EQ(playRound(folder, kHoleCount), 0);
    ASSERT_TRUE(decodes(readBytes(folder.file("greenhop-records")), whole));
    EXPECT_TRUE(roundOver(whole.card));
}

// A link planted as the records file is not read through nor written into; a damaged file and
// a foreign one are ignored and replaced, with the settings file left whole.
TEST(RecordsFileUnderFaults, PlantedLinkDamagedAndForeignFilesAreIgnored) {
    namespace fs = std::filesystem;
    struct Case {
        const char* what;
        bool link;
        Bytes records;
    };
    Bytes damaged = oldRecords();
    damaged[20] ^= 0x40;
    Bytes foreign(size_t(RecordsFile::kBytes), 'x');
    foreign[0] = 0x89, foreign[1] = 'P', foreign[2] = 'N', foreign[3] = 'G';
    for (const Case& c :
         {Case{"a link", true, oldRecords()}, Case{"a damaged file", false, damaged},
          Case{"a foreign file", false, foreign}}) {
        SCOPED_TRACE(c.what);
        GameFolder folder;
        writeBytes(folder.file("greenhop"), kSettings);
        if (c.link) {
            writeBytes(folder.file("victim"), c.records);
            fs::create_symlink(folder.file("victim"), folder.file("greenhop-records"));
        } else {
            writeBytes(folder.file("greenhop-records"), c.records);
        }
        ASSERT_EQ(playRound(folder, 2), 0);
        if (c.link) {
            EXPECT_EQ(readBytes(folder.file("victim")), c.records) << "written through the link";
            EXPECT_FALSE(fs::is_symlink(fs::symlink_status(folder.file("greenhop-records"))));
        }
        RecordsFile::Contents after;
        ASSERT_TRUE(decodes(readBytes(folder.file("greenhop-records")), after));
        // Nothing of what was planted was taken: two holes of a new round, no best round.
        EXPECT_EQ(after.card.nextHole, 2);
        EXPECT_EQ(after.records.bestRound, 0);
        expectWholeSettings(folder);
    }
}
