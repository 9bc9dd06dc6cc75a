/*
 * Draws the ground one column at a time by marching a ray away from the eye and raising the column
 * whenever the terrain stands above the ray, then fills the rest with sky. Shader colours a hit
 * and keeps the texture of the terrain's cached span between hits, so the two must change
 * together. Column tops carry over from one render to the next and limit the work, which is why
 * compareWithReference restores them along with the pixels.
 */
#include "tests/terrain/reference_render.h"

#include <algorithm>
#include <vector>

#include "terrain/poly_terrain.h"
#include "terrain/terrain_view.h"

namespace {
// Mixes each channel separately, with f as a 15-bit fraction: 100 towards 200 at 0x4000 gives 100
// + 50 = 150. The shift rounds down for falling channels too, so 10 towards 9 is already 9 at f =
// 1.
int32_t lerp(int32_t p, int32_t q, int32_t f) {
    int32_t r = ((p >> 16) & 0xFF) + (((((q >> 16) & 0xFF) - ((p >> 16) & 0xFF)) * f) >> 15);
    int32_t g = ((p >> 8) & 0xFF) + (((((q >> 8) & 0xFF) - ((p >> 8) & 0xFF)) * f) >> 15);
    int32_t b = (p & 0xFF) + ((((q & 0xFF) - (p & 0xFF)) * f) >> 15);
    return int32_t(0xFF000000u | uint32_t(r << 16) | uint32_t(g << 8) | uint32_t(b));
}

struct Shader {
    Vterrain& view;
    VpolyTerrain& terrain;
    IntArray texture;
    int32_t kind = 0;

    // Outside the map the cache is emptied too: the kept texture belongs to the cached span.
    void lookUp(Fixed f, Fixed g) {
        int32_t index = 0;
        // The unsigned comparison catches negative coordinates as well as those of 512 units and
        // more.
        if (!(uint32_t(f) > 0xFFFFFF || uint32_t(g) > 0xFFFFFF))
            index = terrain.regionAt(f, g);
        else
            terrain.invalidateCache();
        kind = terrain.textureImage(index);
        texture = view.textureLibrary->getPixels(kind)->pixels;
    }

    int32_t colour(Fixed f, Fixed g, Fixed ground, int32_t o, int32_t e) {
        if (!terrain.cacheHit(f, g)) lookUp(f, g);
        int32_t tx = (f >> 15) & 31, ty = (g >> 15) & 31;
        int32_t c = texture[tx + 32 * ty];
        // The test on o is signed, so a negative step is filtered whatever its size. Neighbouring
        // texels wrap at 32: for ty = 31, 32 * 32 & 0x3E0 is row 0.
        if (o < 0x8000 && kind != 4) {
            int32_t c10 = texture[((tx + 1) & 31) + 32 * ty];
            int32_t c01 = texture[tx + ((32 * (ty + 1)) & 0x3E0)];
            int32_t c11 = texture[((tx + 1) & 31) + ((32 * (ty + 1)) & 0x3E0)];
            int32_t fx = f & 0x7FFF, fz = g & 0x7FFF;
            int32_t upper = c == c10 ? c : lerp(c, c10, fx);
            int32_t lower = c01 == c11 ? c01 : lerp(c01, c11, fx);
            c = upper == lower ? upper : lerp(upper, lower, fz);
        }
        // The slope is half the height difference to the point one unit further along both axes.
        int32_t d = (ground - terrain.heightAt(f + 0x8000, g + 0x8000)) >> 1;
        if (d != 0) c = terrain.shade(c, d);
        // The top byte holds the distance divided by 32: 320 gives 10, and the largest E in the
        // loop, 8175, gives 255.
        return (c & 0x00FFFFFF) | int32_t((uint32_t(e) << 19) & 0xFF000000u);
    }
};
}  // namespace

void referenceRender(Vterrain& view, IntArray buffer, int32_t W, int32_t x0, int32_t y0, int32_t x1,
                     int32_t y1) {
    VpolyTerrain& terrain = *view.terrain;
    Shader shader{view, terrain, {}, 0};
    terrain.invalidateCache();
    // Loads the texture of index 0, so the shader starts with a valid texture and an empty cache.
    shader.lookUp(-1, -1);
    int32_t* P = buffer.data();
    int32_t top = y0 * W;
    int32_t t0 = (view.horizon - y1) * 4;
    for (int32_t x = x0; x < x1; ++x) {
        int32_t lim = std::max<int32_t>(view.columnTops[x], y0);
        int32_t i = y1;
        int32_t h = x + W * y1;
        if (lim - 2 < y1) {
            int32_t l = (x - (W >> 1)) * 4;
            // Each sample moves 1/16 unit forward: with sine 0 and cosine 32768 the middle column
            // has m = 0 and o = -2048. Marching starts 320 samples, or 20 units, out.
            int32_t m = ((l * view.cosine) >> 15) - ((-view.sine) >> 4);
            int32_t o = ((l * view.sine) >> 15) + ((-view.cosine) >> 4);
            int32_t u = view.worldX + 320 * m, a = view.worldZ + 320 * o;
            int32_t w = view.worldY + 320 * t0;
            int32_t t = t0, v = 4, B = 1280, C = 1, E = 320;
            bool mayDouble = true;
            while (E < 8176) {
                int32_t F = u + m, G = a + o;
                int32_t g = terrain.heightAt(F, G);
                int32_t I = w + t;
                if (g - I <= 0) {
                    // Steps double up to 32 samples over clear ground, but the first miss after a
                    // hit or a retreat only allows doubling again.
                    if (mayDouble && C < 32) {
                        B += v;
                        m *= 2, o *= 2, v *= 2, C *= 2, t *= 2;
                    } else {
                        mayDouble = true;
                        B += v;
                    }
                    w = I;
                } else if (C > 1 && g - I > B) {
                    mayDouble = false;
                    F = u, G = a;
                    E -= C;
                    C >>= 1, m >>= 1, o >>= 1, t >>= 1, v >>= 1;
                } else {
                    mayDouble = false;
                    int32_t c = shader.colour(F, G, g, o, E);
                    w = I;  // the rows are raised from the ray's height at this sample
                    // Ground 3000 above the ray with B = 1280 paints 3 rows. Each row also tilts
                    // the ray up by v, so later samples follow the new row.
                    while (w < g) {
                        h -= W;
                        if (h < top) {
                            E = 8176;
                            break;
                        }
                        w += B;
                        t += v;
                        P[h] = c;
                        i -= 1;
                    }
                    B += v;
                }
                u = F, a = G;
                E += C;
            }
            // A render starting lower down stops at y0 and cannot know the column's true top.
            if (y0 == 0) view.columnTops[x] = int16_t(i);
        }
        // With an own frame buffer, sky is repainted only down from the new ground to the previous
        // top, which lim still holds.
        int32_t lo = view.frameBuffer.empty() ? y0 : lim;
        for (int32_t r = i - 1; r >= lo; --r) P[r * W + x] = view.skyColours[r];
    }
}

RenderComparison compareWithReference(Vterrain& view, IntArray buffer, int32_t bufferWidth,
                                      int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    std::vector<int32_t> start(buffer.begin(), buffer.end());
    std::vector<int16_t> tops(view.columnTops.begin(), view.columnTops.end());
    view.render(buffer, bufferWidth, buffer.length() / bufferWidth, x0, y0, x1, y1);
    std::vector<int32_t> fast(buffer.begin(), buffer.end());
    std::vector<int16_t> fastTops(view.columnTops.begin(), view.columnTops.end());
    std::copy(start.begin(), start.end(), buffer.begin());
    std::copy(tops.begin(), tops.end(), view.columnTops.begin());
    referenceRender(view, buffer, bufferWidth, x0, y0, x1, y1);
    RenderComparison result;
    // Scans the whole buffer, so a write outside the rectangle counts as a difference too.
    for (int32_t i = 0; i < buffer.length(); ++i) {
        if (buffer[i] == fast[i]) continue;
        if (result.first < 0) result.first = i;
        ++result.differences;
    }
    result.sameTops = std::equal(fastTops.begin(), fastTops.end(), view.columnTops.begin());
    return result;
}
