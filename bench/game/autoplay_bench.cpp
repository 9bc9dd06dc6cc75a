// The computer player's 18 holes at 240 x 320, run as a child process: wall time, game frames
// per second of wall time and the child's peak memory.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/scratch_folder.h"

#ifndef GREENHOP_BIN
#define GREENHOP_BIN "."
#endif

// Measures whole rounds of the game in a child process and turns its exit status, log and resource
// usage into benchmark figures. BM_AutoplayRound makes one folder, calls playRound on it for every
// iteration and deletes it at the end. The results travel in a Round, whose numbers count only
// when ok is set; the first failed round ends the run.
extern char** environ;

namespace {
namespace fs = std::filesystem;

// A folder with the program and its data, so the round starts without a settings file.
std::string sandbox() {
    std::string dir = makeScratchFolder("greenhop-bench");
    for (const char* name :
         {"greenhopmob", "golf.bin", "f10.bin", "f13.bin", "f16.bin", "holes_1-3", "holes_4-6",
          "holes_7-9", "holes_10-12", "holes_13-15", "holes_16-18", "arrow", "help.txt"}) {
        std::error_code error;
        // A failed copy is not reported here; if the program itself is missing, playRound returns
        // with ok unset.
        fs::copy_file(fs::path(GREENHOP_BIN) / name, fs::path(dir) / name, error);
    }
    return dir;
}

struct Round {
    bool ok = false;
    double seconds = 0;
    long frames = 0;
    long peakKilobytes = 0;
};

Round playRound(const std::string& dir) {
    Round round;
    std::string program = dir + "/greenhopmob";
    std::string log = dir + "/round.log";
    // All iterations share the folder, so anything an earlier round left under this name has to go
    // first.
    fs::remove(dir + "/greenhop");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    // O_TRUNC empties the log, so the frame count of the round before cannot be taken for this
    // one's.
    posix_spawn_file_actions_addopen(&actions, 2, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const char* argv[] = {program.c_str(), "--headless", "--autoplay",
                          "--size",        "240x320",    nullptr};
    auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    int spawned =
        posix_spawn(&child, program.c_str(), &actions, nullptr, const_cast<char**>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return round;
    int status = 0;
    struct rusage usage {};
    // wait4 gives the usage of this child alone; RUSAGE_CHILDREN would report the highest peak of
    // all rounds so far.
    if (wait4(child, &status, 0, &usage) != child) return round;
    round.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    round.peakKilobytes = usage.ru_maxrss;
    std::ifstream in(log);
    std::string word;
    while (in >> word) {
        // If no number follows the word, frames ends as 0 and the round is not ok.
        if (word == "autoplay:") in >> round.frames;
    }
    round.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0 && round.frames > 0;
    return round;
}

void BM_AutoplayRound(benchmark::State& state) {
    std::string dir = sandbox();
    Round last;
    double frames = 0, seconds = 0;
    for (auto _ : state) {
        last = playRound(dir);
        if (!last.ok) {
            state.SkipWithError("the round did not finish");
            break;
        }
        // With UseManualTime only this value counts, which leaves out reading the log and removing
        // old files.
        state.SetIterationTime(last.seconds);
        frames += double(last.frames);
        seconds += last.seconds;
    }
    // The rate covers all finished rounds, the other two counters just the last; with none
    // finished, the division is skipped.
    if (seconds > 0) {
        state.counters["frames_per_second"] = frames / seconds;
        state.counters["frames"] = double(last.frames);
        state.counters["peak_MiB"] = double(last.peakKilobytes) / 1024;
    }
    std::error_code error;
    fs::remove_all(dir, error);
}
BENCHMARK(BM_AutoplayRound)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
}  // namespace
