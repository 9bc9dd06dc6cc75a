// The run-length kind: the writer's codes, checked against a decoder written from the format,
// and against an exhaustive search for the shortest stream on small pictures.
#include <gtest/gtest.h>

#include <map>
#include <queue>
#include <random>

#include "tests/tools_ilib/reference_decoder.h"
#include "tools/ilib/image.h"
#include "tools/ilib/run_length_encoder.h"
#include "tools/ilib/varint.h"

using ilib::LevelImage;
using ilib::makeWord;

namespace {

// The three test colours use only the top five bits of a channel, which is all a two-byte literal
// holds, so they come back unchanged from a decoder.
constexpr uint32_t kRed = 0xF80000;
constexpr uint32_t kGreen = 0x00F800;
constexpr uint32_t kBlue = 0x0000F8;

// A picture from a row-major list of (level, colour) words.
LevelImage picture(int w, int h, const std::vector<uint32_t>& words) {
    LevelImage p(w, h);
    p.pixels = words;
    // A short list is padded with zero words, which are transparent, so an empty list gives a
    // fully transparent picture.
    p.pixels.resize(size_t(w) * h, 0);
    return p;
}

std::vector<uint8_t> bytes(std::initializer_list<int> list) {
    return std::vector<uint8_t>(list.begin(), list.end());
}

TEST(VarInt, WritesBigEndianBase128) {
    struct Case {
        uint32_t value;
        std::vector<uint8_t> expected;
    };
    // Seven bits go into a byte, highest group first, and all bytes but the last have the top bit
    // set. 130 is 1 * 128 + 2, hence 0x81 0x02. 32 bits need five bytes, the first holding the 4
    // bits left over from 28, hence 0x8F.
    const Case cases[] = {
        {0, bytes({0x00})},
        {127, bytes({0x7F})},
        {128, bytes({0x81, 0x00})},
        {130, bytes({0x81, 0x02})},
        {16383, bytes({0xFF, 0x7F})},
        {16384, bytes({0x81, 0x80, 0x00})},
        {0xFFFFFFFF, bytes({0x8F, 0xFF, 0xFF, 0xFF, 0x7F})},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> out;
        ilib::appendVarInt(out, c.value);
        EXPECT_EQ(out, c.expected) << c.value;
    }
}

TEST(RunLengthCodes, MatchTheFormatsWorkedExamples) {
    struct Case {
        const char* what;
        LevelImage image;
        std::vector<uint8_t> expected;
    };
    // Pixel 17 follows 17 transparent ones, two more than the longest one-byte skip of 15, so the
    // long form is needed.
    std::vector<uint32_t> skip17opaque(18, 0), skip17level2(18, 0);
    skip17opaque[17] = makeWord(7, kRed);
    skip17level2[17] = makeWord(2, kRed);
    // A literal is big-endian 5-5-5 with the top bit clear: red is 31 << 10 = 0x7C00. A short skip
    // of n is 0x86 + n, so 3 gives 0x89. A long skip is 0x86 and then (n - 16) << 3 | level: 17
    // gives 0x0F at level 7 and 0x0A at level 2. 0x96 is cache slot 0.
    const Case cases[] = {
        {"one red pixel", picture(1, 1, {makeWord(7, kRed)}), bytes({0x7C, 0x00})},
        {"red again comes from the cache", picture(2, 1, {makeWord(7, kRed), makeWord(7, kRed)}),
         bytes({0x7C, 0x00, 0x96})},
        {"level 4 before a literal", picture(1, 1, {makeWord(4, kRed)}), bytes({0x83, 0x7C, 0x00})},
        {"long skip of 17, opaque", picture(18, 1, skip17opaque), bytes({0x86, 0x0F, 0x7C, 0x00})},
        {"long skip of 17 carries level 2", picture(18, 1, skip17level2),
         bytes({0x86, 0x0A, 0x7C, 0x00})},
        {"short skip", picture(4, 1, {0, 0, 0, makeWord(7, kBlue)}), bytes({0x89, 0x00, 0x1F})},
        {"black from a cache slot not yet written", picture(1, 1, {makeWord(7, 0)}), bytes({0x96})},
        {"trailing transparent pixels cost nothing", picture(5, 1, {makeWord(7, kGreen)}),
         bytes({0x03, 0xE0})},
        {"a fully transparent picture is empty", picture(3, 3, {}), bytes({})},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ilib::encodeRunLength(c.image), c.expected) << c.what;
    }
}

TEST(RunLengthCodes, FullAndDirectDecodersGiveTheExamplesBack) {
    LevelImage red = picture(1, 1, {makeWord(7, kRed)});
    std::vector<uint8_t> code = ilib::encodeRunLength(red);
    EXPECT_EQ(ilibtest::decodeRunLength(code, 1, 1), std::vector<uint32_t>{0xFFF80000});
    // The old word has a nonzero top byte to show that an opaque pixel replaces the whole word,
    // leaving that byte 0.
    std::vector<uint32_t> buffer(1, 0x12345678);
    ilibtest::decodeRunLengthDirect(code, 1, 1, buffer, 1, 0, 0, true);
    EXPECT_EQ(buffer[0], 0x00F80000u);

    LevelImage half = picture(1, 1, {makeWord(4, 0)});
    code = ilib::encodeRunLength(half);
    EXPECT_EQ(ilibtest::decodeRunLength(code, 1, 1), std::vector<uint32_t>{4u << 29});
    // Level 4 adds half the buffer to half the colour, here black, so 0x80 becomes 0x40 in each
    // channel.
    buffer.assign(1, 0x808080);
    ilibtest::decodeRunLengthDirect(code, 1, 1, buffer, 1, 0, 0, true);
    EXPECT_EQ(buffer[0], 0x404040u);
}

// Random pictures with transparent gaps of every length, partial levels, and more colours than
// the cache holds.
LevelImage randomPicture(std::mt19937& rng, int w, int h, int colours, double gapChance) {
    std::uniform_real_distribution<double> unit(0, 1);
    std::uniform_int_distribution<int> colour(0, colours - 1), level(1, 7), gap(1, 120);
    LevelImage p(w, h);
    size_t i = 0;
    while (i < p.pixels.size()) {
        if (unit(rng) < gapChance) {
            // A gap may run past the end, which just ends the picture with transparent pixels.
            // Gaps above 47 do not fit in one skip code.
            i += size_t(gap(rng));
            continue;
        }
        uint32_t c = uint32_t(colour(rng)) * 0x9E3779B9u;
        // Keeps five bits a channel so that literals lose nothing. Colour number 0 stays black,
        // which must remain distinct from a transparent pixel by its level alone.
        c = ((c >> 8) & 0xF8F8F8);
        int l = unit(rng) < 0.6 ? 7 : level(rng);
        p.pixels[i++] = makeWord(l, c);
    }
    return p;
}

TEST(RunLengthCodes, RoundTripThroughBothDecoders) {
    std::mt19937 rng(7);
    struct Shape {
        int w, h, colours;
        double gaps;
    };
    // The shapes with 300 and 150 colours offer more than the 106 cache slots, and the narrow ones
    // put row ends inside most gaps.
    const Shape shapes[] = {{1, 40, 3, 0.3},  {7, 9, 20, 0.2},    {40, 30, 300, 0.05},
                            {3, 200, 5, 0.5}, {64, 64, 150, 0.1}, {13, 17, 2, 0.8}};
    for (const Shape& s : shapes) {
        for (int round = 0; round < 8; ++round) {
            LevelImage p = randomPicture(rng, s.w, s.h, s.colours, s.gaps);
            std::vector<uint8_t> code = ilib::encodeRunLength(p);
            ASSERT_EQ(ilibtest::decodeRunLength(code, s.w, s.h), p.pixels) << s.w << "x" << s.h;

            // Straight into a wider frame buffer, with the row counter corrected once per code:
            // no skip may run past more than one row end.
            const int bw = s.w + 5, x0 = 3, y0 = 2;
            // The margins make the buffer's stride differ from the picture's width, so a wrong row
            // step shows up as misplaced pixels.
            std::vector<uint32_t> buffer(size_t(bw) * (s.h + 4), 0x404040);
            ilibtest::decodeRunLengthDirect(code, s.w, s.h, buffer, bw, x0, y0, true);
            for (int y = 0; y < s.h; ++y) {
                for (int x = 0; x < s.w; ++x) {
                    uint32_t word = p.pixels[y * s.w + x];
                    uint32_t got = buffer[(y0 + y) * bw + x0 + x];
                    int level = int(word >> 29);
                    uint32_t want = level == 0 ? 0x404040 : 0;
                    if (level == 7) want = word & 0xFFFFFF;
                    // The direct decoder has only three blends: a quarter, a half or three
                    // quarters of the colour. The masks drop bits shifted in from the neighbouring
                    // channel. A colour channel of 0xF8 over 0x40 gives 0x6E at levels 1 and 2,
                    // and 0xCA at levels 5 and 6.
                    if (level > 0 && level < 7) {
                        uint32_t s2 = word & 0xFFFFFF, d = 0x404040;
                        auto q = [](uint32_t v) { return (v >> 2) & 0x3F3F3F; };
                        auto hf = [](uint32_t v) { return (v >> 1) & 0x7F7F7F; };
                        want = level <= 2   ? q(d) + hf(d) + q(s2)
                               : level <= 4 ? hf(d) + hf(s2)
                                            : q(d) + q(s2) + hf(s2);
                    }
                    ASSERT_EQ(got, want) << "pixel " << x << "," << y;
                }
            }
        }
    }
}

// The fewest bytes any code stream needs to decode to the picture, found by a cheapest-first
// search over decoder states (position, pending level, cache contents). Skips follow the same
// one-row-end rule as the writer.
size_t shortestStream(const LevelImage& p) {
    struct State {
        size_t pos;
        int pending;
        std::vector<uint32_t> cache;
        int write;
        bool operator<(const State& o) const {
            return std::tie(pos, pending, write, cache) <
                   std::tie(o.pos, o.pending, o.write, o.cache);
        }
    };
    // One past the last drawn pixel. Trailing transparent pixels need no code, so reaching this
    // position completes a stream.
    size_t last = 0;
    for (size_t i = 0; i < p.pixels.size(); ++i) {
        if (p.pixels[i] >> 29) last = i + 1;
    }
    using Entry = std::pair<size_t, State>;
    // The standard queue pops its largest entry, so the comparison is reversed to get the
    // cheapest.
    auto later = [](const Entry& a, const Entry& b) { return a.first > b.first; };
    std::priority_queue<Entry, std::vector<Entry>, decltype(later)> open(later);
    std::map<State, size_t> best;
    // Decoding begins at level 7 with 106 zeroed slots, which lets opaque black be taken from the
    // cache before anything was written.
    State start{0, 7, std::vector<uint32_t>(106, 0), 0};
    open.push({0, start});
    while (!open.empty()) {
        size_t cost = open.top().first;
        State s = open.top().second;
        open.pop();
        // Codes have positive cost, so the first finished state to be popped is a cheapest one.
        // Testing this at push time could return a dearer stream.
        if (s.pos >= last) return cost;
        auto seen = best.find(s);
        // A state can be queued repeatedly before it is expanded; only a cheaper arrival is worth
        // expanding again.
        if (seen != best.end() && seen->second <= cost) continue;
        best[s] = cost;
        uint32_t word = p.pixels[s.pos];
        int level = int(word >> 29);
        auto push = [&](size_t c, State n) { open.push({cost + c, std::move(n)}); };
        // A pixel can be drawn only at the pending level, which then falls back to 7.
        if (level > 0 && level == s.pending) {
            uint32_t colour = word & 0xFFFFFF;
            for (int i = 0; i < 106; ++i) {
                if (s.cache[i] == colour) {
                    push(1, State{s.pos + 1, 7, s.cache, s.write});
                    // A cache hit leaves the cache as it is, so another slot with the same colour
                    // would lead to the same state.
                    break;
                }
            }
            // The literal is tried even after a hit, because it changes the cache and the search
            // must cover that too. Slots are filled in a ring.
            State lit{s.pos + 1, 7, s.cache, (s.write + 1) % 106};
            lit.cache[s.write] = colour;
            push(2, lit);
        }
        for (int l = 1; l <= 6; ++l) push(1, State{s.pos, l, s.cache, s.write});
        int w = p.width;
        // Reaches at most the last column of the next row. With width 6 and position 8 (column 2)
        // the limit is 4 + 5 = 9, landing on 17, the end of row 2.
        size_t limit = size_t(w - int(s.pos % w) + w - 1);
        for (size_t n = 1; n <= std::min<size_t>(47, limit) && s.pos + n <= p.pixels.size(); ++n) {
            // Skips may cover transparent pixels only, so longer ones are ruled out as well.
            if (p.pixels[s.pos + n - 1] >> 29) break;
            if (n <= 15) push(1, State{s.pos + n, s.pending, s.cache, s.write});
            if (n >= 16) {
                for (int l = 1; l <= 7; ++l) {
                    // Level 7 in a long skip keeps the pending level; 1 to 6 replace it at no
                    // extra cost.
                    push(2, State{s.pos + n, l == 7 ? s.pending : l, s.cache, s.write});
                }
            }
        }
    }
    return 0;
}

TEST(RunLengthCodes, AreTheShortestStreamOnSmallPictures) {
    std::mt19937 rng(11);
    struct Shape {
        int w, h, colours;
        double gaps;
    };
    const Shape shapes[] = {
        {30, 1, 2, 0.25}, {60, 1, 3, 0.35}, {6, 6, 3, 0.3}, {4, 12, 2, 0.4}, {50, 2, 2, 0.5}};
    int checked = 0;
    for (const Shape& s : shapes) {
        for (int round = 0; round < 6; ++round) {
            LevelImage p = randomPicture(rng, s.w, s.h, s.colours, s.gaps);
            int drawn = 0;
            for (uint32_t word : p.pixels) drawn += (word >> 29) != 0;
            // States include the cache contents, so their number grows quickly with the drawn
            // pixels.
            if (drawn > 14) continue;  // keeps the search small
            std::vector<uint8_t> code = ilib::encodeRunLength(p);
            // Only sizes are compared, as different streams can tie for shortest; the decode below
            // shows that this one is also correct.
            EXPECT_EQ(code.size(), shortestStream(p)) << s.w << "x" << s.h << " round " << round;
            EXPECT_EQ(ilibtest::decodeRunLength(code, s.w, s.h), p.pixels);
            ++checked;
        }
    }
    // Guards against a test that passes because nearly all of its 30 pictures were passed over.
    EXPECT_GE(checked, 15) << "too few pictures small enough for the search";
}

TEST(RunLengthCodes, LongGapsBeforePartialPixelsUseTheLongSkipsLevel) {
    // 30 transparent pixels then a level-3 pixel: one long skip (2 bytes) carrying the level
    // beats short skips plus a level code.
    std::vector<uint32_t> words(31, 0);
    words[30] = makeWord(3, kRed);
    std::vector<uint8_t> code = ilib::encodeRunLength(picture(31, 1, words));
    // The skip's second byte is 14 * 8 + 3 = 0x73. Two short skips of 15 and a level code would
    // take three bytes before the literal instead of two.
    EXPECT_EQ(code, bytes({0x86, ((30 - 16) << 3) | 3, 0x7C, 0x00}));
}

}  // namespace
