// A script's memory: its text is read into one block of its size, and its commands take a few
// times the text at most, whatever the script holds. Every allocation of this test program is
// counted, so the figures are the heap's own.
#include <gtest/gtest.h>
#include <malloc.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <new>
#include <string>
#include <vector>

#include "shell/headless/script.h"
#include "tests/scratch_folder.h"

namespace {
std::atomic<int64_t> gInUse{0}, gPeak{0};

void counted(void* p) {
    int64_t now = gInUse += int64_t(malloc_usable_size(p));
    for (int64_t peak = gPeak.load(); now > peak && !gPeak.compare_exchange_weak(peak, now);) {
    }
}

// The most the heap held above its level at the start of `work`.
template <typename Work>
int64_t peakDuring(Work work) {
    const int64_t before = gInUse.load();
    gPeak = before;
    work();
    return gPeak.load() - before;
}

constexpr int64_t kScriptBytes = kMaxScriptBytes;

// A valid script of exactly kScriptBytes, its lines as short as commands get.
std::string biggestScript() {
    std::string text;
    text.reserve(size_t(kScriptBytes));
    const std::string lines[] = {"quit\n", "wait 0\n", "shot a.png\n", "state\n", "tap 1 2\n"};
    for (size_t i = 0; text.size() + 16 < size_t(kScriptBytes); ++i)
        text += lines[i % 64 == 0 ? (i / 64) % 5 : 0];
    text.append(size_t(kScriptBytes) - text.size() - 1, '#');
    text += '\n';
    return text;
}
}  // namespace

void* operator new(size_t size) {
    void* p = std::malloc(size ? size : 1);
    if (!p) throw std::bad_alloc();
    counted(p);
    return p;
}
void operator delete(void* p) noexcept {
    if (!p) return;
    gInUse -= int64_t(malloc_usable_size(p));
    std::free(p);
}
void operator delete(void* p, size_t) noexcept {
    operator delete(p);
}

TEST(ScriptMemory, TheLargestScriptTakesAFewTimesItsSize) {
    const std::string text = biggestScript();
    ASSERT_EQ(int64_t(text.size()), kScriptBytes);
    std::vector<ScriptCommand> commands;
    std::string error;
    const int64_t parsing =
        peakDuring([&] { ASSERT_TRUE(parseScript(text, commands, error)) << error; });
    EXPECT_GT(commands.size(), size_t(kScriptBytes / 6));
    std::printf("parsing %zu commands: %lld MiB at most\n", commands.size(),
                static_cast<long long>(parsing >> 20));
    EXPECT_LE(parsing, 4 * kScriptBytes) << "parsing took " << parsing / (1 << 20) << " MiB";

    const std::string folder = makeScratchFolder("greenhop-big-script");
    const std::string path = folder + "/script.txt";
    std::ofstream(path, std::ios::binary) << text;
    std::string read;
    const int64_t reading =
        peakDuring([&] { ASSERT_TRUE(readScriptFile(path, read, error)) << error; });
    EXPECT_EQ(read.size(), text.size());
    std::printf("reading: %lld MiB at most\n", static_cast<long long>(reading >> 20));
    EXPECT_LE(reading, kScriptBytes + (1 << 20))
        << "reading took " << reading / (1 << 20) << " MiB";
    std::remove(path.c_str());
    std::remove(folder.c_str());
}
