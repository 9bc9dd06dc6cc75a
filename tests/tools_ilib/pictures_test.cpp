// The game's own golf.bin as the build made it: every picture decodes to its source art, and has
// the size and hot spot the game's placement of it needs.
#include "game/pictures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>

#include "terrain/course_surface.h"
#include "tests/tools_ilib/reference_decoder.h"
#include "tools/ilib/picture_list.h"
#include "tools/ilib/png_file.h"
#include "tools/ilib/quantise.h"

namespace {

using ilibtest::RefLibrary;
using ilibtest::RefPicture;

constexpr int kPictures = Picture::kCount;
// The frames of a golfer are consecutive pictures: frame f is the base plus f, with f from 0 to
// kFrames - 1.
constexpr int kMaleBase = Picture::kMaleGolfer;
constexpr int kFemaleBase = Picture::kFemaleGolfer;
constexpr int kFrames = Picture::kGolferFrames;

// Reads and decodes the library once for the whole suite. The tests share the result through
// static members and only read it, so their order does not matter.
class GamePictures : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        // If the file cannot be opened the byte vector stays empty. The loader then marks the
        // library as truncated, which the first test reports.
        std::ifstream in(GREENHOP_TEST_LIBRARY, std::ios::binary);
        std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)),
                                  std::istreambuf_iterator<char>());
        library_ = new RefLibrary(ilibtest::loadLibrary(file));
        decoded_ = new std::vector<std::vector<uint32_t>>();
        // One entry is added for each picture, even when decoding gives nothing, so a picture and
        // its pixels keep the same number.
        for (const RefPicture& p : library_->pictures) {
            decoded_->push_back(p.type == 'j'
                                    ? ilibtest::decodeCompressed(*library_, p)
                                    : ilibtest::decodeRunLength(p.data, p.width, p.height));
        }
    }
    static void TearDownTestSuite() {
        delete library_;
        delete decoded_;
    }

    // at() throws for a number the library does not hold, so a short library fails the test
    // instead of reading past the end.
    static const RefPicture& pic(int n) { return library_->pictures.at(n); }
    static const std::vector<uint32_t>& pixels(int n) { return decoded_->at(n); }
    // Pixels are stored row by row with the alpha level, 0 to 7, in the top three bits. The index
    // is not checked, so x and y must lie inside the picture.
    static int level(int n, int x, int y) { return int(pixels(n)[y * pic(n).width + x] >> 29); }

    // Leftmost and rightmost columns and the lowest row holding a pixel of at least minLevel.
    static void visibleBounds(int n, int& left, int& right, int& bottom, int minLevel = 4) {
        // These start values also serve as the answer for a picture without such a pixel: left is
        // the width, right and bottom are -1.
        left = pic(n).width, right = -1, bottom = -1;
        for (int y = 0; y < pic(n).height; ++y) {
            for (int x = 0; x < pic(n).width; ++x) {
                if (level(n, x, y) < minLevel) continue;
                left = std::min(left, x);
                right = std::max(right, x);
                bottom = std::max(bottom, y);
            }
        }
    }

    // Owned by the suite: set before its first test and deleted after its last.
    static RefLibrary* library_;
    static std::vector<std::vector<uint32_t>>* decoded_;
};
RefLibrary* GamePictures::library_ = nullptr;
std::vector<std::vector<uint32_t>>* GamePictures::decoded_ = nullptr;

TEST_F(GamePictures, LibraryHoldsAllPicturesOfTheGame) {
    ASSERT_FALSE(library_->truncated);
    ASSERT_EQ(library_->count, kPictures);
    for (int n = 0; n < kPictures; ++n) {
        EXPECT_TRUE(pic(n).type == 'r' || pic(n).type == 'j') << n;
        // A compressed picture that fails to decode comes back empty, so this size check catches
        // it too.
        EXPECT_EQ(pixels(n).size(), size_t(pic(n).width) * pic(n).height) << n;
    }
}

// The numbers the game asks for name the pictures the build lists under them.
TEST(PictureNumbers, NameTheListedSourceArt) {
    std::string error;
    std::vector<ilib::PictureEntry> list = ilib::readPictureList(GREENHOP_TEST_PICTURE_LIST, error);
    ASSERT_EQ(error, "");
    ASSERT_EQ(list.size(), size_t(Picture::kCount));
    const struct {
        int32_t number;
        const char* file;
    } cases[] = {
        {Picture::kTitle, "title.png"},
        {Picture::kFirstTexture, "deep_rough.png"},
        {Picture::kLastTexture, "rough.png"},
        {Picture::kFlag, "flag.png"},
        {Picture::kTree, "tree.png"},
        {Picture::kBush, "bush.png"},
        {Picture::kBall, "ball.png"},
        {Picture::kShadow, "shadow.png"},
        {Picture::kMaleGolfer + GolferFrame::kStance, "male_00.png"},
        {Picture::kMaleGolfer + GolferFrame::kPutterStance, "male_17.png"},
        {Picture::kMaleGolfer + GolferFrame::kLastPutt, "male_22.png"},
        {Picture::kFemaleGolfer + GolferFrame::kStance, "female_00.png"},
        {Picture::kFemaleGolfer + GolferFrame::kLastPutt, "female_22.png"},
    };
    for (const auto& c : cases) {
        // Checked before the list is indexed, because a number past its end would read outside it.
        ASSERT_LT(c.number, int32_t(list.size())) << c.file;
        // An entry's own number must equal its position, since the other tests use the picture
        // number directly as the index.
        EXPECT_EQ(list[c.number].number, c.number) << c.file;
        EXPECT_EQ(list[c.number].file, c.file) << c.number;
    }
    // Each surface's texture is the picture named after it ("deep_rough.png" for "deeprough").
    for (const SurfaceRow& row : kSurfaces) {
        ASSERT_GE(row.texture, Picture::kFirstTexture) << row.name;
        ASSERT_LE(row.texture, Picture::kLastTexture) << row.name;
        std::string file = list[row.texture].file;
        // Surface names have no underscores, so all of them are taken out of the file name before
        // the two are compared.
        std::erase(file, '_');
        EXPECT_EQ(file, std::string(row.name) + ".png") << row.texture;
    }
}

TEST_F(GamePictures, DecodeToTheirSourceArt) {
    std::string error;
    std::vector<ilib::PictureEntry> list = ilib::readPictureList(GREENHOP_TEST_PICTURE_LIST, error);
    ASSERT_EQ(error, "");
    ASSERT_EQ(list.size(), size_t(kPictures));
    for (int n = 0; n < kPictures; ++n) {
        auto png = ilib::readPng(std::string(GREENHOP_TEST_ART_DIR) + "/" + list[n].file, error);
        // Must stop the test here, as the lines below dereference the result.
        ASSERT_TRUE(png) << error;
        // Equal sizes are a precondition for the pixel loop, which uses one index k for both the
        // decoded and the source pixels.
        ASSERT_EQ(png->image.width, pic(n).width);
        ASSERT_EQ(png->image.height, pic(n).height);
        ASSERT_TRUE(png->anchor);
        EXPECT_EQ(png->anchor->x, pic(n).anchorX) << n;
        EXPECT_EQ(png->anchor->y, pic(n).anchorY) << n;
        if (pic(n).type == 'r') {
            // For this kind the decoded words must equal the quantised art exactly, transparent
            // pixels included.
            EXPECT_EQ(pixels(n), ilib::quantiseRunLength(png->image).pixels) << "picture " << n;
            continue;
        }
        double sum = 0;
        int visible = 0, wrongLevels = 0;
        for (size_t k = 0; k < pixels(n).size(); ++k) {
            int want = ilib::alphaLevel(png->image.rgba[k * 4 + 3]);
            // Counted instead of checked on the spot, so a bad picture gives one message and not
            // one for each pixel.
            wrongLevels += int(pixels(n)[k] >> 29) != want;
            if (want == 0) continue;
            for (int c = 0; c < 3; ++c) {
                double d =
                    double((pixels(n)[k] >> (16 - 8 * c)) & 0xFF) - png->image.rgba[k * 4 + c];
                sum += d * d;
                ++visible;
            }
        }
        EXPECT_EQ(wrongLevels, 0) << "picture " << n;
        // The max keeps a wholly transparent picture from dividing by zero. The limit is on the
        // root mean square, so single pixels may be further off.
        EXPECT_LT(std::sqrt(sum / std::max(1, visible)), 6.0) << "picture " << n;
    }
}

TEST_F(GamePictures, TitleFitsAboveTheMenuOnTheSmallestView) {
    // Placed by its hot spot at (view width / 2, 64) on a 176 x 208 view, with room below it.
    const RefPicture& t = pic(Picture::kTitle);
    EXPECT_GE(t.width, 150);
    EXPECT_LE(t.width, 176);
    EXPECT_GE(t.height, 40);
    EXPECT_LE(t.height, 70);
    // 88 is half of the 176 columns. A title 160 wide with its hot spot at 80 would cover columns
    // 8 to 167.
    int left = 88 - t.anchorX, top = 64 - t.anchorY;
    EXPECT_GE(left, 0);
    EXPECT_LE(left + t.width, 176);
    EXPECT_GE(top, 0);
    // 104 is half of the 208 rows.
    EXPECT_LE(top + t.height, 104) << "leaves at least half the view to the menu";
}

// Mean colour, brightness and texel-to-texel roughness of a texture, and the largest change
// across any column or row boundary inside it.
struct TextureLook {
    // The means are built up from zero, each texel adding its 1/1024 share of the 32 x 32 total.
    double r = 0, g = 0, b = 0, brightness = 0, roughness = 0;
};

TEST_F(GamePictures, TexturesAreSeamlessAndTellTheSurfacesApart) {
    // Indexed by picture number, so the texture numbers must stay below 8.
    TextureLook look[8];
    for (int n = Picture::kFirstTexture; n <= Picture::kLastTexture; ++n) {
        ASSERT_EQ(pic(n).width, 32) << n;
        ASSERT_EQ(pic(n).height, 32) << n;
        // The mask wraps both coordinates, so column 32 reads column 0 again, as when the texture
        // is tiled. This works only for the 32 x 32 size asserted above.
        auto at = [&](int x, int y) { return pixels(n)[(y & 31) * 32 + (x & 31)]; };
        auto lum = [&](int x, int y) {
            uint32_t p = at(x, y);
            // The weights add up to 1, so brightness stays within 0 to 255 like the channels.
            return 0.3 * ((p >> 16) & 0xFF) + 0.59 * ((p >> 8) & 0xFF) + 0.11 * (p & 0xFF);
        };
        TextureLook& l = look[n];
        // Mean change across each boundary: between column k and k + 1 and row k and k + 1.
        double across[2][32] = {};
        for (int y = 0; y < 32; ++y) {
            for (int x = 0; x < 32; ++x) {
                ASSERT_EQ(at(x, y) >> 29, 7u) << "textures are opaque: " << n;
                l.r += ((at(x, y) >> 16) & 0xFF) / 1024.0;
                l.g += ((at(x, y) >> 8) & 0xFF) / 1024.0;
                l.b += (at(x, y) & 0xFF) / 1024.0;
                l.brightness += lum(x, y) / 1024.0;
                // Each boundary gets the mean over its 32 texel pairs. At x = 31 the neighbour is
                // column 0, so entry 31 measures the seam between two tiles.
                across[0][x] += std::abs(lum(x + 1, y) - lum(x, y)) / 32;
                across[1][y] += std::abs(lum(x, y + 1) - lum(x, y)) / 32;
            }
        }
        for (int axis = 0; axis < 2; ++axis) {
            double inner = 0;
            // Stops before 31, which keeps the seam out of the value it is compared with.
            for (int k = 0; k < 31; ++k) {
                inner = std::max(inner, across[axis][k]);
                // 62 is 31 inner boundaries along each of the two axes, which makes roughness
                // their mean.
                l.roughness += across[axis][k] / 62;
            }
            // The wrap (31 to 0) changes no more than the strongest boundary inside.
            EXPECT_LE(across[axis][31], inner * 1.15 + 0.5)
                << "texture " << n << " has a seam along axis " << axis;
        }
    }
    // Compares each pair once, 21 in all.
    for (int a = 1; a <= 7; ++a) {
        for (int b = a + 1; b <= 7; ++b) {
            // Distance between the mean colours. Two textures 7 apart in every channel are about
            // 12.1 apart and pass; 6 apart in every channel gives about 10.4 and fails.
            double d =
                std::hypot(look[a].r - look[b].r, look[a].g - look[b].g, look[a].b - look[b].b);
            EXPECT_GT(d, 12) << "textures " << a << " and " << b << " look alike";
        }
    }
    // Surface kinds: 1 deep rough, 2 fairway, 3 water, 4 green, 5 tee, 6 sand, 7 rough.
    // Grass from the finest to the coarsest: green, fairway, rough, deep rough.
    EXPECT_GT(look[4].brightness, look[2].brightness);
    EXPECT_GT(look[2].brightness, look[7].brightness);
    EXPECT_GT(look[7].brightness, look[1].brightness);
    // Roughness is a mean change in brightness between neighbours, so finer grass has to score
    // lower.
    EXPECT_LT(look[4].roughness, look[7].roughness);
    EXPECT_LT(look[4].roughness, look[1].roughness);
    EXPECT_GT(look[5].brightness, look[2].brightness) << "tee ground is light";
    EXPECT_GT(look[3].b, look[3].g) << "water is blue";
    EXPECT_GT(look[6].r, look[6].g) << "sand is warm";
}

TEST_F(GamePictures, PropsStandOnTheGroundAtTheirHotSpots) {
    struct Case {
        int n;
        int minHeight, maxHeight;
    };
    const Case cases[] = {{Picture::kFlag, 56, 72},
                          {Picture::kTree, 192, 256},
                          {Picture::kBush, 32, 48},
                          {Picture::kBall, 8, 10}};
    for (const Case& c : cases) {
        EXPECT_GE(pic(c.n).height, c.minHeight) << c.n;
        EXPECT_LE(pic(c.n).height, c.maxHeight) << c.n;
        // The hot spot lies on the line just below the last row, so the picture rests on the
        // ground point it is placed at.
        EXPECT_EQ(pic(c.n).anchorY, pic(c.n).height) << c.n << " stands on its bottom edge";
        int left, right, bottom;
        visibleBounds(c.n, left, right, bottom);
        EXPECT_GE(pic(c.n).anchorX, left) << c.n;
        // A hot spot is a line between pixels here, so it may also lie on the right-hand edge of
        // the last visible column.
        EXPECT_LE(pic(c.n).anchorX, right + 1) << c.n;
        // One faint row is tolerated at the foot. At height 64 the lowest visible row must be 62
        // or 63.
        EXPECT_GE(bottom, pic(c.n).height - 2) << c.n << " reaches down to the ground";
    }
    // Compared doubled, without rounding, so a ball of odd width can never pass.
    EXPECT_EQ(pic(Picture::kBall).anchorX * 2, pic(Picture::kBall).width)
        << "the ball is centred on its hot spot";
}

TEST_F(GamePictures, ShadowIsAsWideAsTheBallAndDrawnAtItsScale) {
    // The game scales both to the same world height, so equal picture heights mean one scale.
    const RefPicture& ball = pic(Picture::kBall);
    const RefPicture& shadow = pic(Picture::kShadow);
    EXPECT_EQ(shadow.width, ball.width);
    EXPECT_EQ(shadow.height, ball.height);
    EXPECT_EQ(shadow.anchorX, ball.anchorX);
    int left, right, bottom;
    // The minimum of 1 counts even the faintest pixels, which the default of 4 would leave out of
    // the shadow's width.
    visibleBounds(Picture::kShadow, left, right, bottom, 1);
    EXPECT_LE(right - left + 1, ball.width);
    // Up to three columns may be empty: with a ball 10 wide the shadow must span 7 to 10.
    EXPECT_GE(right - left + 1, ball.width - 3);
}

TEST_F(GamePictures, GolfersAreFiguresAbout90PixelsTallStandingAtTheBall) {
    for (int base : {kMaleBase, kFemaleBase}) {
        for (int f = 0; f < kFrames; ++f) {
            int n = base + f;
            // Holds for all frames; the stances get a tighter range below, where the height is
            // that of the figure.
            EXPECT_LE(pic(n).height, 140) << n << ": the club raised high still fits";
            int left, right, bottom;
            visibleBounds(n, left, right, bottom);
            // The hot spot is where the ball lies, on the ground line of the feet.
            EXPECT_LE(std::abs(bottom + 1 - pic(n).anchorY), 10) << n;
            EXPECT_GT(pic(n).anchorX, left) << n << ": the figure stands left of the ball";
        }
        for (int stance : {GolferFrame::kStance,
                           GolferFrame::kPutterStance}) {  // the stances: the figure itself, and
                                                           // the ball left in view
            int n = base + stance;
            EXPECT_GE(pic(n).height, 78) << n;
            EXPECT_LE(pic(n).height, 100) << n;
            int covered = 0;
            // Looks at the 6 x 6 pixels directly above the hot spot, where the ball is seen. At
            // most 4 of these 36 may be half covered or more.
            for (int y = pic(n).anchorY - 6; y < pic(n).anchorY; ++y) {
                for (int x = pic(n).anchorX - 3; x < pic(n).anchorX + 3; ++x) {
                    // The hot spot may lie near or beyond the picture's edge. Pixels outside the
                    // picture cover nothing, and level() must not be asked for them.
                    if (x >= 0 && y >= 0 && x < pic(n).width && y < pic(n).height) {
                        covered += level(n, x, y) >= 4;
                    }
                }
            }
            EXPECT_LE(covered, 4) << n << " hides the ball";
        }
    }
}

TEST_F(GamePictures, GolfersFeetStayPlantedThroughTheBackswingAndDownswing) {
    // Relative to the ball the leftmost foot pixel does not wander while the club goes back
    // and comes down (frames 0 to 9), so the animation does not jitter.
    for (int base : {kMaleBase, kFemaleBase}) {
        // Holds the offset of the stance, which all later frames are measured against.
        int first = 0;
        for (int f = GolferFrame::kStance; f < GolferFrame::kFollowThrough; ++f) {
            int n = base + f;
            // Starts at the width, one past the last column, so any foot pixel found is smaller.
            int footLeft = pic(n).width;
            // Searches from five rows above the ground line down to the bottom edge, which leaves
            // out the body and a raised club.
            for (int y = pic(n).anchorY - 5; y < pic(n).height; ++y) {
                for (int x = 0; x < pic(n).width; ++x) {
                    if (y >= 0 && level(n, x, y) >= 4) footLeft = std::min(footLeft, x);
                }
            }
            // Frames may be cropped differently, so the foot is measured from the hot spot. A foot
            // at column 12 with the hot spot at 40 and one at 20 with the hot spot at 48 both give
            // -28.
            int offset = footLeft - pic(n).anchorX;
            // The stance is the first frame of the loop, so first is set before anything is
            // compared with it.
            if (f == GolferFrame::kStance) first = offset;
            EXPECT_LE(std::abs(offset - first), 3) << "frame " << n;
        }
    }
}

TEST_F(GamePictures, MaleAndFemaleFiguresLookDifferent) {
    for (int f : {GolferFrame::kStance, GolferFrame::kDownswing - 1, GolferFrame::kLastSwing,
                  GolferFrame::kPutterStance}) {
        double mean[2][3] = {};
        for (int i = 0; i < 2; ++i) {
            int n = (i ? kFemaleBase : kMaleBase) + f;
            int count = 0;
            for (uint32_t p : pixels(n)) {
                // Only opaque pixels count, so soft edges and the empty background do not pull the
                // two means together.
                if ((p >> 29) != 7) continue;
                for (int c = 0; c < 3; ++c) mean[i][c] += (p >> (16 - 8 * c)) & 0xFF;
                ++count;
            }
            // The max avoids dividing by zero when a frame has no opaque pixel; its mean is then
            // black.
            for (double& m : mean[i]) m /= std::max(1, count);
        }
        double d =
            std::hypot(mean[0][0] - mean[1][0], mean[0][1] - mean[1][1], mean[0][2] - mean[1][2]);
        // A difference of 12 in every channel gives about 20.8 and passes, while 11 gives about
        // 19.1 and fails.
        EXPECT_GT(d, 20) << "frame " << f;
    }
}

}  // namespace
