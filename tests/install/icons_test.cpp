// The icons the build draws: every theme size as a PNG of that size, and the Windows icon file
// holding 16, 32 and 48 as 32-bit bitmaps and 256 as PNG, the bitmaps equal to the PNGs.
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Loads the drawn icon files from the folder the build names and turns PNGs into 32-bit pixels
// through libpng. One test checks the theme PNGs by themselves. The other walks the Windows icon's
// directory with the little-endian readers and compares its pictures with the theme PNGs, so the
// PNGs serve as the reference for the icon file.
const std::string kDir = GREENHOP_TEST_ICON_DIR;

struct Rgba {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;  // 0xAARRGGBB
    // Pixels lie row by row from the top with no bounds check here, so callers must have confirmed
    // the size first.
    uint32_t at(int x, int y) const { return pixels[size_t(y) * width + x]; }
};

bool decodePng(const void* data, size_t size, Rgba& out) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, data, size)) return false;
    // Set after the begin call, which fills in the file's own format; the changed value makes the
    // finish call convert to it.
    image.format = PNG_FORMAT_BGRA;  // little-endian words of 0xAARRGGBB
    out.width = int(image.width);
    out.height = int(image.height);
    out.pixels.assign(size_t(out.width) * out.height, 0);
    return png_image_finish_read(&image, nullptr, out.pixels.data(), 0, nullptr) != 0;
}

// A file that cannot be opened gives an empty vector, which the callers then reject by decoding or
// by size.
std::vector<uint8_t> readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The checked at() throws on a truncated file, which fails the test instead of reading past the
// end.
uint32_t le16(const std::vector<uint8_t>& b, size_t at) {
    return b.at(at) | b.at(at + 1) << 8;
}
uint32_t le32(const std::vector<uint8_t>& b, size_t at) {
    return le16(b, at) | le16(b, at + 2) << 16;
}

Rgba themeIcon(int size) {
    Rgba icon;
    std::vector<uint8_t> bytes = readAll(kDir + "/greenhopmob-" + std::to_string(size) + ".png");
    // A function returning a value cannot use ASSERT, so a failed decode is recorded here and the
    // icon still goes back to the caller.
    EXPECT_TRUE(decodePng(bytes.data(), bytes.size(), icon)) << size;
    return icon;
}

// A disc of its size: the corners are clear, the middle is opaque and not one flat colour.
void expectRoundPicture(const Rgba& icon, int size) {
    SCOPED_TRACE(size);
    ASSERT_EQ(icon.width, size);
    ASSERT_EQ(icon.height, size);
    EXPECT_EQ(icon.at(0, 0) >> 24, 0u);
    EXPECT_EQ(icon.at(size - 1, size - 1) >> 24, 0u);
    EXPECT_EQ(icon.at(size / 2, size / 2) >> 24, 0xFFu);
    std::vector<uint32_t> colours;
    for (uint32_t p : icon.pixels)
        if ((p >> 24) == 0xFF && std::find(colours.begin(), colours.end(), p) == colours.end())
            colours.push_back(p);
    EXPECT_GT(colours.size(), 8u);
}

// A Windows icon file holding the theme pictures of `sizes` in order: 256 as PNG, the others
// as 32-bit bitmaps with their masks.
void expectIconFile(const std::string& path, const std::vector<int>& sizes) {
    std::vector<uint8_t> ico = readAll(path);
    ASSERT_GE(ico.size(), 6u);
    EXPECT_EQ(le16(ico, 0), 0u);
    EXPECT_EQ(le16(ico, 2), 1u);  // an icon
    ASSERT_EQ(le16(ico, 4), sizes.size());
    for (size_t i = 0; i < sizes.size(); ++i) {
        const size_t entry = 6 + 16 * i;
        const int size = sizes[i];
        SCOPED_TRACE(size);
        EXPECT_EQ(ico.at(entry), size == 256 ? 0 : size);
        EXPECT_EQ(ico.at(entry + 1), size == 256 ? 0 : size);
        EXPECT_EQ(le16(ico, entry + 4), 1u);
        EXPECT_EQ(le16(ico, entry + 6), 32u);
        const size_t length = le32(ico, entry + 8), offset = le32(ico, entry + 12);
        ASSERT_LE(offset + length, ico.size());
        Rgba expected = themeIcon(size);
        if (size == 256) {
            ASSERT_EQ(ico.at(offset), 0x89);  // the PNG signature
            Rgba png;
            ASSERT_TRUE(decodePng(&ico[offset], length, png));
            EXPECT_EQ(png.pixels, expected.pixels);
            continue;
        }
        ASSERT_EQ(le32(ico, offset), 40u);
        EXPECT_EQ(le32(ico, offset + 4), uint32_t(size));
        EXPECT_EQ(le32(ico, offset + 8), uint32_t(2 * size));  // picture and mask
        EXPECT_EQ(le16(ico, offset + 14), 32u);
        EXPECT_EQ(le32(ico, offset + 16), 0u);
        const size_t maskRow = (size_t(size) + 31) / 32 * 4;
        ASSERT_EQ(length, 40 + size_t(size) * size * 4 + maskRow * size);
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                // Rows bottom up; blue, green, red, alpha: the little-endian word 0xAARRGGBB.
                const size_t row = size_t(size - 1 - y);
                uint32_t word = le32(ico, offset + 40 + (row * size + x) * 4);
                ASSERT_EQ(word, expected.at(x, y)) << x << "," << y;
                bool masked =
                    ico.at(offset + 40 + size_t(size) * size * 4 + row * maskRow + x / 8) &
                    (0x80 >> (x % 8));
                ASSERT_EQ(masked, (word >> 24) == 0) << x << "," << y;
            }
        }
    }
}

}  // namespace

TEST(Icons, EveryThemeSizeIsARoundPictureOfItsSize) {
    for (int size : {16, 24, 32, 48, 64, 128, 256}) expectRoundPicture(themeIcon(size), size);
}

TEST(Icons, WindowsIconHoldsBitmapsAndAPngEqualToTheThemePictures) {
    expectIconFile(kDir + "/greenhopmob.ico", {16, 32, 48, 256});
}

// The page's: its favicon, the two launcher icons and the maskable one, which is opaque to its
// corners with the whole disc inside the middle circle that every mask keeps.
TEST(Icons, WebPageIcons) {
    expectIconFile(kDir + "/favicon.ico", {16, 32, 48});
    for (int size : {192, 512}) {
        Rgba icon;
        std::vector<uint8_t> bytes = readAll(kDir + "/greenhop-" + std::to_string(size) + ".png");
        ASSERT_TRUE(decodePng(bytes.data(), bytes.size(), icon)) << size;
        expectRoundPicture(icon, size);
    }
    Rgba maskable;
    std::vector<uint8_t> bytes = readAll(kDir + "/greenhop-maskable-512.png");
    ASSERT_TRUE(decodePng(bytes.data(), bytes.size(), maskable));
    ASSERT_EQ(maskable.width, 512);
    ASSERT_EQ(maskable.height, 512);
    int64_t skyOutside = 0, notSkyOutside = 0, discInside = 0;
    for (int y = 0; y < 512; ++y) {
        for (int x = 0; x < 512; ++x) {
            const uint32_t p = maskable.at(x, y);
            ASSERT_EQ(p >> 24, 0xFFu) << x << "," << y;
            const int dx = 2 * x + 1 - 512, dy = 2 * y + 1 - 512;  // in half pixels
            // The sky runs from 0x005995 at the top to 0x3399FF at the bottom.
            const bool sky = (p >> 16 & 0xFF) <= 0x33 && (p & 0xFF) >= 0x95;
            if (dx * dx + dy * dy > 4 * 205 * 205) {
                (sky ? skyOutside : notSkyOutside) += 1;  // outside the safe circle: only sky
            } else if (dx * dx + dy * dy < 4 * 190 * 190) {
                discInside += !sky;  // well inside: the green, flag and ball
            }
        }
    }
    EXPECT_GT(skyOutside, 0);
    EXPECT_EQ(notSkyOutside, 0);
    EXPECT_GT(discInside, int64_t(0.95 * 3.14159 * 190 * 190));
}
