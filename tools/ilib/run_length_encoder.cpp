/*
 * Turns a quantised picture into the run-length byte stream. Encoder walks the pixels in row-major
 * order and, for each visible one, writes the skips over the gap before it, a level code if
 * needed, then the colour. GapPlanner finds the skips for one gap by dynamic programming: search
 * fills the cost table, plan picks the end state and trace walks back from it. The colour cache
 * carries over from pixel to pixel and must change in step with the decoder's copy.
 */
#include "tools/ilib/run_length_encoder.h"

#include <array>
#include <limits>

namespace ilib {
namespace {

// A byte weighs 64 and a code 1: 30 pixels as 15 + 15 cost 130, as one long skip 129. Both take
// two bytes, and the single code wins.
constexpr int kByte = 64;

struct Skip {
    int length;
    bool carriesLevel;
};

// Splits a gap of n transparent pixels starting at picture position start into skip codes.
// cost[k][h] is the fewest bytes that skip the first k pixels, h telling whether a long skip is
// among them (one of them can then carry the next pixel's level for free). Costs are counted in
// 64ths of a byte plus one per code, so that of equally short splits the one with the fewest
// codes wins.
class GapPlanner {
  public:
    GapPlanner(int width, int start, int n) : width_(width), start_(start), n_(n) {}

    std::vector<Skip> plan(int level) {
        search();
        const int unset = std::numeric_limits<int>::max();
        bool partial = level >= 1 && level <= 6;
        // A partial level needs its own one-byte code unless a long skip carries it, so the
        // cheapest split is charged for that code before the two are compared.
        int viaLevelCode = best(n_) == unset ? unset : best(n_) + (partial ? kByte + 1 : 0);
        bool carry = partial && cost_[n_][1] != unset && cost_[n_][1] <= viaLevelCode;
        std::vector<Skip> skips = trace(carry ? 1 : bestFlag(n_));
        if (carry) {
            // The last long skip carries the level, so no long skip after it writes level 7.
            for (auto it = skips.rbegin(); it != skips.rend(); ++it) {
                if (it->length >= kLongSkipMin) {
                    it->carriesLevel = true;
                    break;
                }
            }
        }
        return skips;
    }

  private:
    // The longest single skip allowed from picture position p: at most one row end crossed.
    int limitAt(int p) const { return width_ - p % width_ + width_ - 1; }

    int best(int k) const { return std::min(cost_[k][0], cost_[k][1]); }
    int bestFlag(int k) const { return cost_[k][0] <= cost_[k][1] ? 0 : 1; }

    void search() {
        const int unset = std::numeric_limits<int>::max();
        cost_.assign(n_ + 1, {unset, unset});
        from_.assign(n_ + 1, {Step{}, Step{}});
        cost_[0][0] = 0;
        // Steps only lead forward, so the costs at k are final when the loop reaches it.
        for (int k = 0; k < n_; ++k) {
            // In a picture 10 wide, position 3 allows 7 + 9 = 16 pixels, which ends on the last
            // column of the next row.
            int limit = std::min(limitAt(start_ + k), n_ - k);
            for (int h = 0; h < 2; ++h) {
                if (cost_[k][h] == unset) continue;
                for (int len = 1; len <= std::min(limit, kLongSkipMax); ++len) {
                    bool isLong = len >= kLongSkipMin;
                    int next = cost_[k][h] + (isLong ? 2 * kByte : kByte) + 1;
                    int nh = (h != 0 || isLong) ? 1 : 0;
                    if (next < cost_[k + len][nh]) {
                        cost_[k + len][nh] = next;
                        from_[k + len][nh] = Step{k, h, len};
                    }
                }
            }
        }
    }

    std::vector<Skip> trace(int flag) const {
        std::vector<Skip> reversed;
        int k = n_;
        int h = flag;
        while (k > 0) {
            const Step& s = from_[k][h];
            reversed.push_back({s.length, false});
            k = s.k;
            h = s.h;
        }
        return {reversed.rbegin(), reversed.rend()};
    }

    struct Step {
        int k = 0;
        int h = 0;
        int length = 0;
    };
    int width_;
    int start_;
    int n_;
    std::vector<std::array<int, 2>> cost_;
    std::vector<std::array<Step, 2>> from_;
};

uint16_t colour15Of(uint32_t word) {
    return uint16_t(((word >> 19) & 31) << 10 | ((word >> 11) & 31) << 5 | ((word >> 3) & 31));
}

class Encoder {
  public:
    // Black is in the zeroed cache from the start and costs one byte, code 150, even as the first
    // colour.
    explicit Encoder(const LevelImage& image) : image_(image) { cache_.fill(0); }

    std::vector<uint8_t> run() {
        int gapStart = 0;
        int count = image_.width * image_.height;
        for (int p = 0; p < count; ++p) {
            uint32_t word = image_.pixels[p];
            if (levelOf(word) == 0) continue;
            emitPixel(gapStart, p - gapStart, levelOf(word), colour15Of(word));
            gapStart = p + 1;
        }
        return out_;
    }

  private:
    void emitPixel(int gapStart, int gap, int level, uint16_t colour) {
        bool levelCarried = false;
        if (gap > 0) {
            for (const Skip& s : GapPlanner(image_.width, gapStart, gap).plan(level)) {
                emitSkip(s, level);
                levelCarried = levelCarried || s.carriesLevel;
            }
        }
        // Level 7 needs no code, while a partial level is written afresh for each pixel, even
        // after a neighbour of the same level.
        if (level < 7 && !levelCarried) out_.push_back(uint8_t(kLevelCodeBase + level));
        emitColour(colour);
    }

    void emitSkip(const Skip& s, int level) {
        if (s.length <= kShortSkipMax) {
            out_.push_back(uint8_t(kShortSkipBase + s.length));
            return;
        }
        out_.push_back(kLongSkip);
        // Length 20 carrying level 3 gives (4 << 3) | 3 = 35; the longest skip, 47, gives at most
        // 255.
        out_.push_back(uint8_t(((s.length - kLongSkipMin) << 3) | (s.carriesLevel ? level : 7)));
    }

    void emitColour(uint16_t colour) {
        for (int i = 0; i < kColourCacheSize; ++i) {
            if (cache_[i] == colour) {
                out_.push_back(uint8_t(kCacheCodeBase + i));
                return;
            }
        }
        // The top bit of a 15-bit colour is 0, so the first byte is at most 127 and differs from
        // the codes, which start at 128.
        out_.push_back(uint8_t(colour >> 8));
        out_.push_back(uint8_t(colour & 0xFF));
        // A hit leaves the cache alone; literals replace the oldest entry, so the 107th goes to
        // position 0 again.
        cache_[writePos_] = colour;
        writePos_ = (writePos_ + 1) % kColourCacheSize;
    }

    const LevelImage& image_;
    std::array<uint16_t, kColourCacheSize> cache_;
    int writePos_ = 0;
    std::vector<uint8_t> out_;
};

}  // namespace

std::vector<uint8_t> encodeRunLength(const LevelImage& image) {
    return Encoder(image).run();
}

}  // namespace ilib
