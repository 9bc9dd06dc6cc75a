// Layout helpers, the layout pass with its state key, screen boxes and hit testing.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "scene/sprite.h"
#include "scene_fakes.h"

namespace {

// The margin is shared by all sprites, so it is put back even when a test returns early. The old
// value is read in the initializer, before the body replaces it.
class MarginScope {
  public:
    explicit MarginScope(int32_t margin) : old_(layoutMargin()) { setLayoutMargin(margin); }
    ~MarginScope() { setLayoutMargin(old_); }

  private:
    int32_t old_;
};

// A root that records reports, with one sized child already laid out once.
struct LaidOut {
    // The member initializers below run before this body, so root and child already exist.
    // Afterwards the child has the box {5, 5, 15, 15}, and the report list is empty, so a test
    // sees just what its own change causes.
    LaidOut() {
        root->appendChild(child);
        child->setSize(10, 10)->setPosition(5, 5);
        root->updateLayout(0, 0, kOne);
        root->reported.clear();
    }
    // Parent and child refer to each other, so the links must be cut for the sprites to be freed.
    ~LaidOut() { dismantle(root); }
    Ref<RecordingSprite> root = make<RecordingSprite>();
    Ref<Vsprite> child = make<Vsprite>();
};

}  // namespace

TEST(SpriteLayoutHelpers, AddBelowStacksChildrenAndGrowsTheParent) {
    MarginScope margin(2);
    Ref<Vsprite> panel = make<Vsprite>();
    Ref<Vsprite> a = boxSprite(0, 0, 30, 20), b = boxSprite(0, 0, 44, 30);
    panel->addBelow(a);
    panel->addBelow(b);
    EXPECT_EQ(a->getX(), toFixed(2));
    EXPECT_EQ(a->getY(), 0);
    EXPECT_EQ(b->getX(), toFixed(2));
    EXPECT_EQ(b->getY(), toFixed(20));
    EXPECT_EQ(panel->height, 50);
    // The widest child plus a margin on both sides: 44 + 2 + 2 = 48. The height is the plain sum,
    // 20 + 30.
    EXPECT_EQ(panel->width, 48);
    dismantle(panel);
}

TEST(SpriteLayoutHelpers, CentringHelpers) {
    MarginScope margin(2);
    Ref<Vsprite> panel = make<Vsprite>();
    panel->setSize(100, 0);
    Ref<Vsprite> below = boxSprite(0, 0, 31, 10);
    panel->addBelowCentred(below);
    // Fixed values have 15 fraction bits, so shifting by 14 instead of 15 halves the 69 spare
    // pixels: 34.5.
    EXPECT_EQ(below->getX(), (100 - 31) << 14);  // half a pixel kept
    EXPECT_EQ(below->getY(), 0);
    EXPECT_EQ(panel->height, 10);

    Ref<Vsprite> box = make<Vsprite>();
    box->setSize(100, 50);
    Ref<Vsprite> centred = boxSprite(0, 0, 40, 21);
    box->addCentred(centred);
    EXPECT_EQ(centred->getX(), toFixed(30));
    // (50 - 21) / 2 is 14.5, cut to 14; unlike addBelowCentred, this helper places on whole
    // pixels.
    EXPECT_EQ(centred->getY(), toFixed(14));
    dismantle(panel);
    dismantle(box);
}

TEST(SpriteLayoutHelpers, CentreInBottomAlignsTallSprites) {
    struct Case {
        int32_t w, h;
        Rect area;
        int32_t x, y;
    };
    // A sprite taller than the area is set on its lower edge: 50 - 80 = -30. Otherwise it is
    // centred and the half pixel dropped: 20 + (21 - 10) / 2 gives 25. At equal height both rules
    // give 0.
    for (const Case& c : std::vector<Case>{{40, 80, {0, 0, 100, 50}, 30, -30},
                                           {40, 20, {0, 0, 100, 50}, 30, 15},
                                           {10, 10, {20, 30, 41, 51}, 25, 35},
                                           {40, 50, {0, 0, 100, 50}, 30, 0}}) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        Ref<Vsprite> s = boxSprite(0, 0, c.w, c.h);
        s->centreIn(c.area.x0, c.area.y0, c.area.x1, c.area.y1);
        EXPECT_EQ(s->getX(), toFixed(c.x));
        EXPECT_EQ(s->getY(), toFixed(c.y));
    }
}

TEST(SpriteLayoutHelpers, TextHelpersUseTheInstalledMakerAndAddNothingWithoutOne) {
    MarginScope margin(0);
    Ref<Vsprite> panel = make<Vsprite>();
    setTextSpriteMaker(nullptr);
    // Without a maker the helper returns null and leaves the panel without children.
    EXPECT_EQ(panel->addTextBelow(lit("Hole")), nullptr);
    EXPECT_EQ(panel->firstChild, nullptr);

    // Static because the lambda below captures nothing and could not use a local variable.
    static std::vector<int32_t> fields;
    setTextSpriteMaker([](Ref<String> text, int32_t fieldWidth) -> Ref<Vsprite> {
        fields.push_back(fieldWidth);
        Ref<Vsprite> s = make<Vsprite>();
        // Each character and each unit of field width counts 6 pixels: "ab" with a field of 3 is
        // 12 + 18 = 30 wide. Plain text arrives with -1, which adds nothing.
        s->setSize(text->length() * 6 + (fieldWidth > 0 ? fieldWidth * 6 : 0), 10);
        return s;
    });
    panel->setSize(60, 0);
    Ref<Vsprite> a = panel->addTextBelow(lit("ab"));
    Ref<Vsprite> b = panel->addFieldBelow(lit("ab"), 3);
    Ref<Vsprite> c = panel->addTextBelowCentred(lit("abcd"));
    Ref<Vsprite> d = panel->addFieldBelowCentred(lit("a"), 1);
    // The maker is shared by all sprites, so it is removed before the checks.
    setTextSpriteMaker(nullptr);
    EXPECT_EQ(fields, (std::vector<int32_t>{-1, 3, -1, 1}));
    EXPECT_EQ(a->getY(), 0);
    EXPECT_EQ(b->getY(), toFixed(10));
    EXPECT_EQ(b->width, 30);
    // "abcd" is 24 wide, which leaves (60 - 24) / 2 = 18 on each side.
    EXPECT_EQ(c->getX(), (60 - 24) << 14);
    EXPECT_EQ(d->getX(), (60 - 12) << 14);
    EXPECT_EQ(panel->height, 40);
    dismantle(panel);
}

TEST(SpriteImage, SetImageTakesSizeAndAnchorOnlyWhenThePictureChanges) {
    Ref<FakeLibrary> library = make<FakeLibrary>();
    library->addPicture(8, 6, 4, 5);
    library->addPicture(3, 2, 1, 1);
    Ref<Vsprite> s = make<Vsprite>();
    s->setImage(library, 0);
    EXPECT_EQ(s->width, 8);
    EXPECT_EQ(s->height, 6);
    EXPECT_EQ(s->anchorX, 4);
    EXPECT_EQ(s->anchorY, 5);
    // Differs from what picture 0 supplies, so the next call would show if it took size and anchor
    // again.
    s->setSize(50, 60)->setAnchor(0, 0);
    s->setImage(library, 0);  // the same picture again: what was set in between stays
    EXPECT_EQ(s->width, 50);
    EXPECT_EQ(s->anchorX, 0);
    // Changes the number within the same library, which takes the new picture's size and anchor,
    // replacing those set by hand.
    s->setFrame(1);
    EXPECT_EQ(s->getFrame(), 1);
    EXPECT_EQ(s->width, 3);
    EXPECT_EQ(s->anchorY, 1);
    s->setImage(nullptr, 7);  // no library: number only
    EXPECT_EQ(s->getFrame(), 7);
    EXPECT_EQ(s->width, 3);
}

TEST(SpriteLayout, UnchangedSpriteReportsNothingAndAMovedOneItsOldAndNewBox) {
    LaidOut t;
    t.root->updateLayout(0, 0, kOne);
    EXPECT_TRUE(t.root->reported.empty());
    t.child->moveBy(kOne, 0);
    t.root->updateLayout(0, 0, kOne);
    // The old box is reported so that the place the sprite left is painted again, then the new
    // one.
    EXPECT_EQ(t.root->reported, (std::vector<Rect>{{5, 5, 15, 15}, {6, 5, 16, 15}}));
}

TEST(SpriteLayout, EveryStateKeyInputRepaintsAndOtherFieldsNeedInvalidateTree) {
    struct Case {
        const char* change;
        std::function<void(Vsprite&)> apply;
        // True when the layout pass alone notices the change. For the others a caller must use
        // invalidateTree() to get a repaint.
        bool repaints;
    };
    // The x and y cases move by a single fixed-point unit, 1/32768 of a pixel, and even that must
    // count as a change.
    std::vector<Case> cases{
        {"width", [](Vsprite& s) { s.setSize(11, 10); }, true},
        {"height", [](Vsprite& s) { s.setSize(10, 11); }, true},
        {"image number", [](Vsprite& s) { s.imageNumber = 3; }, true},
        {"fill colour", [](Vsprite& s) { s.setFillColor(0xFF00FF00); }, true},
        {"opacity", [](Vsprite& s) { s.setOpacity(0x4000); }, true},
        {"x", [](Vsprite& s) { s.moveBy(1, 0); }, true},
        {"y", [](Vsprite& s) { s.moveBy(0, 1); }, true},
        {"scale", [](Vsprite& s) { s.setScale(0x9000); }, true},
        {"gradient", [](Vsprite& s) { s.setGradientColor(0xFF0000FF); }, false},
        {"depth", [](Vsprite& s) { s.setDepth(toFixed(4)); }, false},
        {"anchor", [](Vsprite& s) { s.setAnchor(2, 2); }, false},
        {"tag", [](Vsprite& s) { s.setTag(9); }, false},
        {"invalidateTree", [](Vsprite& s) { s.invalidateTree(); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        LaidOut t;
        c.apply(*t.child);
        t.root->reported.clear();  // invalidateTree reports at once; count only the layout pass
        t.root->updateLayout(0, 0, kOne);
        // Two reports, the old and the new box, are expected even where the change leaves the box
        // as it was, as with a fill colour.
        EXPECT_EQ(t.root->reported.size(), c.repaints ? 2u : 0u);
        t.root->reported.clear();
        // The first pass must have stored the new state, or an unchanged sprite would repaint on
        // each pass.
        t.root->updateLayout(0, 0, kOne);
        EXPECT_TRUE(t.root->reported.empty()) << "repaints only once";
    }
}

TEST(SpriteLayout, ParentScaleAndPositionComposeIntoTheChild) {
    Ref<RecordingSprite> root = make<RecordingSprite>();
    Ref<Vsprite> group = make<Vsprite>();  // width 0: a group node, never boxed itself
    Ref<Vsprite> child = boxSprite(10, 20, 8, 4);
    root->appendChild(group);
    group->appendChild(child);
    group->setPosition(100, 50)->setScale(2 * kOne);
    root->updateLayout(0, 0, kOne);
    EXPECT_EQ(group->box, Rect{});
    EXPECT_EQ(child->effectiveScale, 2 * kOne);
    // The parent's scale applies to the child's offset and size: x is 100 + 2 * 10 = 120, y is 50
    // + 2 * 20 = 90, and 8 by 4 becomes 16 by 8.
    EXPECT_EQ(child->box, (Rect{120, 90, 136, 98}));
    dismantle(root);
}

TEST(SpriteLayout, ComputeBoxCases) {
    struct Case {
        const char* name;
        Fixed x, y, scale;
        int32_t anchor;
        bool snap, shadow;
        Fixed minScale, maxScale;
        Rect box;
        Fixed originX;
        Fixed effective;
    };
    // The largest value, used with a minimum of 1 where a case should not be clamped.
    const Fixed big = 0x7FFFFFFF;
    // The sprite is 20 by 10. At scale 1.5 the anchor of 10 moves the origin to 100 - 15 = 85, and
    // the box is 30 by 15. A position of 10.5 starts the box at 11 while originX keeps the
    // fraction; with snapping, 10.75 becomes 10 for both. The shadow case is 20 high once scaled,
    // so its box starts 10 further left, at 40, while originX stays 50.
    std::vector<Case> cases{
        {"plain",
         toFixed(10),
         toFixed(20),
         kOne,
         0,
         false,
         false,
         1,
         big,
         {10, 20, 30, 30},
         toFixed(10),
         kOne},
        {"scale 1.5 about the anchor",
         toFixed(100),
         toFixed(100),
         0xC000,
         10,
         false,
         false,
         1,
         big,
         {85, 85, 115, 100},
         toFixed(85),
         0xC000},
        {"fraction rounds the box up",
         0x54000,
         0,
         kOne,
         0,
         false,
         false,
         1,
         big,
         {11, 0, 31, 10},
         0x54000,
         kOne},
        {"snap cuts 10.75 to 10",
         0x56000,
         0x56000,
         kOne,
         0,
         true,
         false,
         1,
         big,
         {10, 10, 30, 20},
         toFixed(10),
         kOne},
        {"clamped up to the minimum",
         0,
         0,
         0x1000,
         0,
         false,
         false,
         0x4000,
         big,
         {0, 0, 10, 5},
         0,
         0x4000},
        {"clamped down to the maximum",
         0,
         0,
         4 * kOne,
         0,
         false,
         false,
         1,
         2 * kOne,
         {0, 0, 40, 20},
         0,
         2 * kOne},
        {"shadow widens left by half the height",
         toFixed(50),
         0,
         2 * kOne,
         0,
         false,
         true,
         1,
         big,
         {40, 0, 90, 20},
         toFixed(50),
         2 * kOne},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ref<Vsprite> s = boxSprite(0, 0, 20, 10);
        // One anchor value serves both axes.
        s->setAnchor(c.anchor, c.anchor)->setMinScale(c.minScale)->setMaxScale(c.maxScale);
        s->snapFlag = c.snap;
        s->shadowFlag = c.shadow;
        EXPECT_EQ(s->computeBox(c.x, c.y, c.scale), c.shadow);
        EXPECT_EQ(s->box, c.box);
        EXPECT_EQ(s->originX, c.originX);
        EXPECT_EQ(s->effectiveScale, c.effective);
    }
}

TEST(SpriteHitTest, EdgesShadowAndChildren) {
    Ref<Vsprite> group = make<Vsprite>();
    Ref<Vsprite> a = make<Vsprite>(), shadowed = make<Vsprite>();
    // Boxes are set directly, so hit testing is checked without a layout pass.
    a->setBox(10, 10, 20, 20);
    shadowed->setBox(100, 0, 140, 40);  // box includes 20 pixels of shadow on the left
    shadowed->shadowFlag = true;
    group->appendChild(a);
    group->appendChild(shadowed);
    struct Case {
        int32_t x, y;
        bool hit;
    };
    // Left and top edges belong to a box, right and bottom edges do not. The shadow is half the
    // height, 40 / 2 = 20, so the second sprite can be hit from x 120 on and 110 misses. The group
    // has no area of its own and is hit through its children.
    for (const Case& c : std::vector<Case>{{10, 10, true},
                                           {19, 19, true},
                                           {20, 15, false},
                                           {15, 20, false},
                                           {9, 15, false},
                                           {110, 5, false},
                                           {120, 5, true},
                                           {139, 39, true},
                                           {140, 39, false},
                                           {0, 0, false}}) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        EXPECT_EQ(group->hitTest(c.x, c.y), c.hit);
    }
    dismantle(group);
}
