#include "vector/polygon.h"

#include <algorithm>
#include <climits>

#include "runtime/stream.h"
#include "runtime/wrapping.h"

namespace {

// n + (o - n) * share per channel: `share` (0..1.0) is the old colour's part of the pixel.
int32_t blend(int32_t o, int32_t n, int32_t share) {
    int32_t result = int32_t(0xFF000000u);
    for (int32_t shift = 16; shift >= 0; shift -= 8) {
        int32_t oc = (o >> shift) & 0xFF;
        int32_t nc = (n >> shift) & 0xFF;
        result |= (nc + (((oc - nc) * share) >> 15)) << shift;
    }
    return result;
}

// Share of the colour left of a crossing in the pixel at sx, for a boundary that runs from xa to
// xb (xa <= xb, w = xb - xa) across the row.
int32_t leftShare(Fixed sx, Fixed xa, Fixed xb, Fixed w, Fixed firstPixelEnd) {
    if (xb <= firstPixelEnd) return (xa & 0x7FFF) + (w >> 1);
    if (sx < firstPixelEnd) {
        return 0x8000 - (((firstPixelEnd - xa) * (firstPixelEnd - xa) / w) >> 1);
    }
    if (sx < (xb & ~0x7FFF)) {
        int64_t centre = int64_t((sx & ~0x7FFF) - xa + 0x4000);
        return 0x8000 - int32_t((centre << 15) / w);
    }
    return (((xb & 0x7FFF) * (xb & 0x7FFF)) / w) >> 1;
}
}  // namespace

// The members go in the reverse order of their declaration (cursors, row starts, textures,
// texture library, edges, palette), then the sprite part.
Vpolyn::~Vpolyn() = default;

Vsprite* Vpolyn::setSize(int32_t w, int32_t h) {
    Vsprite::setSize(w, h);
    widthFixed_ = int32_t(uint32_t(w) << 15);
    heightFixed_ = int32_t(uint32_t(h) << 15);
    return this;
}

int32_t Vpolyn::addColor(int32_t colour) {
    if (colour == 0) return 0;
    int32_t count = std::min(colorCount_, palette_.length());
    for (int32_t i = 0; i < count; ++i) {
        if (palette_[i] == colour) return i;
    }
    if (colorCount_ >= palette_.length()) return 0;  // full: the region is left unfilled
    palette_[colorCount_] = colour;
    return colorCount_++;
}

void Vpolyn::addEdge(int32_t x, int32_t row, int32_t nextX, int32_t leftIndex, int32_t index,
                     bool first) {
    (void)leftIndex;
    if (row < 0 || row >= rows_ || !acceptsEdges()) return;
    x = clampTo(x, 0, kEdgeMaxX);
    nextX = clampTo(nextX, 0, kEdgeMaxX);
    int32_t dx = clampTo(int64_t(nextX) - x, kEdgeMinDx, kEdgeMaxDx);
    if (index < 0 || index > kEdgeMaxIndex) index = 0;

    int32_t* words = edges_.data();
    int32_t rowEnd = rowStart_[row + 1] - (gapRow_ == row + 1 ? gapSize_ : 0);
    int32_t place = rowStart_[row];
    while (place < rowEnd) {
        int32_t word = words[place];
        int32_t wx = edgeX(word);
        if (x < wx || (x == wx && first && dx < edgeDx(word))) break;
        ++place;
    }

    if (gapSize_ > 0 && gapRow_ != row + 1) moveGapTo(row, place, rowEnd);
    if (gapSize_ == 0 && !growBuffer(row, rowEnd)) return;

    words = edges_.data();
    gapSize_ -= 1;
    gapRow_ = row + 1;
    arrayCopy(words, place, words, place + 1, rowEnd - place);
    words[place] = edgeWord(x, index, dx);
}

void Vpolyn::moveGapTo(int32_t row, int32_t& place, int32_t& rowEnd) {
    int32_t* words = edges_.data();
    if (row + 1 < gapRow_) {
        // The words between this row's end and the gap move up over the gap.
        int32_t from = rowStart_[row + 1];
        int32_t to = rowStart_[gapRow_] - gapSize_;
        arrayCopy(words, from, words, from + gapSize_, to - from);
        for (int32_t r = row + 1; r < gapRow_; ++r) rowStart_[r] += gapSize_;
    } else {
        // The words from the gap up to this row's end move down into it.
        int32_t from = rowStart_[gapRow_];
        int32_t to = rowStart_[row + 1];
        arrayCopy(words, from, words, from - gapSize_, to - from);
        for (int32_t r = gapRow_; r <= row; ++r) rowStart_[r] -= gapSize_;
        place -= gapSize_;
        rowEnd -= gapSize_;
    }
}

bool Vpolyn::growBuffer(int32_t row, int32_t rowEnd) {
    int32_t capacity = edgeCapacity_ + kEdgeGrowth;
    if (capacity > kMaxEdgeWords) return false;
    IntArray grown(capacity);
    if (grown.length() != capacity) return false;
    arrayCopy(edges_.data(), 0, grown.data(), 0, rowEnd);
    arrayCopy(edges_.data(), rowEnd, grown.data(), rowEnd + kEdgeGrowth, edgeCapacity_ - rowEnd);
    for (int32_t r = row + 1; r <= rows_; ++r) rowStart_[r] += kEdgeGrowth;
    edges_ = grown;
    edgeCapacity_ = capacity;
    gapSize_ = kEdgeGrowth;
    return true;
}

int32_t Vpolyn::finishEdges() {
    lastStateKey = wrapAdd(lastStateKey, 1);
    if (rowStart_.length() < rows_ + 1) return 0;
    if (filling_ && gapSize_ > 0) {
        // With the gap behind the last row no word moves, but the end entry still drops by it.
        int32_t from = rowStart_[gapRow_];
        arrayCopy(edges_.data(), from, edges_.data(), from - gapSize_, edgeCapacity_ - from);
        for (int32_t r = gapRow_; r <= rows_; ++r) rowStart_[r] -= gapSize_;
    }
    filling_ = false;
    for (int32_t r = 0; r < rows_; ++r) cursor_[r] = rowStart_[r];
    int32_t used = rowStart_[rows_];
    regionsInUse_ = 1;
    for (int32_t i = 0; i < used; ++i) regionsInUse_ |= uint64_t(1) << edgeIndex(edges_[i]);
    if (reach_.length() < used) reach_ = IntArray(used);
    // Without the table (memory short) every lookup scans its row from the start.
    if (reach_.length() < used) return used;
    for (int32_t r = 0; r < rows_; ++r) {
        int32_t furthest = 0;
        for (int32_t i = rowStart_[r]; i < rowStart_[r + 1]; ++i) {
            int32_t wx = edgeX(edges_[i]);
            furthest = std::max({furthest, wx, wx + edgeDx(edges_[i])});
            reach_[i] = furthest;
        }
    }
    return used;
}

int32_t Vpolyn::colorAt(Fixed x, Fixed y) {
    if (x < 0 || x >= widthFixed_ || y < 0 || y >= heightFixed_) return paletteColor(0);
    return paletteColor(lookupRegion(x, y));
}

void Vpolyn::setup(int32_t w, int32_t h, int32_t capacity, int32_t colours) {
    allocColors(colours);
    setSize(w, h);
    int32_t rows = clampTo(h, 0, kMaxRows);
    capacity = clampTo(capacity, 0, kMaxEdgeWords);
    if (rowStart_.length() < rows + 1 || cursor_.length() < rows + 1) {
        rowStart_ = IntArray(rows + 1);
        cursor_ = IntArray(rows + 1);
        edges_ = IntArray(capacity);
        edgeCapacity_ = edges_.length();
    } else {
        std::fill(rowStart_.begin(), rowStart_.begin() + rows + 1, 0);
    }
    invalidateCache();
    regionsInUse_ = 1;
    filling_ = rowStart_.length() >= rows + 1 && cursor_.length() >= rows + 1;
    rows_ = filling_ ? rows : 0;
    if (!filling_) return;
    gapRow_ = rows_;
    rowStart_[rows_] = edgeCapacity_;
    gapSize_ = edgeCapacity_;
}

void Vpolyn::addLine(Fixed x0, Fixed y0, Fixed x1, Fixed y1, int32_t fill0, int32_t fill1) {
    int32_t ra = y0 >> 15;
    int32_t rb = y1 >> 15;
    if (ra == rb) return;
    int32_t top = ra, bottom = rb, index = fill0;
    Fixed xTop = x0, xBottom = x1;
    if (ra > rb) {
        top = rb;
        bottom = ra;
        xTop = x1;
        xBottom = x0;
        index = fill1;
    }
    // 64-bit so that segments far outside the polygon cannot wrap; inside it the values are the
    // 32-bit ones.
    int64_t step = (int64_t(xBottom >> 11) - (xTop >> 11)) << 15;
    if (bottom - top > 1) step /= bottom - top;
    int32_t first = std::max(top, 0);
    int32_t last = std::min(bottom, rows_);
    int64_t cur = (int64_t(xTop >> 11) << 15) + step * (first - top);
    for (int32_t r = first; r < last && acceptsEdges(); ++r) {
        int64_t next = cur + step;
        addEdge(clampTo(cur >> 15, 0, kEdgeMaxX), r, clampTo(next >> 15, 0, kEdgeMaxX), 0, index,
                r == top);
        cur = next;
    }
}

Vpolyn* Vpolyn::setColor(int32_t index, int32_t value) {
    if (index >= 0 && index < palette_.length()) palette_[index] = value;
    return this;
}

void Vpolyn::allocColors(int32_t n) {
    n = clampTo(n, 0, kMaxColors);
    palette_ = IntArray(n);
    textureImages_ = IntArray(n);
    colorCount_ = 1;
}

Vpolyn* Vpolyn::setTexture(int32_t index, Ref<Vilib> library, int32_t image) {
    textureLibrary_ = library;
    if (index >= 0 && index < textureImages_.length()) textureImages_[index] = image;
    return this;
}

// The scan from a row's first crossing steps over every crossing that lies left of the point
// and stops at the first that does not; the region is that of the last crossing stepped over (0
// before the first). A row of one crossing wholly left of the point is region 0. The cursor only
// says where a scan may resume: at a crossing all of whose predecessors reach no further right
// than the point, where the scan from the row's start arrives with the same region.
int32_t Vpolyn::findRegion(Fixed x, Fixed y, int32_t* cursors, RegionSpan& span) const {
    int32_t xs = x >> 11;
    int32_t row = y >> 15;
    span.row = row;
    span.start = 0;
    span.end = INT32_MAX;
    span.index = 0;
    if (row < 0 || row >= rows_ || filling_) return 0;
    const int32_t* words = edges_.data();
    const int32_t* reach = reach_.data();
    int32_t begin = rowStart_[row];
    int32_t end = rowStart_[row + 1];
    if (begin >= end) return 0;
    if (end - begin == 1) {
        int32_t wx = edgeX(words[begin]), wend = wx + edgeDx(words[begin]);
        if (wx <= xs && wend < xs) {
            span.start = std::max(wx, wend + 1);
            return 0;
        }
    }

    int32_t i = begin;
    if (reach_.length() >= end) {
        i = std::clamp(cursors[row], begin, end);
        while (i > begin && reach[i - 1] > xs) --i;
    }
    int32_t index = i > begin ? edgeIndex(words[i - 1]) : 0;
    int32_t furthest = i > begin ? reach[i - 1] : 0;
    for (; i < end; ++i) {
        int32_t word = words[i];
        int32_t wx = edgeX(word);
        int32_t dx = edgeDx(word);
        int32_t wend = wx + dx;
        if (xs < wx && xs <= wend) break;
        if (!(xs >= wx && xs >= wend)) {
            // The boundary passes through the point's 1/16 pixel: compare at the point's height.
            Fixed boundary = (wx << 11) + (((y & 0x7FFF) * dx) >> 4);
            if (x < boundary) break;
        }
        index = edgeIndex(word);
        furthest = std::max({furthest, wx, wend});
    }
    cursors[row] = i;
    // Right of everything before i and left of both ends of crossing i, the scan ends alike.
    span.start = furthest;
    if (i < end) span.end = std::min(edgeX(words[i]), edgeX(words[i]) + edgeDx(words[i]));
    // Wholly right of a lone crossing the region is 0 (above).
    if (i == end && end - begin == 1) span.end = edgeX(words[begin]) + edgeDx(words[begin]) + 1;
    span.index = index;
    return index;
}

void Vpolyn::paint(IntArray buffer, int32_t bufferWidth, int32_t bufferHeight, int32_t x0,
                   int32_t y0, int32_t x1, int32_t y1) {
    if (bufferWidth <= 0 || effectiveScale <= 0) return;
    // Stay inside the buffer and the sprite's box, whatever rectangle was passed.
    int32_t bufferRows = std::min(buffer.length() / bufferWidth, bufferHeight);
    x0 = std::max({x0, box.x0, 0});
    y0 = std::max({y0, box.y0, 0});
    x1 = std::min({x1, box.x1, bufferWidth});
    y1 = std::min({y1, box.y1, bufferRows});
    if (x0 >= x1 || y0 >= y1) return;

    Fixed inv = effectiveScale == kOne ? kOne : 0x40000000 / effectiveScale;
    Fixed sx = wrapMul(x0 - box.x0, inv);
    Fixed sy = wrapMul(y0 - box.y0, inv);
    for (int32_t y = y0; y < y1; ++y) {
        int32_t row = sy >> 15;
        int32_t begin = 0, end = 0;
        if (row >= 0 && row < rows_) {
            begin = rowStart_[row];
            end = filling_ ? begin : rowStart_[row + 1];
        }
        paintRow(buffer.data() + int64_t(y) * bufferWidth, x0, x1, sx, inv, begin, end);
        sy = wrapAdd(sy, inv);
    }
}

void Vpolyn::paintRow(int32_t* pixels, int32_t x0, int32_t x1, Fixed sx, Fixed inv, int32_t begin,
                      int32_t end) const {
    const int32_t* words = edges_.data();
    int32_t colour = paletteColor(0);
    int32_t column = x0;
    for (int32_t k = begin; k < end && column < x1; ++k) {
        Fixed xa = edgeX(words[k]) << 11;
        Fixed xb = xa + (edgeDx(words[k]) << 11);
        if (xb < xa) std::swap(xa, xb);
        Fixed w = xb - xa;
        Fixed p = xa & ~0x7FFF;  // the first pixel the crossing touches
        Fixed firstPixelEnd = p + 0x8000;

        // Plain run up to the crossing.
        for (; sx < p && column < x1; ++column) {
            if (colour != 0) pixels[column] = colour;
            sx = wrapAdd(sx, inv);
        }
        // Edge run: the pixels the boundary passes through.
        int32_t newColour = paletteColor(edgeIndex(words[k]));
        for (; sx < xb && column < x1; ++column) {
            int32_t share = leftShare(sx, xa, xb, w, firstPixelEnd);
            int32_t o = colour != 0 ? colour : pixels[column];
            int32_t n = newColour != 0 ? newColour : pixels[column];
            pixels[column] = o == n ? n : blend(o, n, share);
            sx = wrapAdd(sx, inv);
        }
        colour = newColour;
    }
    if (colour != 0) std::fill(pixels + column, pixels + x1, colour);
}
