// End to end: the headless runner's own limits. Its virtual clock runs on across the 32-bit
// millisecond wrap as a device's does, and what a script or a command line names cannot make it
// read without end or write outside the screenshot folder.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/scratch_folder.h"

namespace fs = std::filesystem;

namespace {
struct Outcome {
    int status = -1;
    std::string output;
};

Outcome run(const std::vector<std::string>& args, const std::string& clockStart = "") {
    std::string command = std::string(GREENHOPMOB);
    for (const std::string& a : args) command += " '" + a + "'";
    if (!clockStart.empty()) command = "GREENHOP_CLOCK_START=" + clockStart + " " + command;
    Outcome result;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return result;
    char buffer[512];
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) result.output.append(buffer, n);
    int status = pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

struct Moment {
    int64_t frame = -1;
    uint32_t time = 0;
    int32_t state = -1;
};

std::vector<Moment> moments(const std::string& output) {
    std::vector<Moment> found;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        Moment m;
        unsigned long long time = 0;
        long long frame = 0;
        if (std::sscanf(line.c_str(), "frame=%lld time=%llu state=%d", &frame, &time, &m.state) !=
            3)
            continue;
        m.frame = frame;
        m.time = uint32_t(time);
        found.push_back(m);
    }
    return found;
}
}  // namespace

// The same script started at the wrap points of the 32-bit counter paces exactly as it does from
// zero: the same frames at the same elapsed times, the same states.
TEST(Headless, VirtualClockRunsOnAcrossTheWrap) {
    fs::path dir = makeScratchFolder("greenhop-clock");
    std::string script = (dir / "wait.txt").string();
    // Over 26 minutes of game time in one wait, so that the game's own counter, which starts a
    // while before the script's, crosses the same points too.
    std::ofstream(script) << "wait 2000\nstate\nkey Return\nwait 1600000\nstate\nkey Left\n"
                             "wait 500\nstate\nwait 100\n";
    Outcome reference = run({"--headless", "--script", script});
    ASSERT_EQ(reference.status, 0) << reference.output;
    std::vector<Moment> expected = moments(reference.output);
    ASSERT_EQ(expected.size(), 3u) << reference.output;
    const uint64_t starts[] = {(1ull << 31) - 1000, (1ull << 31) - 1500000, (1ull << 32) - 1000,
                               (1ull << 32) - 1500000};
    for (uint64_t start : starts) {
        SCOPED_TRACE("clock starting at " + std::to_string(start));
        Outcome wrapped = run({"--headless", "--script", script}, std::to_string(start));
        EXPECT_EQ(wrapped.status, 0) << wrapped.output;
        std::vector<Moment> got = moments(wrapped.output);
        ASSERT_EQ(got.size(), expected.size()) << wrapped.output;
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].frame, expected[i].frame) << i;
            EXPECT_EQ(uint32_t(got[i].time - uint32_t(start)), expected[i].time) << i;
            EXPECT_EQ(got[i].state, expected[i].state) << i;
        }
    }
    fs::remove_all(dir);
}

// Bad command lines and scripts end with status 2 before anything is written; a screenshot name
// cut short at a NUL would have named the settings file.
TEST(Headless, ScriptsAndFoldersThatAreRefused) {
    fs::path dir = makeScratchFolder("greenhop-limits");
    std::string good = (dir / "good.txt").string();
    std::ofstream(good) << "wait 10\nshot a.png\n";
    std::string nul = (dir / "nul.txt").string();
    std::ofstream(nul, std::ios::binary) << std::string("wait 10\nshot greenhop\0.png\n", 27);
    struct Case {
        std::vector<std::string> args;
        const char* says;
    } cases[] = {
        {{"--headless", "--script", good, "--out", ""}, "--out needs a folder"},
        {{"--headless", "--script", good, "--out", (dir / "missing").string()}, "not a folder"},
        {{"--headless", "--script", good, "--out", good}, "not a folder"},
        {{"--headless", "--script", "/dev/zero", "--out", dir.string()}, "longer than 64 MiB"},
        {{"--headless", "--script", nul, "--out", dir.string()}, "line 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.says);
        Outcome refused = run(c.args);
        EXPECT_EQ(refused.status, 2) << refused.output;
        EXPECT_NE(refused.output.find(c.says), std::string::npos) << refused.output;
    }
    EXPECT_FALSE(fs::exists(dir / "greenhop"));
    EXPECT_FALSE(fs::exists(dir / "a.png"));
    // The same script with a folder that exists writes its screenshot there.
    Outcome accepted = run({"--headless", "--script", good, "--out", dir.string()});
    EXPECT_EQ(accepted.status, 0) << accepted.output;
    EXPECT_TRUE(fs::exists(dir / "a.png"));
    fs::remove_all(dir);
}

// A screenshot never writes through what another user planted in the folder: a link to the
// progress file or to a file not yet there is a taken name, passed over for the next free one;
// when every name is taken nothing is written and the run says so.
TEST(Headless, ScreenshotsPassOverPlantedNamesAndNeverFollowLinks) {
    fs::path dir = makeScratchFolder("greenhop-planted");
    std::ofstream(dir / "greenhop") << "progress!!";
    fs::create_symlink(dir / "greenhop", dir / "a.png");
    fs::create_symlink(dir / "created-by-link", dir / "b.png");
    std::ofstream(dir / "shots.txt") << "wait 10\nshot a.png\nshot b.png\nshot b.png\n";
    Outcome shots =
        run({"--headless", "--script", (dir / "shots.txt").string(), "--out", dir.string()});
    EXPECT_EQ(shots.status, 0) << shots.output;
    std::ifstream progress(dir / "greenhop");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(progress), {}), "progress!!");
    EXPECT_FALSE(fs::exists(dir / "created-by-link"));
    for (const char* written : {"a-2.png", "b-2.png", "b-3.png"}) {
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir / written))) << written;
        EXPECT_GT(fs::file_size(dir / written), 8u) << written;
    }
    EXPECT_NE(shots.output.find("a.png is taken"), std::string::npos) << shots.output;

    // Every name of the row taken.
    std::ofstream(dir / "c.png") << "x";
    for (int n = 2; n <= 99; ++n) std::ofstream(dir / ("c-" + std::to_string(n) + ".png")) << "x";
    std::ofstream(dir / "full.txt") << "wait 10\nshot c.png\n";
    const auto before = std::distance(fs::directory_iterator(dir), {});
    Outcome full =
        run({"--headless", "--script", (dir / "full.txt").string(), "--out", dir.string()});
    EXPECT_EQ(full.status, 1) << full.output;
    EXPECT_NE(full.output.find("nothing was written"), std::string::npos) << full.output;
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), {}), before);
    EXPECT_FALSE(fs::exists(dir / "c-100.png"));
    fs::remove_all(dir);
}
