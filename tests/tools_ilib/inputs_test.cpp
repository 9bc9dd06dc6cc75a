// The tools' inputs: picture lists and PNG files, damaged ones included, are refused with a
// message rather than misread.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "tools/ilib/picture_list.h"
#include "tools/ilib/png_file.h"

namespace {

namespace fs = std::filesystem;

// Gives each test a directory of its own under the system's temporary directory and removes it
// with its contents afterwards.
class ToolInputs : public ::testing::Test {
  protected:
    void SetUp() override {
        // The test name in the path keeps tests that run at the same time in separate processes
        // from deleting each other's files.
        dir_ = fs::temp_directory_path() /
               ("ilib_inputs_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string write(const std::string& name, const std::string& text) {
        std::string path = (dir_ / name).string();
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before its path is returned. Binary mode and a std::string keep line feeds and zero
        // bytes as they are, which the damaged PNG data needs.
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    fs::path dir_;
};

TEST_F(ToolInputs, PictureListReadsNumbersFilesKindsAndHotSpots) {
    std::string error;
    auto list = ilib::readPictureList(
        write("list.txt", "# comment\n\n0 a.png r\n1 b.png j 3 -4  # trailing comment\n"), error);
    ASSERT_EQ(error, "");
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].file, "a.png");
    EXPECT_EQ(list[0].kind, 'r');
    EXPECT_FALSE(list[0].anchor);
    EXPECT_EQ(list[1].kind, 'j');
    ASSERT_TRUE(list[1].anchor);
    EXPECT_EQ(list[1].anchor->x, 3);
    EXPECT_EQ(list[1].anchor->y, -4);
}

// A single bad line refuses the whole list: in the first case the entry for 0 is well formed, but
// it must not come back either.
TEST_F(ToolInputs, PictureListRefusesMalformedLines) {
    const char* bad[] = {
        "0 a.png r\n2 b.png r\n",  // a gap in the numbering
        "1 a.png r\n",             // not starting at 0
        "0 a.png x\n",             // unknown kind
        "0 a.png r 5\n",           // half a hot spot
        "0 a.png r 5 6 7\n",       // too much on the line
        "0 a.png\n",               // no kind
        "",                        // no pictures
    };
    for (const char* text : bad) {
        // Declared inside the loop, so a message left by an earlier list cannot satisfy the check
        // for this one.
        std::string error;
        auto list = ilib::readPictureList(write("bad.txt", text), error);
        EXPECT_NE(error, "") << text;
        EXPECT_TRUE(list.empty()) << text;
    }
    std::string error;
    EXPECT_TRUE(ilib::readPictureList((dir_ / "missing.txt").string(), error).empty());
    EXPECT_NE(error, "");
}

TEST_F(ToolInputs, PngKeepsPixelsAndHotSpot) {
    ilib::RgbaImage img(3, 2);
    // Neighbouring bytes differ by 11, so swapped or shifted channels would show in the
    // comparison.
    for (size_t i = 0; i < img.rgba.size(); ++i) img.rgba[i] = uint8_t(i * 11);
    std::string error, path = (dir_ / "p.png").string();
    ASSERT_TRUE(ilib::writePng(path, img, ilib::Anchor{7, -2}, error)) << error;
    auto back = ilib::readPng(path, error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->image.rgba, img.rgba);
    ASSERT_TRUE(back->anchor);
    EXPECT_EQ(back->anchor->x, 7);
    EXPECT_EQ(back->anchor->y, -2);
}

TEST_F(ToolInputs, DamagedPngIsRefused) {
    ilib::RgbaImage img(40, 40);
    std::string error, path = (dir_ / "good.png").string();
    ASSERT_TRUE(ilib::writePng(path, img, std::nullopt, error));
    std::ifstream in(path, std::ios::binary);
    // The extra parentheses around the first argument keep this from being parsed as a function
    // declaration.
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A PNG starts with 8 signature bytes, then the length and type of the IHDR chunk, the width
    // at 16 to 19 and the height at 20 to 23. The last case overwrites bytes 20 to 23 and leaves
    // the chunk's checksum as it was, so that no longer matches either.
    const std::string damaged[] = {
        bytes.substr(0, bytes.size() / 2),  // cut short
        bytes.substr(0, 8),                 // signature only
        "not a png at all", std::string(bytes).replace(20, 4, "\xFF\xFF\xFF\xFF"),  // absurd width
    };
    for (const std::string& d : damaged) {
        auto result = ilib::readPng(write("bad.png", d), error);
        EXPECT_FALSE(result);
        EXPECT_NE(error, "");
    }
}

}  // namespace
