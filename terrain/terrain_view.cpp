/*
 * Keeps a camera over a terrain, projects child sprites through it and paints the ground with the
 * sprites on top. The camera methods mostly just change fields; updateLayout() notices through
 * cameraKey(), marks the own buffer dirty and places the children again. paint() then has the
 * ground drawn by GroundRenderer, into the own buffer or straight into the target, before
 * paintSprites() tests the sprites against the depth bytes the ground left. cosine and sine must
 * match heading, so lookAt() and setHeading() update them together.
 */
#include "terrain/terrain_view.h"

#include <algorithm>

#include "runtime/wrapping.h"
#include "terrain/ground_renderer.h"
#include "terrain/poly_terrain.h"

namespace {
constexpr Fixed kNearestSprite = 0x40001;          // sprites must be more than 8.0 units ahead
constexpr uint32_t kSpriteDepthRange = 0xFF3FFFE;  // ... and at most about 8176.0
constexpr Fixed kLowestEye = 4 * kOne;             // groundHeight keeps the eye this high
constexpr Fixed kShadowStrength = 128;

// Channel-wise p + (q - p) * f with the top byte set to 0xFF.
uint32_t blendChannels(uint32_t p, uint32_t q, int32_t f) {
    uint32_t result = 0xFF000000u;
    for (int32_t shift = 16; shift >= 0; shift -= 8) {
        int32_t a = int32_t(p >> shift) & 0xFF, b = int32_t(q >> shift) & 0xFF;
        result |= uint32_t((a + (((b - a) * f) >> 15)) & 0xFF) << shift;
    }
    return result;
}
}  // namespace

Vterrain::Vterrain(int32_t width, int32_t height, bool keepBuffer) {
    setSize(width, height);
    if (!keepBuffer) freeFrameBuffer();
}

Vterrain::~Vterrain() = default;

void Vterrain::paint(IntArray buffer, int32_t bufferWidth, int32_t bufferHeight, int32_t x0,
                     int32_t y0, int32_t x1, int32_t y1) {
    // An empty frameBuffer is what marks the mode without an own buffer; dirty is not consulted
    // then.
    if (!frameBuffer.empty()) {
        if (dirty) {
            // A rectangle that ends short of the lower right corner leaves the flag set, so when
            // the view is painted in bands from the top, the later bands are still rendered.
            if (x1 == width && y1 == height) dirty = 0;
            render(frameBuffer, width, height, x0, y0, x1, y1);
        }
        Viewport::paint(buffer, bufferWidth, bufferHeight, x0, y0, x1, y1);
    } else {
        render(buffer, bufferWidth, bufferHeight, x0, y0, x1, y1);
    }
    paintSprites(buffer, bufferWidth, bufferHeight, x0, y0, x1, y1);
}

int32_t Vterrain::cameraKey() const {
    // Added unsigned, because world coordinates can exceed the signed range and signed overflow
    // would be undefined.
    uint32_t key = uint32_t(horizon) + uint32_t(heading) + uint32_t(worldZ) + uint32_t(worldY) +
                   uint32_t(worldX) + uint32_t(height) + uint32_t(width);
    return int32_t(key);
}

void Vterrain::updateLayout(Fixed x, Fixed y, Fixed scale) {
    auto childKey = [](Vsprite* child) {
        return int32_t(uint32_t(child->worldX) + uint32_t(child->worldY) + uint32_t(child->worldZ) +
                       uint32_t(child->imageNumber));
    };
    int32_t key = cameraKey();
    if (key == lastStateKey) {
        for (Ref<Vsprite> child = firstChild; child; child = child->nextSibling) {
            int32_t k = childKey(child.get());
            if (k == child->lastStateKey) continue;
            child->lastStateKey = k;
            // Invalidated before and after placing, so that both the box the sprite leaves and the
            // one it moves to are covered.
            child->invalidateSelf();
            placeSprite(child);
            child->invalidateSelf();
        }
        return;
    }
    lastStateKey = key;
    computeBox(x, y, scale);
    dirty = 1;
    invalidateSelf();
    for (Ref<Vsprite> child = firstChild; child; child = child->nextSibling) {
        // Stored here as well, or the next call with a still camera would place each child a
        // second time.
        child->lastStateKey = childKey(child.get());
        placeSprite(child);
    }
}

void Vterrain::paintSprites(IntArray buffer, int32_t bufferWidth, int32_t bufferHeight, int32_t x0,
                            int32_t y0, int32_t x1, int32_t y1) {
    for (Ref<Vsprite> p = firstChild; p; p = p->nextSibling) {
        if (!p->imageLibrary) continue;
        const Rect b = p->box;
        // With a shadow, the box has m extra columns on its left. A box 60 rows high gives m = 30:
        // the picture starts 30 columns in, and the shadow takes the lowest 30 rows from the left
        // edge on.
        int32_t m = p->shadowFlag ? (b.y1 - b.y0) >> 1 : 0;
        int32_t cx1 = std::min(b.x1, x1), cy1 = std::min(b.y1, y1);
        int32_t cy0 = std::max(b.y0, y0), cx0 = std::max(b.x0 + m, x0);
        // A sprite 16.0 units ahead gets depth 7.0 from placeSprite(), hence byte 7, while the
        // ground there has 8. The shadow uses one more and so is level with the ground.
        int32_t depthByte = p->depth >> 15;
        // Cleared first so that a sprite clipped away entirely reports 0 instead of an earlier
        // count.
        p->hiddenPixels = 0;
        if (cy0 < cy1 && cx0 < cx1) {
            p->hiddenPixels = p->imageLibrary->drawImage(
                p->imageNumber, buffer, bufferWidth, bufferHeight, cx0, cy0, cx1, cy1, p->originX,
                p->originY, p->effectiveScale, depthByte, p->opacity);
        }
        if (m == 0) continue;
        // The shadow falls to the lower left, slanted, half as high as the sprite.
        int32_t sx0 = std::max(b.x0, x0), sy0 = std::max(b.y1 - m, y0);
        if (sx0 < cx1 && sy0 < cy1) {
            Ref<Vpicture> picture = p->imageLibrary->getPixels(p->imageNumber);
            picture->drawShadow(buffer, bufferWidth, bufferHeight, sx0, sy0, cx1, cy1,
                                wrapSub(p->originX, m << 15), (b.y1 - m) << 15, p->effectiveScale,
                                depthByte + 1, kShadowStrength);
        }
    }
}

void Vterrain::render(IntArray buffer, int32_t bufferWidth, int32_t bufferHeight, int32_t x0,
                      int32_t y0, int32_t x1, int32_t y1) {
    (void)bufferHeight;
    GroundRenderer::render(*this, buffer, bufferWidth, x0, y0, x1, y1);
}

int32_t Vterrain::getHeading() {
    return heading;
}

Vterrain* Vterrain::lookAt(Fixed x, Fixed z) {
    // The z difference is eye minus target, since heading 0 looks towards -z.
    heading = angleOf(wrapSub(x, worldX), wrapSub(worldZ, z));
    cosine = fixedCos(heading);
    sine = fixedSin(heading);
    return this;
}

// The eye keeps its height and does not follow the ground; groundHeight() is what lifts it over a
// rise.
Vterrain* Vterrain::moveForward(Fixed distance) {
    setWorldPosition(wrapAdd(worldX, mul(distance, sine)), worldY,
                     wrapSub(worldZ, mul(distance, cosine)));
    return this;
}

void Vterrain::redraw() {
    // Without an own buffer the flag stays as it is, since there is nothing to render into.
    if (!dirty || frameBuffer.empty()) return;
    dirty = 0;
    render(frameBuffer, width, height, 0, 0, width, height);
}

// At a quarter turn (sine about 1, cosine about 0) one unit forward, b = -1, becomes +1 in world
// x.
Fixed Vterrain::rotatedX(Fixed a, Fixed b) {
    return wrapSub(mul(a, cosine), mul(b, sine));
}

Fixed Vterrain::rotatedZ(Fixed a, Fixed b) {
    return wrapAdd(mul(b, cosine), mul(a, sine));
}

Vterrain* Vterrain::setHeading(int32_t angle) {
    // Masking also brings negative angles into range: -0x2000 becomes 0x6000.
    int32_t h = angle & 0x7FFF;
    if (h != heading) {
        heading = h;
        cosine = fixedCos(h);
        sine = fixedSin(h);
    }
    return this;
}

Vterrain* Vterrain::setHeightAboveGround(Fixed height) {
    if (terrain)
        setWorldPosition(worldX, wrapAdd(terrain->heightAt(worldX, worldZ), height), worldZ);
    return this;
}

Vterrain* Vterrain::setHorizon(int32_t row) {
    horizon = row;
    return this;
}

void Vterrain::placeSprite(Ref<Vsprite> sprite) {
    Fixed dz = wrapSub(worldZ, sprite->worldZ), dx = wrapSub(sprite->worldX, worldX);
    Fixed distance = wrapAdd(mul(cosine, dz), mul(sine, dx));
    // One unsigned comparison tests both ends: a distance of 0x40000 or less wraps to a huge
    // number and fails too. Passing it also guarantees a positive divisor below.
    if (uint32_t(distance) - uint32_t(kNearestSprite) > kSpriteDepthRange) {
        sprite->setBox(0, 0, 0, 0);
        return;
    }
    Fixed side = wrapSub(mul(cosine, dx), mul(sine, dz));
    Fixed e = wrapSub(sprite->worldY, worldY);
    // The numerator is 2^39, that is 512 with 30 fraction bits, so dividing by a Fixed leaves a
    // Fixed. At 16.0 units g is 32.0 and a sprite 2.0 to the side lands 64 columns from the
    // centre.
    Fixed g = Fixed((int64_t(128) << 32) / distance);  // 512 / distance
    // Multiplying by 0x4000 gives half the width as a Fixed: 320 becomes 160.0.
    sprite->computeBox(wrapAdd(mul(side, g), int32_t(uint32_t(width) * 0x4000u)),
                       wrapSub(int32_t(uint32_t(horizon) * 0x8000u), mul(e, g)),
                       mul(sprite->scale, g));
    // Half the distance minus one: just nearer than the ground at the same distance.
    sprite->setDepth((distance >> 1) - kOne);
}

Fixed Vterrain::groundHeight() {
    if (!terrain) return 0;
    Fixed ground = terrain->heightAt(worldX, worldZ);
    // Compared in 64 bits, as the difference of two Fixed values may not fit in 32. The return
    // value is the ground's height, not the eye's.
    if (int64_t(worldY) - ground < kLowestEye) worldY = wrapAdd(ground, kLowestEye);
    return ground;
}

Vterrain* Vterrain::setSkyGradient(uint32_t top, uint32_t bottom) {
    // Both tables take the view's size at the time of this call.
    skyColours = IntArray(height);
    int32_t n = std::min(height, horizon + 10);
    // A horizon far above the view leaves no gradient rows: everything gets the bottom colour.
    int32_t k = n > 0 ? 0x8000 / n : 0;
    for (int32_t j = 0; j < skyColours.length(); ++j) {
        uint32_t colour = bottom;
        if (j < n) colour = top == bottom ? top : blendChannels(top, bottom, j * k);
        skyColours[j] = int32_t(colour);
    }
    columnTops = ShortArray(width);
    return this;
}

Vterrain* Vterrain::setOnGround(Fixed x, Fixed height, Fixed z) {
    if (terrain) setWorldPosition(x, wrapAdd(terrain->heightAt(x, z), height), z);
    return this;
}
