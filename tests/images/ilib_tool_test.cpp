/*
 * Runs the inspector's ilib command as a child process on libraries built by LibraryWriter and
 * checks its printed text, exit status and PNG files. The error stream is folded into the captured
 * text, so failure messages are checked like normal output. Good input is verified by reading the
 * PNGs back as RGBA bytes; bad input must end in status 1 with a message naming the file.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "png/png_file.h"
#include "tests/images/library_writer.h"

namespace {
struct ToolRun {
    int status = -1;
    std::string output;
};

ToolRun runInspector(const std::string& arguments) {
    ToolRun r;
    std::string command = std::string(GREENHOP_DATA) + " ilib " + arguments + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return r;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe)) r.output += buffer;
    int status = pclose(pipe);
    // A run that never started keeps -1 and one ended by a signal gets -1, so neither can pass for
    // status 0 or 1.
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// RGBA bytes of a PNG, row-major; empty when it cannot be read.
std::vector<uint8_t> readPng(const std::string& path, uint32_t& width, uint32_t& height) {
    PngPixels png;
    std::string error;
    if (!readPng(path, png, error)) return {};
    width = uint32_t(png.width);
    height = uint32_t(png.height);
    return png.rgba;
}
}  // namespace

TEST(InspectorIlib, WritesOnePngAndOneLinePerPicture) {
    LibraryWriter w;
    // Red opaque, black at level 4, two skipped, red at level 1 (from the cache).
    w.addPicture('r', 5, 1, 2, 1, {0x7C, 0x00, 0x83, 0x00, 0x00, 0x88, 0x80, 0x96});
    // Each alpha byte holds a count above its low three level bits: 0x17 is two pixels at level 7,
    // 0x10 two at level 0. The printed size of 2 leaves out the 623 header bytes.
    w.addCompressed(2, 2, 0, 9, Bytes(623), {}, {0x17, 0x10});
    std::string library = writeLibraryFile(w.bytes(), "golf");
    std::string out = scratchFolder() + "pngs";
    ToolRun r = runInspector(library + " " + out);
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(r.output, "0 r 5x1 anchor 2 1 bytes 8\n1 j 2x2 anchor 0 9 bytes 2\n");

    uint32_t width = 0, height = 0;
    std::vector<uint8_t> rgba = readPng(out + "/000.png", width, height);
    ASSERT_EQ(rgba.size(), 20u);
    EXPECT_EQ(width, 5u);
    // Level 4 becomes alpha 4 * 255 / 7 = 146 and level 1 becomes 36; red 31 of 31 becomes 0xF8.
    const std::vector<uint8_t> want = {0xF8, 0, 0, 255, 0, 0, 0,    146, 0, 0,
                                       0,    0, 0, 0,   0, 0, 0xF8, 0,   0, 36};
    EXPECT_EQ(rgba, want);
    rgba = readPng(out + "/001.png", width, height);
    EXPECT_EQ(rgba, (std::vector<uint8_t>{0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST(InspectorIlib, BadInputIsOneLineAndStatusOne) {
    Bytes truncated = [] {
        LibraryWriter w;
        w.addPicture('r', 2, 2, 0, 0, {0x7C, 0x00, 0x96, 0x96});
        Bytes b = w.bytes();
        // The record still announces four data bytes, but only two remain.
        b.resize(b.size() - 2);
        return b;
    }();
    Bytes tooLarge = [] {
        LibraryWriter w;
        // 900,000,000 pixels at four bytes each need 3.6 billion bytes, more than an int32_t can
        // count.
        w.addPicture('r', 30000, 30000, 0, 0, {0x7C, 0x00});
        return w.bytes();
    }();
    const struct {
        const char* name;
        Bytes bytes;
    } cases[] = {{"cut", truncated}, {"huge", tooLarge}, {"empty", {}}};
    for (const auto& c : cases) {
        std::string library = writeLibraryFile(c.bytes, c.name);
        ToolRun r = runInspector(library + " " + scratchFolder() + "bad");
        EXPECT_EQ(r.status, 1) << c.name;
        // Empty output must stop here: find would give npos and size() - 1 would wrap to the same
        // value, so the one-line check would pass.
        ASSERT_FALSE(r.output.empty());
        EXPECT_EQ(r.output.find('\n'), r.output.size() - 1) << r.output;
        EXPECT_NE(r.output.find(library), std::string::npos) << r.output;
    }
    ToolRun missing = runInspector(scratchFolder() + "nothing.bin " + scratchFolder() + "bad");
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.output.find("nothing.bin"), std::string::npos);
}
