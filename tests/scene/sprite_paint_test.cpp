// Painting: fills, translucent fills, gradients, pictures and how rectangles reach children.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "images/ilib.h"
#include "runtime/stream.h"
#include "scene/sprite.h"
#include "scene_fakes.h"
#include "tests/scratch_folder.h"

namespace {

// Each Canvas is 16 x 12 = 192 words. The coordinates below assume this size: row 11 in the end
// colour test, for instance, is the last row only while kH stays 12.
constexpr int32_t kW = 16;
constexpr int32_t kH = 12;

// A row by row buffer filled with one known background. A paint call is then judged twice: at()
// samples single words, and countOther() totals the changed ones, which catches stray writes that
// the sampled points miss.
struct Canvas {
    explicit Canvas(uint32_t background = 0xFFFFFFFF) {
        for (int32_t& word : buffer) word = int32_t(background);
    }
    uint32_t at(int32_t x, int32_t y) const { return uint32_t(buffer[y * kW + x]); }
    // Number of words that differ from `word`.
    int32_t countOther(uint32_t word) const {
        int32_t n = 0;
        for (int32_t w : buffer) n += uint32_t(w) != word;
        return n;
    }
    IntArray buffer{kW * kH};
};

// Each channel of d weighted by (255 - a), plus the source weighted by a, each truncated.
uint32_t weighted(uint32_t d, uint32_t colour) {
    // The loop covers blue, green and red only, so the top byte of the result stays 0. That is the
    // depth expected after a translucent fill, and the background's own top byte plays no part.
    uint32_t a = colour >> 24, out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        uint32_t dc = (d >> shift) & 0xFF, sc = (colour >> shift) & 0xFF;
        // Both products are truncated before they are added, so the sum can fall short. For
        // 0xC0FF8040 over 0x204060, red is (32 x 63 >> 8) + (255 x 192 >> 8) = 7 + 191 = 198, and
        // the whole word is 0x00C66F47.
        out |= (((dc * (255 - a)) >> 8) + ((sc * a) >> 8)) << shift;
    }
    return out;
}

}  // namespace

TEST(SpriteFill, BlendRulesPerAlpha) {
    struct Case {
        uint32_t background, colour, expected;
    };
    // The 0x80 row is written out because weighted() does not describe it: it would give
    // 0x00FD7E7E, while halving each side gives 127 + 127 = 254 for red and 127 for the rest. In
    // the 0x01FFFFFF row truncation makes white darken the background, 0x204060 becoming 0x1F3F5F,
    // because 255 x 1 >> 8 is 0.
    std::vector<Case> cases{
        {0xFFFFFFFF, 0x80FF0000, 0x00FE7F7F},  // half and half, nearest depth
        {0xFFFFFFFF, 0x40000000, 0x00BEBEBE},  // (255 x 191) >> 8 = 190
        {0x00123456, 0xFF00FF00, 0xFF00FF00},  // opaque: the colour, farthest depth
        {0xFF808080, 0x00FF0000, 0xFF808080},  // alpha 0: nothing
        {0xFF204060, 0xC0FF8040, weighted(0x204060, 0xC0FF8040)},
        {0xFF204060, 0x01FFFFFF, weighted(0x204060, 0x01FFFFFF)},
        {0x7FFFFFFF, 0xFE000000, weighted(0xFFFFFF, 0xFE000000)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << std::hex << c.colour << " over " << c.background);
        Canvas canvas(c.background);
        make<Vsprite>()->fillRect(canvas.buffer, kW, kH, 2, 3, 7, 9, c.colour);
        EXPECT_EQ(canvas.at(2, 3), c.expected);
        EXPECT_EQ(canvas.at(6, 8), c.expected);
        EXPECT_EQ(canvas.at(7, 8), c.background) << "right edge is exclusive";
        EXPECT_EQ(canvas.at(6, 9), c.background) << "bottom edge is exclusive";
        // The rectangle is 5 columns by 6 rows. The count works only because each visible case
        // yields a word unlike its background; a new case must keep to that, or it will be taken
        // for one that draws nothing.
        EXPECT_EQ(canvas.countOther(c.background), c.expected == c.background ? 0 : 5 * 6);
    }
}

TEST(SpriteFill, RectanglesReachingOutsideTheBufferAreCut) {
    Canvas canvas(0);
    Ref<Vsprite> s = make<Vsprite>();
    // Only columns 0 to 2 and rows 0 to 1 lie inside the buffer, which leaves 6 words. The next
    // call leaves just the bottom right corner word, so the total is 7.
    s->fillRect(canvas.buffer, kW, kH, -5, -5, 3, 2, 0xFF0000FF);
    s->fillRect(canvas.buffer, kW, kH, kW - 1, kH - 1, kW + 40, kH + 40, 0x80FFFFFF);
    s->fillRect(IntArray(4), kW, kH, 0, 0, kW, kH, 0xFFFFFFFF);  // buffer too small: nothing
    EXPECT_EQ(canvas.countOther(0), 3 * 2 + 1);
    EXPECT_EQ(canvas.at(kW - 1, kH - 1), 0x007F7F7Fu);
}

TEST(SpriteGradient, RowsRunFromFillToGradientColourAndAreOpaque) {
    Canvas canvas(0);
    Ref<Vsprite> s = boxSprite(0, 0, 5, 4, 0x00000000);
    s->setFillColor(0x10000000)->setGradientColor(0x200000FF);  // alphas are ignored
    // The box is set directly, without a layout pass, because the ramp is measured from it. Its
    // height of 4 makes each row advance by 0x8000 / 4 = 0x2000.
    s->setBox(1, 2, 6, 6);
    s->paint(canvas.buffer, kW, kH, 1, 2, 6, 6);
    // Row r holds 255 x r x 0x2000 >> 15, which truncates 63.75, 127.5 and 191.25. The full
    // gradient colour would belong to row 4, just below the box, so the last painted row stops at
    // 191.
    const uint32_t blues[] = {0, 63, 127, 191};
    for (int32_t r = 0; r < 4; ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(canvas.at(1, 2 + r), 0xFF000000u + blues[r]);
        EXPECT_EQ(canvas.at(5, 2 + r), 0xFF000000u + blues[r]);
    }
    EXPECT_EQ(canvas.countOther(0), 5 * 4);
}

TEST(SpriteGradient, AllChannelsAndClippedRowsKeepTheirPlaceInTheRamp) {
    Canvas canvas(0);
    Ref<Vsprite> s = boxSprite(0, 0, 4, 8);
    s->setFillColor(0xFF204080)->setGradientColor(0xFF806020);
    s->setBox(0, 0, 4, 8);
    // The painted rectangle starts at row 5, yet the ramp still counts from the top of the box.
    // Were it to restart at the clip, this row would show the plain fill colour.
    s->paint(canvas.buffer, kW, kH, 1, 5, 3, 6);  // only row 5 of the ramp
    // Here f is 5 x 4096 = 20480. Red goes from 32 to 32 + 60 = 92, green from 64 to 84, and blue
    // falls from 128 to 68, giving 0xFF5C5444.
    int32_t f = 5 * (0x8000 / 8);
    auto channel = [&](int32_t a, int32_t b) { return uint32_t(a + (((b - a) * f) >> 15)); };
    uint32_t expected = 0xFF000000u + (channel(0x20, 0x80) << 16) + (channel(0x40, 0x60) << 8) +
                        channel(0x80, 0x20);
    EXPECT_EQ(canvas.at(1, 5), expected);
    EXPECT_EQ(canvas.countOther(0), 2);
}

TEST(SpriteGradient, EqualColoursFillWithTheColourItselfAndZeroHeightDrawsNothing) {
    Canvas canvas(0xFFFFFFFF);
    Ref<Vsprite> same = boxSprite(0, 0, 4, 4);
    // With both colours equal the alpha counts again, unlike in a real ramp, whose rows come out
    // opaque. Black at 0x80 over white leaves 127 in each channel and a zero top byte.
    same->setFillColor(0x80000000)->setGradientColor(0x80000000)->setBox(0, 0, 4, 4);
    same->paint(canvas.buffer, kW, kH, 0, 0, 4, 4);
    EXPECT_EQ(canvas.at(3, 3), 0x007F7F7Fu);  // translucent, as the fill would be

    Canvas untouched(0);
    // This sprite never gets a box, so its height is 0 and the row step 0x8000 / height would have
    // no divisor. The colours differ on purpose, to keep it off the plain fill path.
    Ref<Vsprite> flat = make<Vsprite>();
    flat->setFillColor(0xFFFF0000)->setGradientColor(0xFF0000FF);
    flat->paint(untouched.buffer, kW, kH, 0, 0, kW, kH);
    EXPECT_EQ(untouched.countOther(0), 0);
}

TEST(SpriteGradient, RowsOutsideTheBoxKeepTheEndColours) {
    Canvas canvas(0);
    Ref<Vsprite> s = boxSprite(0, 0, 4, 4);
    // The box covers rows 4 to 7, but paint is handed rows 0 to 11, so the ramp position has to be
    // held at its ends. Unheld, row 0 would sit at -0x8000 and give a blue of 240 + 224 = 464,
    // spilling out of its byte.
    s->setFillColor(0xFF0000F0)->setGradientColor(0xFF000010)->setBox(0, 4, 4, 8);
    s->paint(canvas.buffer, kW, kH, 0, 0, 1, kH);
    EXPECT_EQ(canvas.at(0, 0), 0xFF0000F0u);
    EXPECT_EQ(canvas.at(0, 11), 0xFF000010u);
}

TEST(SpritePaint, ChildrenGetTheirPartOfTheRectangleDeepestFirst) {
    Canvas canvas(0);
    Ref<Vsprite> root = make<Vsprite>();
    Ref<Vsprite> far = boxSprite(0, 0, 6, 6, 0xFF0000FF);
    Ref<Vsprite> near = boxSprite(3, 3, 6, 6, 0xFFFF0000);
    Ref<Vsprite> outside = boxSprite(12, 0, 2, 2, 0xFF00FF00);
    // The depth has to be set before addChild, which picks the place in the list as the sprite
    // arrives.
    far->setDepth(toFixed(2));
    root->addChild(near);
    root->addChild(far);  // deeper: goes first
    root->addChild(outside);
    // Layout turns positions into boxes, and paint cuts the rectangle against those boxes, so it
    // has to run first.
    root->updateLayout(0, 0, kOne);
    root->paint(canvas.buffer, kW, kH, 0, 0, 10, 10);
    EXPECT_EQ(canvas.at(0, 0), 0xFF0000FFu);
    EXPECT_EQ(canvas.at(4, 4), 0xFFFF0000u);  // the nearer sprite is drawn over the farther
    EXPECT_EQ(canvas.at(8, 8), 0xFFFF0000u);
    EXPECT_EQ(canvas.at(12, 0), 0u) << "a child outside the rectangle is not painted";
    // The two 6 x 6 squares overlap in columns and rows 3 to 5, and those 9 words are counted
    // once.
    EXPECT_EQ(canvas.countOther(0), 36 + 36 - 9);
    // Parent and child hold counted links to each other, so the tree would outlive the test if it
    // were not taken apart.
    dismantle(root);
}

TEST(SpritePaint, AGroupNodeChildGetsTheWholeRectangle) {
    Canvas canvas(0);
    Ref<Vsprite> root = make<Vsprite>();
    Ref<Vsprite> group = make<Vsprite>();  // width 0
    group->setFillColor(0xFF445566);
    Ref<Vsprite> inGroup = boxSprite(1, 1, 2, 2, 0xFF000001);
    root->appendChild(group);
    group->appendChild(inGroup);
    root->updateLayout(0, 0, kOne);
    // The group has no width, so cutting the rectangle to its box would leave nothing to paint. It
    // gets all 8 x 8 words instead, and its fill covers them before its child is drawn.
    root->paint(canvas.buffer, kW, kH, 0, 0, 8, 8);
    EXPECT_EQ(canvas.at(7, 7), 0xFF445566u);
    EXPECT_EQ(canvas.at(1, 1), 0xFF000001u);
    EXPECT_EQ(canvas.at(8, 0), 0u);
    dismantle(root);
}

TEST(SpritePaint, PicturesAreDrawnThroughTheLibraryAtTheirBoxInsteadOfTheFill) {
    Ref<FakeLibrary> library = make<FakeLibrary>();
    Ref<Vpicture> picture = library->addPicture(4, 2, 2, 1);
    for (int32_t i = 0; i < 8; ++i) picture->pixels[i] = int32_t(0xFF000000u + 0x10 * (i + 1));
    Canvas canvas(0xFFFFFFFF);
    Ref<Vsprite> root = make<Vsprite>();
    Ref<Vsprite> s = make<Vsprite>();
    s->setImage(library, 0);
    // The anchor (2, 1) is subtracted from the position (6, 4), which puts the corner at (4, 3).
    // Of the depth only the whole part, 3, reaches the draw call and the top byte of each word;
    // the added 0x4000 is dropped. The red fill is there to be noticed if it were painted.
    s->setFillColor(0xFFFF0000)->setPosition(6, 4)->setDepth(toFixed(3) + 0x4000);
    root->appendChild(s);
    root->updateLayout(0, 0, kOne);
    EXPECT_EQ(s->box, (Rect{4, 3, 8, 5}));
    root->paint(canvas.buffer, kW, kH, 0, 0, kW, kH);
    ASSERT_EQ(library->draws.size(), 1u);
    const DrawCall& call = library->draws[0];
    EXPECT_EQ(call.clip, s->box);
    EXPECT_EQ(call.screenX, toFixed(4));
    EXPECT_EQ(call.screenY, toFixed(3));
    EXPECT_EQ(call.scale, kOne);
    EXPECT_EQ(call.depth, 3);
    EXPECT_EQ(call.opacity, kOne);
    for (int32_t i = 0; i < 8; ++i) {
        EXPECT_EQ(canvas.at(4 + i % 4, 3 + i / 4), 0x03000000u + 0x10 * (i + 1));
    }
    EXPECT_EQ(canvas.countOther(0xFFFFFFFF), 8) << "no fill under a picture";
    dismantle(root);
}

// A real library file of two run-coded pictures, read back through the image library.
class SpriteLibraryFile : public ::testing::Test {
  protected:
    void SetUp() override {
        folder_ = makeScratchFolder("scene-test") + "/";
        // The base path comes first, since the file is written and later opened by bare name.
        setBasePath(folder_.c_str());
        // count 2, shared size 0; each record: 'r', width 2, height 1, anchor (1, 0), 4 bytes
        // of two literal colours (pure red 0x7C00, pure blue 0x001F).
        std::vector<uint8_t> file{2, 0};
        for (int i = 0; i < 2; ++i) {
            std::vector<uint8_t> record{114, 2, 1, 1, 0, 4, 0x7C, 0x00, 0x00, 0x1F};
            file.insert(file.end(), record.begin(), record.end());
        }
        ByteArray bytes(int32_t(file.size()));
        for (int32_t i = 0; i < bytes.length(); ++i) bytes[i] = file[i];
        ASSERT_EQ(writeWholeFile("pics.bin", bytes), 1);
        library_ = make<Vilib>(nullptr, lit("pics"), 0);
    }
    void TearDown() override {
        // The library is let go before its file is deleted, and the file goes before the folder,
        // because a folder can be removed only when empty. The base path outlives the fixture, so
        // it must not keep pointing at the scratch folder.
        library_ = nullptr;
        std::remove((folder_ + "pics.bin").c_str());
        std::remove(folder_.c_str());
        setBasePath("");
    }

    std::string folder_;
    Ref<Vilib> library_;
};

TEST_F(SpriteLibraryFile, SpriteShowsItsPictureAndVolunteersItForEviction) {
    ASSERT_EQ(library_->pictureCount(), 2);
    Ref<Vsprite> root = make<Vsprite>();
    Ref<Vsprite> s = make<Vsprite>();
    s->setImage(library_, 1);
    s->setPosition(5, 5);
    EXPECT_EQ(s->width, 2);
    EXPECT_EQ(s->anchorX, 1);
    root->appendChild(s);
    root->updateLayout(0, 0, kOne);
    Canvas canvas(0xFF000000);
    root->paint(canvas.buffer, kW, kH, 0, 0, kW, kH);
    // Anchor 1 shifts the picture left, so its two words land in columns 4 and 5. A full five bit
    // channel, 31, becomes 31 x 8 = 0xF8. The mask leaves out the top byte.
    EXPECT_EQ(canvas.at(4, 5) & 0xFFFFFF, 0xF80000u);
    EXPECT_EQ(canvas.at(5, 5) & 0xFFFFFF, 0x0000F8u);
    EXPECT_EQ(canvas.countOther(0xFF000000), 2);

    // Asking for the pixels makes sure the picture is marked as used before the release. Releasing
    // clears the mark and moves the sweep to this picture's number.
    library_->getPixels(1);
    ASSERT_EQ(library_->getImage(1)->used, 1);
    s->releaseImage();
    EXPECT_EQ(library_->getImage(1)->used, 0);
    EXPECT_EQ(library_->sweepPosition(), 1);
    dismantle(root);
}
