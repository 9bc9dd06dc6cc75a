// The viewport's dirty list: cutting, covering, merging and the limit of 8 rectangles.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scene/viewport.h"
#include "scene_fakes.h"

namespace {

constexpr int32_t kViewW = 240;
constexpr int32_t kViewH = 320;

Ref<Viewport> sizedView() {
    Ref<Viewport> view = make<Viewport>();
    view->setSize(kViewW, kViewH);
    // Sizing a view reports its area as dirty, as the last test shows, so the list is cleared to
    // let each case start empty.
    view->clearDirtyList();
    return view;
}

// Entries from dirtyCount onward are not part of the list and must not be compared.
std::vector<Rect> dirtyList(const Viewport& view) {
    return {view.dirtyRects.begin(), view.dirtyRects.begin() + view.dirtyCount};
}

// Mirrors the merge rule, which differs by axis: x ranges must really overlap, while y ranges may
// just meet. {0, 0, 10, 10} touches {0, 10, 10, 20} but not {10, 0, 20, 10}.
bool touch(const Rect& a, const Rect& b) {
    return std::max(a.x0, b.x0) < std::min(a.x1, b.x1) &&
           std::max(a.y0, b.y0) <= std::min(a.y1, b.y1);
}

// Small deterministic generator, so a failing sequence can be replayed.
struct Lcg {
    uint32_t state;
    int32_t below(int32_t n) {
        // Unsigned arithmetic wraps by definition. The low 8 bits are dropped because they repeat
        // with short periods in such a generator. The result lies in 0 to n - 1, so n must be
        // positive.
        state = state * 1664525u + 1013904223u;
        return int32_t((state >> 8) % uint32_t(n));
    }
};

}  // namespace

TEST(DirtyList, MergeRules) {
    struct Case {
        const char* name;
        std::vector<Rect> added;
        std::vector<Rect> list;
    };
    // The expected lists are compared in order, and a merged rectangle goes to the end. In the
    // case that merges again, {5, 0, 25, 10} bridges the first two entries into {0, 0, 30, 10},
    // which lands behind {50, 50, 60, 60}.
    std::vector<Case> cases{
        {"covered rectangle adds nothing", {{0, 0, 10, 10}, {5, 5, 8, 8}}, {{0, 0, 10, 10}}},
        {"x ranges that only touch stay apart",
         {{0, 0, 10, 10}, {10, 0, 20, 10}},
         {{0, 0, 10, 10}, {10, 0, 20, 10}}},
        {"y ranges that touch merge", {{0, 0, 10, 10}, {0, 10, 10, 20}}, {{0, 0, 10, 20}}},
        {"y ranges apart stay apart",
         {{0, 0, 10, 10}, {0, 11, 10, 20}},
         {{0, 0, 10, 10}, {0, 11, 10, 20}}},
        {"overlap becomes the bounding box", {{0, 0, 10, 10}, {5, 5, 15, 15}}, {{0, 0, 15, 15}}},
        {"a larger rectangle swallows the entry", {{5, 5, 8, 8}, {0, 0, 10, 10}}, {{0, 0, 10, 10}}},
        {"a merge that grows into another entry merges again",
         {{0, 0, 10, 10}, {20, 0, 30, 10}, {50, 50, 60, 60}, {5, 0, 25, 10}},
         {{50, 50, 60, 60}, {0, 0, 30, 10}}},
        {"cut to the view",
         {{-10, -10, 5, 5}, {230, 310, 400, 400}},
         {{0, 0, 5, 5}, {230, 310, 240, 320}}},
        {"empty and outside rectangles are ignored",
         {{5, 5, 5, 10}, {5, 5, 10, 5}, {9, 9, 3, 3}, {300, 0, 400, 10}, {0, -20, 10, 0}},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ref<Viewport> view = sizedView();
        for (const Rect& r : c.added) view->invalidate(r.x0, r.y0, r.x1, r.y1);
        EXPECT_EQ(dirtyList(*view), c.list);
    }
}

TEST(DirtyList, TheNinthDisjointRectangleIsNotRecorded) {
    Ref<Viewport> view = sizedView();
    // The rectangles are 10 wide with gaps of 10, so none merge. The eighth starts at 7 * 20 =
    // 140; the one at 160 finds the list full.
    for (int32_t i = 0; i < 9; ++i) view->invalidate(i * 20, 0, i * 20 + 10, 10);
    ASSERT_EQ(view->dirtyCount, 8);
    EXPECT_EQ(view->dirtyRects[7], (Rect{140, 0, 150, 10}));
    // A full list still merges what touches an entry.
    view->invalidate(0, 5, 10, 30);
    EXPECT_EQ(view->dirtyCount, 8);
    // {0, 5, 10, 30} joins {0, 0, 10, 10} into {0, 0, 10, 30}. The old entry leaves its place and
    // the union becomes the last one, so the count stays 8.
    EXPECT_EQ(view->dirtyRects[7], (Rect{0, 0, 10, 30}));
}

TEST(DirtyList, RandomSequencesKeepTheInvariants) {
    for (uint32_t seed = 1; seed <= 200; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Lcg random{seed};
        Ref<Viewport> view = sizedView();
        int32_t limit = seed % 4 == 0 ? 40 : kViewW + 40;  // small views crowd the list
        std::vector<Rect> added;
        for (int32_t step = 0; step < 60; ++step) {
            // Corners start at -20, so some rectangles cross the view's edge or miss it.
            Rect r{random.below(limit) - 20, random.below(limit) - 20, 0, 0};
            // A width or height of 0 can come up, which also exercises empty rectangles.
            r.x1 = r.x0 + random.below(40);
            r.y1 = r.y0 + random.below(40);
            int32_t countBefore = view->dirtyCount;
            view->invalidate(r.x0, r.y0, r.x1, r.y1);
            std::vector<Rect> list = dirtyList(*view);
            ASSERT_LE(list.size(), 8u);
            Rect cut = r.intersect(Rect{0, 0, kViewW, kViewH});
            if (!cut.empty()) added.push_back(cut);
            // An empty cut counts as covered, since nothing had to be recorded. For the others,
            // cut was just added, so the pop_back below removes exactly that one.
            bool covered = cut.empty();
            for (const Rect& e : list) covered = covered || e.covers(cut);
            // Only a full list may leave a rectangle out, and then nothing changed.
            if (!covered) {
                ASSERT_EQ(countBefore, 8);
                added.pop_back();
            }
            for (size_t i = 0; i < list.size(); ++i) {
                ASSERT_FALSE(list[i].empty());
                ASSERT_TRUE((Rect{0, 0, kViewW, kViewH}).covers(list[i]));
                // No pair may be left that the merge rule would still join.
                for (size_t j = i + 1; j < list.size(); ++j) ASSERT_FALSE(touch(list[i], list[j]));
            }
            // Every recorded rectangle, merged or not, is still inside one entry.
            for (const Rect& a : added) {
                bool inside = false;
                for (const Rect& e : list) inside = inside || e.covers(a);
                ASSERT_TRUE(inside);
            }
        }
    }
}

TEST(DirtyList, AViewInsideAnotherPassesRectanglesUp) {
    Ref<RecordingSprite> parent = make<RecordingSprite>();
    Ref<Viewport> inner = make<Viewport>();
    parent->appendChild(inner);
    inner->setSize(50, 40);
    inner->invalidate(1, 2, 3, 4);
    EXPECT_EQ(inner->dirtyCount, 0);
    // The first report comes from setSize, which is why the child is appended before it is sized.
    // The inner view keeps no list of its own here.
    EXPECT_EQ(parent->reported, (std::vector<Rect>{{0, 0, 50, 40}, {1, 2, 3, 4}}));
    dismantle(parent);
}
