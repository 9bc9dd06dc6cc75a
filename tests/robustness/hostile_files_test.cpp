// Data files that never end or only pretend to be large: a fifo that a writer keeps filling, and
// a sparse file of 256 MiB whose header claims the most pictures a count can. The game must
// treat each as a damaged file: it starts, plays on, and its memory stays small all along.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/robustness/game_process.h"

namespace {
constexpr long kMemoryCeilingKilobytes = 64 * 1024;

// Keeps a fifo filled with `pattern` for whoever opens it, until stopped.
class EndlessWriter {
  public:
    EndlessWriter(std::string path, Bytes pattern)
        : path_(std::move(path)), pattern_(std::move(pattern)), thread_([this] { run(); }) {}
    ~EndlessWriter() {
        stop_ = true;
        thread_.join();
    }

  private:
    void run() {
        while (!stop_) {
            int fd = open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd < 0) {  // nobody reads it yet
                usleep(1000);
                continue;
            }
            while (!stop_) {
                ssize_t n = write(fd, pattern_.data(), pattern_.size());
                if (n < 0 && errno == EAGAIN)
                    usleep(100);
                else if (n < 0)
                    break;  // the reader went away
            }
            close(fd);
        }
    }

    std::string path_;
    Bytes pattern_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// An image library header claiming 2^31 - 1 pictures, then nothing but a hole in the file.
void writeSparseLibrary(const std::string& path) {
    const Bytes header = {0x87, 0xFF, 0xFF, 0xFF, 0x7F, 0x00};
    writeBytes(path, header);
    ASSERT_EQ(truncate(path.c_str(), 256l << 20), 0);
}
}  // namespace

TEST(HostileFiles, EndlessAndSparseDataFilesCostLittleMemory) {
    signal(SIGPIPE, SIG_IGN);
    enum Kind { kFifo, kSparse };
    // Zeros are the cheapest records an image library or a shape file can hold; 0x81 is a
    // number that never ends.
    struct Case {
        const char* file;
        Kind kind;
        uint8_t fill;
    } cases[] = {{"golf.bin", kFifo, 0x00},
                 {"golf.bin", kSparse, 0x00},
                 {"holes_1-3", kFifo, 0x00},
                 {"f16.bin", kFifo, 0x81}};
    // Title, menu and loading, the help screen, then a new game into its first hole.
    const std::string script =
        "wait 3000\nstate\nchar H\nwait 300\nchar x\nwait 300\nchar N\nwait 3000\nstate\nquit\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + (c.kind == kFifo ? " as an endless fifo" : " sparse"));
        GameFolder folder;
        ASSERT_TRUE(readBytes(folder.file("golf.bin"))) << "the game's data files are not built";
        std::string path = folder.file(c.file);
        std::remove(path.c_str());
        std::unique_ptr<EndlessWriter> writer;
        if (c.kind == kFifo) {
            ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
            writer = std::make_unique<EndlessWriter>(path, Bytes(4096, c.fill));
        } else {
            writeSparseLibrary(path);
        }
        writeText(folder.file("play.txt"), script);
        GameRun run = runGame(folder.game(), {"--size", "240x320"}, folder.file("play.txt"), 60000,
                              nullptr, 4 * kMemoryCeilingKilobytes);
        writer.reset();
        EXPECT_FALSE(run.timedOut) << "the game stopped answering";
        EXPECT_EQ(run.signal, 0) << run.err;
        EXPECT_EQ(run.exitStatus, 0) << run.err;
        std::vector<StateLine> lines = stateLines(run.out);
        ASSERT_EQ(lines.size(), 2u) << run.out << run.err;
        EXPECT_EQ(lines[0].state, 9) << "the main menu";
        EXPECT_NE(lines[1].state, 9) << "the new game began";
        EXPECT_LT(run.peakKilobytes, kMemoryCeilingKilobytes);
    }
}
