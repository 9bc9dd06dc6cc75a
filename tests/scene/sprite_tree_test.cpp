// The child list: depth order, appending, removal and what the links keep alive.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scene/sprite.h"
#include "scene_fakes.h"

namespace {

// Follows the sibling links from the first child, so the result is in painting order. The pointers
// are raw and hold nothing: the list is good only while the tree stands.
std::vector<Vsprite*> children(const Ref<Vsprite>& parent) {
    std::vector<Vsprite*> list;
    for (Vsprite* c = parent->firstChild.get(); c; c = c->nextSibling.get()) list.push_back(c);
    return list;
}

Ref<Vsprite> withDepth(Fixed depth) {
    Ref<Vsprite> s = make<Vsprite>();
    s->setDepth(depth);
    return s;
}

}  // namespace

TEST(SpriteTree, AddChildKeepsDeeperFirstAndEqualDepthsInArrivalOrder) {
    Ref<Vsprite> parent = make<Vsprite>();
    Ref<Vsprite> five = withDepth(toFixed(5)), three = withDepth(toFixed(3));
    Ref<Vsprite> fiveAgain = withDepth(toFixed(5)), seven = withDepth(toFixed(7));
    // The list grows as 5, then 5 3, then 5 5 3, then 7 5 5 3. A newcomer goes behind those of
    // equal depth, so sprites at one depth are painted in the order they were added.
    for (const Ref<Vsprite>& s : {five, three, fiveAgain, seven}) parent->addChild(s);
    EXPECT_EQ(children(parent),
              (std::vector<Vsprite*>{seven.get(), five.get(), fiveAgain.get(), three.get()}));
    for (Vsprite* c : children(parent)) EXPECT_EQ(c->parent.get(), parent.get());
    dismantle(parent);
}

TEST(SpriteTree, AddChildIgnoresSpritesThatAlreadyHaveAParentAndCycles) {
    Ref<Vsprite> a = make<Vsprite>(), b = make<Vsprite>(), child = make<Vsprite>();
    a->addChild(child);
    // The child already belongs to a, and addChild does not move it: the first parent keeps it.
    b->addChild(child);
    EXPECT_EQ(b->firstChild, nullptr);
    EXPECT_EQ(child->parent.get(), a.get());
    // Accepting an ancestor would close the links into a ring, and a walk down the tree would
    // never end.
    child->addChild(a);      // an ancestor
    child->addChild(child);  // itself
    // Being refused here is due to the cycle alone, since a has no parent and appendChild would
    // otherwise take it.
    child->appendChild(a);
    EXPECT_EQ(child->firstChild, nullptr);
    a->addChild(nullptr);
    a->appendChild(nullptr);
    EXPECT_EQ(children(a), std::vector<Vsprite*>{child.get()});
    dismantle(a);
}

TEST(SpriteTree, AppendChildIgnoresDepthAndMovesASpriteOutOfItsOldList) {
    Ref<Vsprite> parent = make<Vsprite>(), other = make<Vsprite>();
    Ref<Vsprite> shallow = withDepth(0), deep = withDepth(toFixed(9)), moved = make<Vsprite>();
    Ref<Vsprite> stays = make<Vsprite>();
    parent->appendChild(shallow);
    parent->appendChild(deep);
    other->appendChild(moved);
    other->appendChild(stays);
    // Unlike addChild, appendChild takes a sprite that has a parent. It must unlink it from the
    // old list first: a leftover sibling link would pull "stays" into the new list as well.
    parent->appendChild(moved);
    EXPECT_EQ(children(parent), (std::vector<Vsprite*>{shallow.get(), deep.get(), moved.get()}));
    EXPECT_EQ(children(other), std::vector<Vsprite*>{stays.get()});
    EXPECT_EQ(moved->parent.get(), parent.get());
    EXPECT_EQ(moved->nextSibling, nullptr);
    dismantle(parent);
    dismantle(other);
}

TEST(SpriteTree, RemoveChildRelinksTheListWhereverTheChildStands) {
    // The three rounds take out the head, the middle and the tail. The head is the special case,
    // because the parent's own firstChild has to change rather than a sibling's link.
    for (int removed = 0; removed < 3; ++removed) {
        SCOPED_TRACE("removing child " + std::to_string(removed));
        Ref<Vsprite> parent = make<Vsprite>();
        std::vector<Ref<Vsprite>> kids{make<Vsprite>(), make<Vsprite>(), make<Vsprite>()};
        for (auto& k : kids) parent->appendChild(k);
        // The vector still holds a count on the removed sprite, so its cleared links can be
        // inspected afterwards.
        parent->removeChild(kids[removed]);
        std::vector<Vsprite*> expected;
        for (int i = 0; i < 3; ++i)
            if (i != removed) expected.push_back(kids[i].get());
        EXPECT_EQ(children(parent), expected);
        EXPECT_EQ(kids[removed]->parent, nullptr);
        EXPECT_EQ(kids[removed]->nextSibling, nullptr);
        EXPECT_FALSE(kids[removed]->hasParent());
        dismantle(parent);
    }
}

TEST(SpriteTree, RemoveChildReportsTheAreaOfTheWholeSubtree) {
    Ref<RecordingSprite> root = make<RecordingSprite>();
    Ref<Vsprite> child = make<Vsprite>(), grandchild = make<Vsprite>();
    child->setBox(0, 0, 10, 10);
    grandchild->setBox(20, 20, 30, 40);
    root->appendChild(child);
    child->appendChild(grandchild);
    // Layout compares this key to tell whether a sprite has changed. Removal has to disturb it
    // throughout the subtree, or a sprite put back at its old place would look unchanged and not
    // be repainted.
    int32_t keyBefore = grandchild->lastStateKey;
    root->removeChild(child);
    EXPECT_EQ(root->reported, (std::vector<Rect>{{0, 0, 10, 10}, {20, 20, 30, 40}}));
    EXPECT_EQ(grandchild->lastStateKey, keyBefore + 1);  // repainted at its next layout
    // The child has left the root, so only its link with the grandchild is still to be undone.
    dismantle(child);
}

TEST(SpriteTree, RemoveChildOfASpriteElsewhereOnlyInvalidatesIt) {
    Ref<RecordingSprite> owner = make<RecordingSprite>();
    Ref<Vsprite> stranger = make<Vsprite>(), child = make<Vsprite>();
    child->setBox(1, 2, 3, 4);
    owner->appendChild(child);
    // The stranger is not the parent, so no links change. The area is still reported, and it
    // travels up the child's real parent chain to the owner.
    stranger->removeChild(child);
    EXPECT_EQ(child->parent.get(), owner.get());
    EXPECT_EQ(owner->reported, (std::vector<Rect>{{1, 2, 3, 4}}));
    stranger->removeChild(nullptr);
    dismantle(owner);
}

TEST(SpriteTree, RemovingTheLinksFreesTheSubtreeAndRemoveFromParentSurvivesTheLastCount) {
    int32_t destroyed = 0;
    {
        Ref<Vsprite> root = make<CountedSprite>(&destroyed);
        Ref<Vsprite> panel = make<CountedSprite>(&destroyed);
        root->appendChild(panel);
        // No local variable keeps these three, so the panel's list is their last holder and
        // dropping it destroys them at once.
        for (int i = 0; i < 3; ++i) panel->appendChild(make<CountedSprite>(&destroyed));
        panel->removeAllChildren();
        EXPECT_EQ(destroyed, 3);
        EXPECT_EQ(panel->firstChild, nullptr);
        // The root's only other holder goes; the child's parent link is then its last count.
        Vsprite* child = panel.get();
        // The root survives this line because the panel's parent link still counts it, hence the
        // unchanged total of 3.
        root = nullptr;
        EXPECT_EQ(destroyed, 3);
        // Clearing the parent link destroys the root in the middle of this call, so the code must
        // not touch the parent afterwards. The panel itself lives on through the local reference
        // until the block ends, which brings the total to 5.
        child->removeFromParent();
        EXPECT_EQ(destroyed, 4);
        EXPECT_FALSE(panel->hasParent());
    }
    EXPECT_EQ(destroyed, 5);
}

TEST(SpriteTree, DescribeNamesTheImage) {
    Ref<Vsprite> s = make<Vsprite>();
    s->imageNumber = 12;
    EXPECT_STREQ(s->describe()->text(), "Sprite image 12");
}

TEST(SpriteTree, SettersReturnTheSpriteAndGettersAnswer) {
    Ref<Vsprite> s = make<Vsprite>();
    EXPECT_EQ(s->getOpacity(), kOne);
    EXPECT_EQ(s->getScale(), kOne);
    // The default limits span every positive 32 bit scale.
    EXPECT_EQ(s->minScale, 1);
    EXPECT_EQ(s->maxScale, 0x7FFFFFFF);
    // The fractions are chosen to cancel: x is 0x18000 + 0x8000 = 0x20000 and y is -0x8000 +
    // 0x8000 = 0. The moves must therefore add to the stored values, not replace them.
    s->setSize(7, 9)->setTag(42)->setPositionFixed(0x18000, -0x8000)->setWorldPosition(1, 2, 3);
    s->moveWorldPosition(10, 20, 30);
    s->moveBy(0x8000, 0x8000);
    EXPECT_EQ(s->getWidth(), 7);
    EXPECT_EQ(s->getHeight(), 9);
    EXPECT_EQ(s->getTag(), 42);
    EXPECT_EQ(s->getX(), 0x20000);
    EXPECT_EQ(s->getY(), 0);
    EXPECT_EQ(s->getWorldX(), 11);
    EXPECT_EQ(s->getWorldY(), 22);
    EXPECT_EQ(s->getWorldZ(), 33);
}
