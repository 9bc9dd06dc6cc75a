// Running the headless game as a player would meet it: a private copy of the program folder
// (the game, its data files and its settings file), a script of input, a time limit, and a
// look at the settings file while the game runs.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;

// A temporary copy of the folder the game was built into: the game and the files it reads.
// Removed on destruction unless keep() was called (a failing test keeps it to look at).
class GameFolder {
  public:
    GameFolder();
    ~GameFolder();
    GameFolder(const GameFolder&) = delete;
    GameFolder& operator=(const GameFolder&) = delete;

    const std::string& path() const { return path_; }
    std::string game() const { return path_ + "/greenhopmob"; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }
    void keep() { keep_ = true; }

  private:
    std::string path_;
    bool keep_ = false;
};

struct GameRun {
    int exitStatus = -1;  // the status of a normal end, else -1
    int signal = 0;       // the signal that ended it, if one did
    bool timedOut = false;
    long peakKilobytes = 0;  // the most memory the game held at once (its maximum resident size)
    std::string out;
    std::string err;
};

// Runs `game` with `args` and the script, killing it after `timeoutMs` of real time, or as soon
// as it holds more than `killAboveKilobytes` of memory (when not 0). While it runs, `watch`
// (when given) is called every millisecond or so.
GameRun runGame(const std::string& game, const std::vector<std::string>& args,
                const std::string& scriptPath, int32_t timeoutMs,
                const std::function<void()>& watch = nullptr, long killAboveKilobytes = 0);

// Starts the game without waiting; the caller ends it (for instance with SIGKILL) and reaps it.
pid_t startGame(const std::string& game, const std::vector<std::string>& args);

// The whole file, or nothing when it cannot be read.
std::optional<Bytes> readBytes(const std::string& path);
void writeBytes(const std::string& path, const Bytes& bytes);
void writeText(const std::string& path, const std::string& text);

// The names of the files in a folder.
std::set<std::string> fileNames(const std::string& folder);

// A settings record as the game writes it: exactly 10 bytes, hole 0..17, flags of bits 0 and 1
// only. Empty when it is well formed, else what is wrong with it.
std::string recordProblem(const Bytes& record);

// One "state" line of the headless game, split into its key=value pairs.
struct StateLine {
    int64_t frame = -1, time = -1;
    int32_t state = -1, hole = -1, strokes = -1, total = -1, muted = -1;
    bool female = false;
};
// The state lines of the output in order; other lines are skipped.
std::vector<StateLine> stateLines(const std::string& out);
