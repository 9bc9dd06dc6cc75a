/*
 * Turns a filled polygon into a course that can be queried and painted. Loading runs in one order:
 * setup drops the old cell table, finishEdges builds a new one from the finished rows, and
 * applySurfaceKey replaces the palette colours with height bytes before the blurred height map is
 * made from them. Point queries then find a colour index and read the tables kept per index, while
 * painting joins that index's texture with shading from the height map. Queries and painting share
 * the polygon's one lookup cache.
 */
#include "terrain/poly_terrain.h"

#include <algorithm>
#include <vector>

#include "terrain/course_surface.h"

namespace {
constexpr int32_t kTexels = 32 * 32;
// All zero, so a region without a usable texture paints black, and shading leaves it black.
const int32_t kBlankTexture[kTexels] = {};

// The decoded texels of a texture, or a blank texture when the picture is missing or too small.
const int32_t* texelsOf(const Ref<Vilib>& library, int32_t image, IntArray& holder) {
    // The holder keeps the texels alive for the returned pointer, which is good only until the
    // holder is next assigned. Clearing it first stops a failed fetch from returning the previous
    // texture.
    holder = IntArray();
    if (library) {
        Ref<Vpicture> picture = library->getPixels(image);
        if (picture && picture->pixels.length() >= kTexels) holder = picture->pixels;
    }
    return holder.empty() ? kBlankTexture : holder.data();
}
}  // namespace

VpolyTerrain::~VpolyTerrain() = default;

void VpolyTerrain::paint(IntArray buffer, int32_t bufferWidth, int32_t bufferHeight, int32_t x0,
                         int32_t y0, int32_t x1, int32_t y1) {
    (void)bufferHeight;
    if (effectiveScale <= 0 || bufferWidth <= 0) return;
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, bufferWidth);
    // The row limit comes from the array's real length, so the writes stay inside it whatever
    // height the caller passes.
    y1 = std::min(y1, buffer.length() / bufferWidth);
    Fixed inv = 0x40000000 / effectiveScale;
    // The texture is fetched again only on a cache miss. A span left by an earlier lookup could
    // pass as a hit while the pointer still holds index 0's texels.
    invalidateCache();
    IntArray holder;
    const int32_t* texture = texelsOf(textureLibrary_, textureImage(0), holder);
    int32_t* pixels = buffer.data();
    for (int32_t y = y0; y < y1; ++y) {
        Fixed sy = int32_t(uint32_t(y - box.y0) * uint32_t(inv));
        int32_t rowOffset = ((sy >> 15) & 31) * 32;
        for (int32_t x = x0; x < x1; ++x) {
            Fixed sx = int32_t(uint32_t(x - box.x0) * uint32_t(inv));
            if (!cacheHit(sx, sy))
                texture = texelsOf(textureLibrary_, textureImage(regionAt(sx, sy)), holder);
            int32_t texel = texture[((sx >> 15) & 31) + rowOffset];
            // A fall of 4 height bytes is 16384, halved to 8192, which lifts a channel of 200 by
            // 50. A fall of 8 bytes reaches the clamp.
            Fixed d = (heightAt(sx, sy) - heightAt(sx + kOne, sy + kOne)) >> 1;
            if (d != 0) texel = shade(texel, d);
            pixels[y * bufferWidth + x] = texel;
        }
    }
}

void VpolyTerrain::allocColors(int32_t n) {
    Vpolyn::allocColors(n);
    // Sized from the palette, so the base call must come first.
    friction = IntArray(palette_.length());
    bounce = IntArray(palette_.length());
}

void VpolyTerrain::setup(int32_t width, int32_t height, int32_t edgeCapacity, int32_t colours) {
    regionCells = ByteArray();
    Vpolyn::setup(width, height, edgeCapacity, colours);
}

int32_t VpolyTerrain::finishEdges() {
    int32_t words = Vpolyn::finishEdges();
    buildRegionCells();
    return words;
}

// Each row is walked span by span with the lookup itself: a cache span holds one answer for every
// point of the row inside it, so the pixels wholly inside it get its index. Where the lookup
// gives no span around the point (a boundary passes through its sixteenth of a pixel) that pixel
// stays mixed and the walk goes on at the next one.
void VpolyTerrain::buildRegionCells() {
    regionCells = ByteArray();
    if (rows_ != kCellsWide || widthFixed_ != Fixed(kCellsWide) << 15) return;
    // Filled locally and stored at the end, so the member stays empty during the walk and no
    // lookup can read a half-made table.
    ByteArray cells(kRegionCells);
    if (cells.empty()) return;
    constexpr int32_t kSixteenths = kCellsWide * 16;
    std::vector<int32_t> cursors(size_t(rows_), 0);
    for (int32_t row = 0; row < rows_; ++row) {
        uint8_t* line = cells.data() + row * kCellsWide;
        std::fill(line, line + kCellsWide, kMixedCell);
        for (int32_t xs = 0; xs < kSixteenths;) {
            RegionSpan span;
            // A pixel is 1 << 15 wide, so a sixteenth of it is 1 << 11.
            int32_t index = findRegion(xs << 11, row << 15, cursors.data(), span);
            if (span.row != row || span.start > xs || xs >= span.end) {
                xs = (xs / 16 + 1) * 16;
                continue;
            }
            int32_t end = std::min(span.end, kSixteenths);
            // Rounds the start up and the end down: a span from 20 to 70 fills cells 2 and 3,
            // while pixels 1 and 4, covered in part, stay mixed.
            for (int32_t cell = (xs + 15) / 16; cell < end / 16; ++cell)
                line[cell] = uint8_t(index);
            xs = end;
        }
    }
    regionCells = cells;
}

void VpolyTerrain::smooth(ByteArray a, ByteArray b, int32_t count) {
    // The first pass leaves the picture transposed in b; the second turns it back into a.
    blurPass(b, a, kHeightMapSize, kHeightMapSize, count);
    blurPass(a, b, kHeightMapSize, kHeightMapSize, count);
}

void VpolyTerrain::blurPass(ByteArray destination, ByteArray source, int32_t w, int32_t h,
                            int32_t count) {
    (void)count;
    int64_t size = int64_t(w) * h;
    if (w < 2 || h < 1 || destination.length() < size || source.length() < size) return;
    blurPassTransposed(destination.data(), source.data(), w, h);
}

int32_t VpolyTerrain::textureAt(Fixed x, Fixed y) {
    return textureImage(surfaceIndexAt(x, y));
}

void VpolyTerrain::buildHeightMap() {
    if (heightMap.length() < kHeightMapBytes) heightMap = ByteArray(kHeightMapBytes);
    if (heightMap.empty()) return;
    int32_t outside = paletteColor(0);
    const int32_t* palette = palette_.empty() ? &outside : palette_.data();
    int32_t paletteLength = palette_.empty() ? 1 : palette_.length();
    for (int32_t m = 0; m < kHeightMapSize; ++m) {
        int32_t begin = 0, end = 0;
        // Map row 100 takes polygon rows 200 and 201.
        rowsRange(2 * m, 2, begin, end);
        fillHeightRow(heightMap.data() + m * kHeightMapSize, edges_.data() + begin, end - begin,
                      palette, paletteLength);
    }
    ByteArray scratch(kHeightMapBytes);
    if (!scratch.empty()) {
        smooth(heightMap, scratch, 2);
        smooth(heightMap, scratch, 2);
    }
    // Read after the blur, so that it matches the finished cell (0, 0).
    defaultHeight = heightMap[0] << 12;
    if (heightCells.length() != kHeightMapBytes) heightCells = Array<HeightCell>(kHeightMapBytes);
    if (!heightCells.empty()) buildHeightCells(heightCells.data(), heightMap.data());
}

VpolyTerrain* VpolyTerrain::setSurface(int32_t index, Fixed frictionValue, Fixed bounceValue) {
    if (index >= 0 && index < friction.length()) friction[index] = frictionValue;
    if (index >= 0 && index < bounce.length()) bounce[index] = bounceValue;
    return this;
}

int32_t VpolyTerrain::shade(int32_t colour, Fixed amount) {
    return shadeColour(colour, amount);
}

int32_t VpolyTerrain::surfaceIndexAt(Fixed x, Fixed z) {
    if (x < 0 || x >= widthFixed_ || z < 0 || z >= heightFixed_) return 0;
    return lookupRegion(x, z);
}

void VpolyTerrain::applySurfaceKey(Ref<Vilib> images) {
    for (int32_t i = 0; i < colorCount(); ++i) {
        // The colour must be read before setColor overwrites it with the height byte, so the key
        // works only on a palette that still holds the file's colours.
        CourseSurface surface = courseSurface(paletteColor(i));
        setTexture(i, images, surface.kind);
        setColor(i, surface.height);
        setSurface(i, surface.friction, surface.bounce);
    }
    buildHeightMap();
}

void VpolyTerrain::rowsRange(int32_t first, int32_t count, int32_t& begin, int32_t& end) const {
    begin = end = 0;
    int32_t last = std::min(first + count, rows_);
    // Row r ends where row r + 1 starts, so the table needs one entry more than there are rows.
    // Rows past the polygon give an empty range.
    if (first >= last || rowStart_.length() < rows_ + 1) return;
    begin = std::clamp(rowStart_[first], 0, edges_.length());
    end = std::clamp(rowStart_[last], begin, edges_.length());
}
