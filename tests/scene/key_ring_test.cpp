// Held keys, the ring of queued presses and the stylus point, also across two threads.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "scene/viewport.h"

namespace {

std::vector<int32_t> drain(Viewport& view) {
    std::vector<int32_t> keys;
    // Taking keys empties the ring; 0 means that nothing is queued.
    for (int32_t k = view.nextKey(); k != 0; k = view.nextKey()) keys.push_back(k);
    return keys;
}

}  // namespace

TEST(KeyRing, PressesComeOutInOrderAndAFullRingDropsTheRest) {
    Ref<Viewport> view = make<Viewport>();
    EXPECT_EQ(view->nextKey(), 0);
    // Presses 48 to 57, ten keys for a ring that holds nine: 57 is lost and the earlier ones stay.
    for (int32_t k = 1; k <= 10; ++k) view->keyPressed(47 + k);
    EXPECT_EQ(view->queuedKeys(), 9);
    EXPECT_EQ(drain(*view), (std::vector<int32_t>{48, 49, 50, 51, 52, 53, 54, 55, 56}));
    // Around the ring several times, a few keys at a time.
    for (int32_t round = 0; round < 7; ++round) {
        for (int32_t k = 0; k < 4; ++k) view->keyPressed(60 + round + k);
        EXPECT_EQ(drain(*view),
                  (std::vector<int32_t>{60 + round, 61 + round, 62 + round, 63 + round}));
    }
}

TEST(KeyRing, ActionWhileAnArrowIsHeldIsMarkedButNotQueued) {
    struct Case {
        int32_t held;
        bool queued;
    };
    for (const Case& c : std::vector<Case>{{GameKey::kNone, false},
                                           {GameKey::kLeft, false},
                                           {GameKey::kRight, false},
                                           {GameKey::kUp, false},
                                           {GameKey::kDown, false},
                                           {GameKey::kSoftKey2, true},
                                           {'5', true},
                                           {-1, true}}) {
        SCOPED_TRACE(c.held);
        Ref<Viewport> view = make<Viewport>();
        // -1 stands for holding nothing, so the action key is pressed alone.
        if (c.held >= 0) view->keyPressed(c.held);
        // Removes the held key's own press, so that what is drained later can only be the action
        // key.
        drain(*view);
        view->keyPressed(Viewport::kActionKey);
        EXPECT_TRUE(view->isKeyDown(Viewport::kActionKey));
        EXPECT_EQ(drain(*view),
                  c.queued ? std::vector<int32_t>{Viewport::kActionKey} : std::vector<int32_t>{});
    }
    Ref<Viewport> view = make<Viewport>();
    view->keyPressed(GameKey::kRight);
    // The release clears the held mark but leaves the arrow's queued press, so both keys come out
    // below.
    view->keyReleased(GameKey::kRight);
    view->keyPressed(GameKey::kAction);
    EXPECT_EQ(drain(*view), (std::vector<int32_t>{GameKey::kRight, GameKey::kAction}))
        << "a released arrow no longer blocks";
}

TEST(KeyRing, HeldMarksCoverKeysUpToFiftySeven) {
    Ref<Viewport> view = make<Viewport>();
    // Nine keys fill the ring exactly; one more would be dropped and spoil the drained list. 200
    // comes out as 200 - 256 = -56.
    for (int32_t key : {1, 31, 32, 57, 58, 100, 127, 200, -3}) view->keyPressed(key);
    EXPECT_TRUE(view->isKeyDown(1));
    EXPECT_TRUE(view->isKeyDown(31));
    EXPECT_TRUE(view->isKeyDown(32));
    EXPECT_TRUE(view->isKeyDown(57));
    // Looks at the neighbours of the held keys, and at values far out of range, which must read as
    // not held.
    for (int32_t key : {0, 2, 30, 33, 56, 58, 100, 127, 200, -3, 1000, -1000}) {
        EXPECT_FALSE(view->isKeyDown(key)) << key;
    }
    // Keys above 57 are queued, as signed bytes.
    EXPECT_EQ(drain(*view), (std::vector<int32_t>{1, 31, 32, 57, 58, 100, 127, -56, -3}));
    view->keyReleased(32);
    view->keyReleased(100);
    view->keyReleased(-7);
    EXPECT_FALSE(view->isKeyDown(32));
    EXPECT_TRUE(view->isKeyDown(31));
    // The call is true when the event is the wanted key or when the wanted key is held; 9 is not
    // held here.
    EXPECT_TRUE(view->isKey(9, 31)) << "held";
    EXPECT_TRUE(view->isKey(9, 9)) << "the event itself";
    EXPECT_FALSE(view->isKey(9, 32));
    EXPECT_EQ(view->nextKey(), 0) << "a release queues nothing";
}

TEST(KeyRing, StylusPointIsTakenAndResetInOneStep) {
    Ref<Viewport> view = make<Viewport>();
    EXPECT_EQ(view->stylus(), (StylusPoint{0, 0}));
    view->setStylus(150, 100);
    EXPECT_EQ(view->stylus(), (StylusPoint{150, 100}));
    EXPECT_EQ(view->takeStylus(), (StylusPoint{150, 100}));
    EXPECT_EQ(view->stylus(), (StylusPoint{0, 0}));
    // A negative and a value above 65535 must both survive, so 16 bits per coordinate would not be
    // enough.
    view->setStylus(-4, 70000);
    EXPECT_EQ(view->takeStylus(), (StylusPoint{-4, 70000}));
    view->setStylus(1, 2);
    view->clearStylus();
    EXPECT_EQ(view->stylus(), (StylusPoint{0, 0}));
}

// The window thread presses and releases while the game thread takes keys: every press arrives
// once and in order when the writer waits for room, and the stylus point set before a press is
// seen with it. Run under ThreadSanitizer this also shows the exchange is race-free.
TEST(KeyRing, WindowThreadAndGameThreadNeverWaitForEachOther) {
    Ref<Viewport> view = make<Viewport>();
    constexpr int32_t kPresses = 20000;
    std::atomic<bool> done{false};
    std::thread window([&] {
        for (int32_t i = 0; i < kPresses; ++i) {
            while (view->queuedKeys() == Viewport::kRingSize - 1) std::this_thread::yield();
            // Keys run from 6 to 105, so they are never 0, which means an empty ring, nor 3, which
            // the reader skips.
            int32_t key = 6 + i % 100;
            // The point is set before the press, so a reader that has the key finds x of at least
            // 6. It may already see a later point, so it only checks that the point is not {0, 0}.
            view->setStylus(key, i);
            view->keyPressed(key);
            // The wait above made room for one key. This press may find the ring full and be
            // dropped, so the reader does not count it.
            view->keyPressed(3);
            view->keyReleased(3);
            view->keyReleased(key);
            while (view->queuedKeys() == Viewport::kRingSize - 1) std::this_thread::yield();
        }
        done = true;
    });
    std::vector<int32_t> received;
    // done is read before the queue: once it is true, the last press has been made, and the second
    // test picks up what remains. In the other order the loop could see an empty ring, miss a
    // press made just after, and stop.
    while (!done || view->queuedKeys() > 0) {
        int32_t key = view->nextKey();
        if (key == 0) {
            std::this_thread::yield();
            continue;
        }
        static_cast<void>(view->isKeyDown(3));  // read while the window thread writes it
        if (key != 3) {
            received.push_back(key);
            EXPECT_NE(view->stylus(), (StylusPoint{0, 0}));
        }
    }
    // Joined before the assertions, because a failed ASSERT returns at once and destroying a
    // running std::thread ends the process.
    window.join();
    ASSERT_EQ(int32_t(received.size()), kPresses);
    for (int32_t i = 0; i < kPresses; ++i) ASSERT_EQ(received[i], 6 + i % 100) << i;
}
