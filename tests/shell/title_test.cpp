// End to end: the headless game's title screen shows the sky gradient exactly.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/shell/png_read.h"

namespace {
// Runs the game through the shell with stderr folded into stdout, so error messages are searched
// along with normal output. The exit status is appended as text, "status=0" for success, so one
// string search checks it. If the pipe can't be opened the result is empty and holds no status,
// which fails the tests that look for one.
std::string run(const std::string& args) {
    std::string output;
    FILE* pipe = popen((std::string(GREENHOPMOB) + " " + args + " 2>&1").c_str(), "r");
    if (!pipe) return output;
    char buffer[512];
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
    int status = pclose(pipe);
    output += "\nstatus=" + std::to_string(WEXITSTATUS(status));
    return output;
}

// The process id in the name keeps test processes running at the same time apart. Within one
// process each test passes its own name, and a folder that already exists is reused as it is.
std::filesystem::path scratch(const char* name) {
    auto dir = std::filesystem::temp_directory_path() /
               (std::string("greenhop-") + name + "-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    return dir;
}
}  // namespace

TEST(Title, SkyGradientAtEverySize) {
    struct Case {
        const char* size;
        int32_t width, height;  // game pixels
    } cases[] = {{"480x640", 240, 320}, {"176x208", 176, 208}, {"640x480", 320, 240}};
    for (const Case& c : cases) {
        auto dir = scratch("title");
        std::ofstream(dir / "title.txt") << "wait 20\nshot title.png\nstate\n";
        std::string out = run("--headless --size " + std::string(c.size) + " --script " +
                              (dir / "title.txt").string() + " --out " + dir.string());
        EXPECT_NE(out.find("status=0"), std::string::npos) << out;
        Picture picture;
        ASSERT_TRUE(readPng((dir / "title.png").string(), picture)) << out;
        // The size is settled before any pixel is read, because Picture::at does no bounds check.
        ASSERT_EQ(picture.width, c.width);
        ASSERT_EQ(picture.height, c.height);
        // The outer columns are never covered by the title picture or the panels.
        for (int32_t x : {0, 1, c.width - 1}) {
            // At height 320 the step is 0x8000 / 320 = 102, so the last row has f = 319 * 102 =
            // 32538 and comes out as 0x3298FE. Rounding down keeps it just short of 0x3399FF.
            for (int32_t y = 0; y < c.height; ++y) {
                ASSERT_EQ(picture.at(x, y), gradientRow(0x005995, 0x3399FF, y, c.height))
                    << c.size << " at " << x << "," << y;
            }
        }
        std::filesystem::remove_all(dir);
    }
}

TEST(Title, PictureOverTheGradientAndTheMenuInText) {
    auto dir = scratch("picture");
    std::ofstream(dir / "menu.txt") << "wait 1500\nshot menu.png\n";
    std::string out =
        run("--headless --script " + (dir / "menu.txt").string() + " --out " + dir.string());
    Picture picture;
    ASSERT_TRUE(readPng((dir / "menu.png").string(), picture)) << out;
    // The title picture covers most of a band below y = 64 around the middle.
    int32_t covered = 0, bright = 0;
    for (int32_t y = 0; y < picture.height; ++y) {
        for (int32_t x = 0; x < picture.width; ++x) {
            bool sky = picture.at(x, y) == gradientRow(0x005995, 0x3399FF, y, picture.height);
            if (!sky && y < 100 && x > 60 && x < 180) ++covered;
            // The menu's white letters below the title.
            uint32_t p = picture.at(x, y);
            // The sky can't pass for a letter here, since its red never exceeds 0x33. Red needs no
            // mask because readPng leaves the top byte zero.
            if (y > 120 && (p & 0xFF) > 0xE0 && ((p >> 8) & 0xFF) > 0xE0 && (p >> 16) > 0xE0)
                ++bright;
        }
    }
    EXPECT_GT(covered, 3000);
    EXPECT_GT(bright, 40);  // "New game", highlighted
    std::filesystem::remove_all(dir);
}

TEST(Title, BadScriptLineExitsWithStatusTwo) {
    auto dir = scratch("badscript");
    std::ofstream(dir / "bad.txt") << "wait 10\nfly away\n";
    std::string out = run("--headless --script " + (dir / "bad.txt").string());
    EXPECT_NE(out.find("line 2"), std::string::npos) << out;
    EXPECT_NE(out.find("status=2"), std::string::npos) << out;
    // An unknown option ends with the same status as a bad script line.
    EXPECT_NE(run("--bogus").find("status=2"), std::string::npos);
    std::filesystem::remove_all(dir);
}

TEST(Title, SameScriptGivesTheSameOutput) {
    auto dir = scratch("repeat");
    std::ofstream(dir / "s.txt") << "wait 1500\nkey Down\nwait 50\nstate\nkey Return\nwait 50\n"
                                    "state\nshot a.png\n";
    std::string args = "--headless --script " + (dir / "s.txt").string() + " --out " + dir.string();
    std::string first = run(args);
    // Both runs get identical arguments so that their text can be compared, which means the second
    // writes a.png again. The first picture has to be moved away before that.
    std::filesystem::rename(dir / "a.png", dir / "first.png");
    std::string second = run(args);
    EXPECT_EQ(first, second);
    std::ifstream a(dir / "first.png", std::ios::binary), b(dir / "a.png", std::ios::binary);
    std::string bytesA((std::istreambuf_iterator<char>(a)), {}),
        bytesB((std::istreambuf_iterator<char>(b)), {});
    // Without this, two missing or unreadable pictures would compare as equal.
    EXPECT_FALSE(bytesA.empty());
    EXPECT_EQ(bytesA, bytesB);
    std::filesystem::remove_all(dir);
}
