/*
 * Runs the game as a child process for the robustness tests and gathers what it leaves behind. A
 * scratch folder receives copies of the game's files. A run forks, collects both output streams
 * through pipes while watching time and memory, then reaps the child for its exit status and peak
 * memory. The remaining helpers read and write files, check a saved record and turn the printed
 * state lines into values the tests can compare.
 */
#include "tests/robustness/game_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "tests/scratch_folder.h"

namespace fs = std::filesystem;

namespace {
// What the game reads beside itself; the sounds are only named by the headless game, but a
// player's folder has them.
const char* const kGameFiles[] = {
    "greenhopmob", "golf.bin",  "f10.bin",   "f13.bin",   "f16.bin",     "arrow",
    "help.txt",    "holes_1-3", "holes_4-6", "holes_7-9", "holes_10-12", "holes_13-15",
    "holes_16-18", "hit",       "swing",     "incup",     "water",       "music"};

// The pointers refer into the given strings, which must therefore outlive the result. The list
// starts with the program's own path and ends with the null that execv requires.
std::vector<char*> argv(const std::string& game, const std::vector<std::string>& args) {
    std::vector<char*> v;
    v.push_back(const_cast<char*>(game.c_str()));
    for (const std::string& a : args) v.push_back(const_cast<char*>(a.c_str()));
    v.push_back(nullptr);
    return v;
}

// Replaces the child with the game, its output going to the given descriptors.
[[noreturn]] void execGame(const std::string& game, const std::vector<std::string>& args, int out,
                           int err) {
    // A negative descriptor leaves the inherited stream in place.
    if (out >= 0) dup2(out, 1);
    if (err >= 0) dup2(err, 2);
    // Standard input reads as empty, so the game cannot wait on or consume the test run's own
    // input.
    int null = open("/dev/null", O_RDONLY);
    if (null >= 0) dup2(null, 0);
    std::vector<char*> v = argv(game, args);
    execv(game.c_str(), v.data());
    // Reached only when execv fails. _exit skips the exit handlers and buffered output copied from
    // the parent; a caller sees exit status 127.
    _exit(127);
}

// What the process holds in memory now, from the kernel's page counts; 0 when it cannot be read.
long residentKilobytes(pid_t pid) {
    std::ifstream statm("/proc/" + std::to_string(pid) + "/statm");
    long size = 0, resident = 0;
    if (!(statm >> size >> resident)) return 0;
    // The counts are in pages: with 4096-byte pages, 300 resident pages make 1200 kilobytes.
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// Does a single read and returns false on end of file and on error alike, which the caller takes
// as the stream's end.
bool drain(int fd, std::string& into) {
    char buffer[65536];
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n > 0) into.append(buffer, size_t(n));
    return n > 0;
}
}  // namespace

GameFolder::GameFolder() {
    path_ = makeScratchFolder("greenhop-robust");
    fs::path from = fs::path(GREENHOPMOB).parent_path();
    for (const char* name : kGameFiles) {
        // A file that cannot be copied is skipped without an error, so the folder may lack some of
        // the names.
        std::error_code ignored;
        fs::copy_file(from / name, fs::path(path_) / name, ignored);
    }
}

GameFolder::~GameFolder() {
    std::error_code ignored;
    // The error code form keeps a failed removal from throwing out of the destructor.
    if (!keep_) fs::remove_all(path_, ignored);
}

GameRun runGame(const std::string& game, const std::vector<std::string>& args,
                const std::string& scriptPath, int32_t timeoutMs,
                const std::function<void()>& watch, long killAboveKilobytes) {
    GameRun run;
    int out[2], err[2];
    if (pipe(out) != 0 || pipe(err) != 0) return run;
    std::vector<std::string> all = {"--headless", "--script", scriptPath};
    all.insert(all.end(), args.begin(), args.end());
    pid_t pid = fork();
    if (pid == 0) {
        close(out[0]);
        close(err[0]);
        execGame(game, all, out[1], err[1]);
    }
    // The parent must drop its write ends, or the pipes would never report end of file and the
    // loop below would not finish.
    close(out[1]);
    close(err[1]);
    auto start = std::chrono::steady_clock::now();
    pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    int openPipes = 2;
    // Lasts until both streams have closed, not until the child exits. Both are read in the same
    // loop, so the game cannot stall on one full pipe while the other is awaited.
    while (openPipes > 0) {
        // The wait is at most one millisecond, so the watch, memory and time checks below also run
        // while the game is silent.
        if (poll(fds, 2, 1) > 0) {
            for (pollfd& f : fds) {
                // A hang-up may come with data still in the pipe, so it leads to a read too; the
                // stream is closed once a read returns nothing.
                if (f.fd < 0 || !(f.revents & (POLLIN | POLLHUP | POLLERR))) continue;
                if (!drain(f.fd, f.fd == out[0] ? run.out : run.err)) {
                    close(f.fd);
                    // poll skips negative descriptors, so a finished stream stays in the array
                    // without harm.
                    f.fd = -1;
                    --openPipes;
                }
            }
        }
        if (watch) watch();
        // The child is not reaped until after the loop, so its pid cannot yet belong to another
        // process. An unreadable size counts as 0 and does not trigger the kill.
        if (killAboveKilobytes > 0 && residentKilobytes(pid) > killAboveKilobytes)
            kill(pid, SIGKILL);
        auto elapsed = std::chrono::steady_clock::now() - start;
        if (!run.timedOut && elapsed > std::chrono::milliseconds(timeoutMs)) {
            // Set once so the kill is not repeated; the loop goes on to collect output already
            // written.
            run.timedOut = true;
            kill(pid, SIGKILL);
        }
    }
    int status = 0;
    rusage usage{};
    // wait4 reports the usage of this one child, whose peak Linux gives in kilobytes.
    wait4(pid, &status, 0, &usage);
    run.peakKilobytes = usage.ru_maxrss;
    // An exit and a death by signal exclude each other, so the field not set here keeps its
    // default.
    if (WIFEXITED(status)) run.exitStatus = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) run.signal = WTERMSIG(status);
    return run;
}

// Returns at once without waiting, so the caller must reap the process. The arguments go through
// as given, with no headless or script options added.
pid_t startGame(const std::string& game, const std::vector<std::string>& args) {
    pid_t pid = fork();
    if (pid == 0) {
        int null = open("/dev/null", O_WRONLY);
        execGame(game, args, null, null);
    }
    return pid;
}

// Nothing returned means the file could not be opened; an empty file gives an empty Bytes.
std::optional<Bytes> readBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return std::nullopt;
    return Bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

void writeBytes(const std::string& path, const Bytes& bytes) {
    // The temporary stream closes at the end of this statement, so a reader opening the file
    // afterwards finds the bytes flushed.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

void writeText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// A folder that cannot be opened gives an empty set. Subfolders are listed by name as well, but
// not entered.
std::set<std::string> fileNames(const std::string& folder) {
    std::set<std::string> names;
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(folder, ignored))
        names.insert(entry.path().filename().string());
    return names;
}

std::string recordProblem(const Bytes& r) {
    if (r.size() != 10) return "the record has " + std::to_string(r.size()) + " bytes";
    // Both fields are 16-bit, low byte first. Hole indexes run from 0 to 17, so bytes 18 and 0 are
    // reported as hole index 18; flags may use the two lowest bits.
    int hole = r[0] | r[1] << 8, flags = r[4] | r[5] << 8;
    if (hole > 17) return "the record's hole index is " + std::to_string(hole);
    if (flags > 3) return "the record's flags are " + std::to_string(flags);
    return "";
}

std::vector<StateLine> stateLines(const std::string& out) {
    std::vector<StateLine> lines;
    std::istringstream text(out);
    for (std::string line; std::getline(text, line);) {
        // Other output of the game is passed over; a state line must begin with this key.
        if (line.compare(0, 6, "frame=") != 0) continue;
        StateLine s;
        std::istringstream words(line);
        for (std::string word; words >> word;) {
            size_t eq = word.find('=');
            if (eq == std::string::npos) continue;
            std::string key = word.substr(0, eq), value = word.substr(eq + 1);
            // Text that is not a number gives 0, so this is harmless for the figure's word value,
            // which is compared as text below.
            long long v = std::strtoll(value.c_str(), nullptr, 10);
            // Unknown keys match no branch and are ignored; keys missing from the line leave their
            // fields at the defaults.
            if (key == "frame")
                s.frame = v;
            else if (key == "time")
                s.time = v;
            else if (key == "state")
                s.state = int32_t(v);
            else if (key == "hole")
                s.hole = int32_t(v);
            else if (key == "strokes")
                s.strokes = int32_t(v);
            else if (key == "total")
                s.total = int32_t(v);
            else if (key == "muted")
                s.muted = int32_t(v);
            else if (key == "figure")
                s.female = value == "female";
        }
        lines.push_back(s);
    }
    return lines;
}
