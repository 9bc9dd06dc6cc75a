/*
 * Checks how objects and arrays are counted, shared and destroyed, and how the allocator reacts
 * when the heap refuses. Tracked objects write their id to the vector behind gLog as they die, and
 * tests compare that log with the expected order. The allocator tests install process-wide hooks
 * steered by two counters, so they reset the counters before each call and remove the hooks at the
 * end.
 */
#include "runtime/object.h"

#include <gtest/gtest.h>

#include <vector>

#include "runtime/array.h"
#include "runtime/v.h"

namespace {
std::vector<int>* gLog = nullptr;

class Tracked : public Object {
  public:
    explicit Tracked(int id) : id(id) {}
    ~Tracked() override {
        if (gLog) gLog->push_back(id);
    }
    int id;
};

class Holder : public Object {
  public:
    // Members die in reverse order of declaration, so second is released first; swapping these two
    // would turn the expected log {2, 1} into {1, 2}.
    Ref<Tracked> first;
    Ref<Tracked> second;
};

// Deaths after this scope ends go unrecorded. Scopes must not nest, because the inner one sets
// gLog to null on leaving.
struct LogScope {
    std::vector<int> log;
    LogScope() { gLog = &log; }
    ~LogScope() { gLog = nullptr; }
};
}  // namespace

TEST(Ref, SelfAssignmentKeepsObjectAndCount) {
    Ref<Tracked> a = make<Tracked>(1);
    EXPECT_EQ(a->referenceCount(), 1);
    Ref<Tracked>& alias = a;
    // If the old target were released before the new one is retained, the count would pass through
    // 0 and destroy the object.
    a = alias;
    EXPECT_EQ(a->referenceCount(), 1);
    a = a.get();
    EXPECT_EQ(a->referenceCount(), 1);
    Ref<Tracked> b = a;
    EXPECT_EQ(a->referenceCount(), 2);
}

TEST(Ref, LastReleaseDestroysGroupMembersInReverseOrder) {
    LogScope scope;
    {
        Ref<Holder> holder = make<Holder>();
        holder->first = make<Tracked>(1);
        holder->second = make<Tracked>(2);
    }
    EXPECT_EQ(scope.log, (std::vector<int>{2, 1}));
}

TEST(Ref, FreshObjectHasCountZeroUntilAdopted) {
    Tracked* raw = new Tracked(3);
    EXPECT_EQ(raw->referenceCount(), 0);
    Ref<Tracked> adopted(raw);
    EXPECT_EQ(raw->referenceCount(), 1);
}

TEST(Array, EmptyHandleHasNoStorage) {
    IntArray empty(0);
    EXPECT_EQ(empty.length(), 0);
    EXPECT_EQ(empty.data(), nullptr);
    EXPECT_EQ(empty.shareCount(), 0);
    IntArray copy = empty;
    EXPECT_EQ(copy.shareCount(), 0);
    IntArray negative(-5);
    EXPECT_TRUE(negative.empty());
}

TEST(Array, CopiesShareStorageAndZeroFill) {
    IntArray a(4);
    ASSERT_EQ(a.length(), 4);
    for (int32_t v : a) EXPECT_EQ(v, 0);
    IntArray b = a;
    EXPECT_EQ(a.shareCount(), 2);
    b[2] = 7;
    EXPECT_EQ(a[2], 7);
    b = IntArray();
    EXPECT_EQ(a.shareCount(), 1);
}

TEST(Array, DroppingLastRefArrayReleasesEachElementOnce) {
    LogScope scope;
    Ref<Tracked> kept = make<Tracked>(9);
    {
        Array<Ref<Tracked>> list(3);
        list[0] = make<Tracked>(1);
        list[1] = kept;
        list[2] = make<Tracked>(2);
        Array<Ref<Tracked>> copy = list;
        // The two array handles share one storage, so the holders are kept and list[1], not three.
        EXPECT_EQ(kept->referenceCount(), 2);
    }
    EXPECT_EQ(scope.log, (std::vector<int>{1, 2}));
    EXPECT_EQ(kept->referenceCount(), 1);
}

namespace {
int gFreeCalls = 0;
int gRefusalsLeft = 0;
// Refusing does not use up a refusal; freeOne does the counting down.
bool refuseSome(int64_t) {
    return gRefusalsLeft > 0;
}
int32_t freeOne(int32_t) {
    ++gFreeCalls;
    --gRefusalsLeft;
    return 1;
}
int32_t freeNothing(int32_t) {
    ++gFreeCalls;
    return 0;
}
}  // namespace

TEST(Allocate, RetriesWhileLowMemoryHandlerFreesEnough) {
    gFreeCalls = 0;
    // The counter goes 3, 2, 1, 0 with one handler call per refusal, then the block is granted.
    gRefusalsLeft = 3;
    setHeapRefusalForTesting(refuseSome);
    setLowMemoryHandler(freeOne);
    void* block = allocate(100);
    EXPECT_NE(block, nullptr);
    EXPECT_EQ(gFreeCalls, 3);
    deallocate(block);

    gFreeCalls = 0;
    gRefusalsLeft = 1;
    setLowMemoryHandler(freeNothing);
    // freeNothing returns 0 and leaves the counter at 1, so allocate gives up after one call
    // instead of looping.
    EXPECT_EQ(allocate(100), nullptr);
    EXPECT_EQ(gFreeCalls, 1);

    setLowMemoryHandler(nullptr);
    gRefusalsLeft = 1;
    EXPECT_EQ(allocate(100), nullptr);
    setHeapRefusalForTesting(nullptr);
}

TEST(Allocate, ZeroFillsAndRefusesImpossibleSizes) {
    auto* bytes = static_cast<unsigned char*>(allocate(64));
    ASSERT_NE(bytes, nullptr);
    for (int i = 0; i < 64; ++i) EXPECT_EQ(bytes[i], 0);
    deallocate(bytes);
    EXPECT_EQ(allocate(-1), nullptr);
    EXPECT_EQ(allocate(int64_t(1) << 33), nullptr);
    // The elements would need 4 * 2147483647 = 8589934588 bytes, more than 32 bits can count; the
    // handle ends up empty.
    IntArray huge(0x7FFFFFFF);
    EXPECT_TRUE(huge.empty());
}

TEST(V, UnsignedShiftRight) {
    Ref<V> v = make<V>();
    // -8 is 0xFFFFFFF8, so shifting by 1 brings in a zero and gives 0x7FFFFFFC. A count of 32 must
    // give 0, although the C++ operator leaves that undefined for 32-bit values.
    struct Case {
        int32_t value, n, expected;
    } cases[] = {{-1, 31, 1},       {-1, 32, 0},         {123, 32, 0},       {-1, 0, -1},
                 {-1, 256 + 31, 1}, {0x40000000, 30, 1}, {-8, 1, 0x7FFFFFFC}};
    for (const Case& c : cases) EXPECT_EQ(v->unsignedShiftRight(c.value, c.n), c.expected);
}

TEST(V, FixedToStringUsesIntegerPartRoundedDown) {
    Ref<V> v = make<V>();
    // With 0x8000 as one, -0xC000 is -1.5 and goes down to -2, not toward zero.
    EXPECT_STREQ(v->fixedToString(-0xC000)->text(), " -2");
    EXPECT_STREQ(v->fixedToString(0x18000)->text(), " 3");
}
