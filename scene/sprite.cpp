/*
 * A tree of sprites that lays out, invalidates and paints itself. updateLayout carries position
 * and scale from parent to child, compares a key of the sprite's state with the last one and, on a
 * change, reports the old and the new box up the parent chain. paint and hitTest then rely on the
 * boxes that pass stored, so layout has to run before them. Setters just store values, and the
 * screen follows with a later layout pass. Siblings form a linked list painted from first to last,
 * so later ones cover earlier ones.
 */
#include "scene/sprite.h"

#include <algorithm>

#include "images/blend.h"
#include "runtime/wrapping.h"

namespace {

int32_t gLayoutMargin = 0;
TextSpriteMaker gTextSpriteMaker = nullptr;

// Whole pixel at or right of a Fixed coordinate.
int32_t ceilPixel(int64_t v) {
    // Adding one less than a whole pixel (0x8000) before the shift rounds up: 0x8000 stays pixel 1
    // while 0x8001 becomes 2. The 64-bit parameter keeps the sum from overflowing near the top of
    // the range.
    return int32_t((v + 0x7FFF) >> 15);
}

// The buffer holds at least bufferWidth x bufferHeight words.
bool bufferHolds(const IntArray& buffer, int32_t bufferWidth, int32_t bufferHeight) {
    // The product is taken in 64 bits, since a wrapped 32-bit one could pass for a small buffer.
    return bufferWidth > 0 && bufferHeight > 0 &&
           int64_t(bufferWidth) * bufferHeight <= buffer.length();
}

// Scales the old pixel by keep/256 and adds a colour already scaled by its alpha. With keep = 255
// - alpha a channel cannot carry into the next: 255 over 255 at alpha 64 gives 190 + 63 = 253. The
// top byte of the result is 0.
uint32_t blendChannels(uint32_t d, uint32_t premultiplied, uint32_t keep) {
    uint32_t r = ((((d >> 16) & 0xFF) * keep) >> 8) + (premultiplied >> 16 & 0xFF);
    uint32_t g = ((((d >> 8) & 0xFF) * keep) >> 8) + (premultiplied >> 8 & 0xFF);
    uint32_t b = (((d & 0xFF) * keep) >> 8) + (premultiplied & 0xFF);
    return (r << 16) + (g << 8) + b;
}

}  // namespace

void setLayoutMargin(int32_t pixels) {
    // Read when a child is added, so a later change does not move children already placed.
    gLayoutMargin = pixels;
}
int32_t layoutMargin() {
    return gLayoutMargin;
}
void setTextSpriteMaker(TextSpriteMaker maker) {
    gTextSpriteMaker = maker;
}

Vsprite::Vsprite() = default;
Vsprite::~Vsprite() = default;

// --- Tree ------------------------------------------------------------------------------------

bool Vsprite::isSelfOrAncestor(const Vsprite* sprite) const {
    // Linking one of these sprites below this one would close a loop, and the recursive passes
    // would not end.
    for (const Vsprite* s = this; s; s = s->parent.get()) {
        if (s == sprite) return true;
    }
    return false;
}

void Vsprite::addChild(Ref<Vsprite> child) {
    // A child that already has a parent is ignored here, whereas appendChild moves it.
    if (!child || child->parent || isSelfOrAncestor(child.get())) return;
    Vsprite* previous = nullptr;
    Vsprite* next = firstChild.get();
    // Keeps siblings in falling depth, so greater depths are painted first and lie behind. Equal
    // depths keep their order of arrival: a new 3 among 5, 3, 1 goes between the old 3 and the 1.
    // This relies on the list being sorted already, which appendChild does not ensure.
    while (next && !(next->depth < child->depth)) {
        previous = next;
        next = next->nextSibling.get();
    }
    // Done first, so the new child holds the rest of the list before the link that held it is
    // replaced.
    child->nextSibling = next;
    if (previous) {
        previous->nextSibling = child;
    } else {
        firstChild = child;
    }
    // The parent link is counted as well, so parent and child keep each other alive until
    // removeChild unlinks them.
    child->parent = this;
}

void Vsprite::appendChild(Ref<Vsprite> child) {
    if (!child || isSelfOrAncestor(child.get())) return;
    // A sprite still linked elsewhere would drag its old siblings along: take it out first.
    if (child->parent) child->removeFromParent();
    if (!firstChild) {
        firstChild = child;
    } else {
        Vsprite* last = firstChild.get();
        while (last->nextSibling) last = last->nextSibling.get();
        last->nextSibling = child;
    }
    child->parent = this;
}

void Vsprite::removeChild(Ref<Vsprite> child) {
    if (!child || !child->parent) return;
    // Must come before unlinking, because the dirty area is reported through the parent link;
    // later, the old picture would stay on screen.
    child->invalidateTree();
    Vsprite* previous = nullptr;
    for (Vsprite* s = firstChild.get(); s; s = s->nextSibling.get()) {
        if (s == child.get()) {
            Ref<Vsprite> after = child->nextSibling;
            if (previous) {
                previous->nextSibling = after;
            } else {
                firstChild = after;
            }
            // Otherwise the removed sprite would go on holding its former siblings.
            child->nextSibling = nullptr;
            // Last: this may drop the only count on this sprite.
            child->parent = nullptr;
            return;
        }
        previous = s;
    }
}

void Vsprite::removeAllChildren() {
    while (firstChild) {
        Vsprite* first = firstChild.get();
        removeChild(firstChild);
        if (firstChild.get() == first) return;  // a child that does not name this as its parent
    }
}

void Vsprite::removeFromParent() {
    if (!parent) return;
    // Clearing the child's parent link may drop the last other count on the parent, so this one
    // keeps it alive until removeChild returns. Afterwards this sprite may itself be gone, if the
    // list held its only count.
    Ref<Vsprite> keep = parent;
    keep->removeChild(this);
}

// --- Layout helpers --------------------------------------------------------------------------

void Vsprite::addBelow(Ref<Vsprite> child) {
    if (!child) return;
    appendChild(child);
    int32_t margin = gLayoutMargin;
    // Stacks children downwards and grows to fit. With a margin of 4, a 50x10 child in an empty
    // sprite lands at (4, 0) and makes it 58x10; a following 20x10 child lands at (4, 10) and
    // makes it 58x20.
    if (child->width + 2 * margin > width) width = child->width + 2 * margin;
    child->setPosition(margin, height);
    height += child->height;
}

void Vsprite::addCentred(Ref<Vsprite> child) {
    if (!child) return;
    appendChild(child);
    child->setPosition((width - child->width) >> 1, (height - child->height) >> 1);
}

void Vsprite::addBelowCentred(Ref<Vsprite> child) {
    if (!child) return;
    addBelow(child);
    // Shifting by 14 instead of 15 halves the free space and keeps the half pixel: 51 spare pixels
    // put the child at 25.5. It follows addBelow because that may widen this sprite; children
    // centred earlier are not moved again.
    child->positionX = int32_t(uint32_t(width - child->width) << 14);
}

Ref<Vsprite> Vsprite::addTextBelow(Ref<String> text) {
    // Without a maker nothing is added. A null sprite from the maker is ignored by addBelow and
    // returned as it is.
    if (!gTextSpriteMaker) return nullptr;
    Ref<Vsprite> sprite = gTextSpriteMaker(text, -1);
    addBelow(sprite);
    return sprite;
}

Ref<Vsprite> Vsprite::addFieldBelow(Ref<String> text, int32_t n) {
    if (!gTextSpriteMaker) return nullptr;
    Ref<Vsprite> sprite = gTextSpriteMaker(text, n);
    addBelow(sprite);
    return sprite;
}

Ref<Vsprite> Vsprite::addTextBelowCentred(Ref<String> text) {
    if (!gTextSpriteMaker) return nullptr;
    Ref<Vsprite> sprite = gTextSpriteMaker(text, -1);
    addBelowCentred(sprite);
    return sprite;
}

Ref<Vsprite> Vsprite::addFieldBelowCentred(Ref<String> text, int32_t n) {
    if (!gTextSpriteMaker) return nullptr;
    Ref<Vsprite> sprite = gTextSpriteMaker(text, n);
    addBelowCentred(sprite);
    return sprite;
}

void Vsprite::centreIn(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    int32_t x = x0 + ((x1 - x0 - width) >> 1);
    int32_t y = y0 + ((y1 - y0 - height) >> 1);
    // Holds when the sprite is taller than the area: the bottom edges are then aligned and the top
    // sticks out. For a height of 121 in 0..100, y goes from -11 to -21.
    if (y + height > y1) y = y1 - height;
    setPosition(x, y);
}

void Vsprite::moveWorldPosition(Fixed dx, Fixed dy, Fixed dz) {
    setWorldPosition(wrapAdd(worldX, dx), wrapAdd(worldY, dy), wrapAdd(worldZ, dz));
}

void Vsprite::moveBy(Fixed dx, Fixed dy) {
    positionX = wrapAdd(positionX, dx);
    positionY = wrapAdd(positionY, dy);
}

// --- Layout pass -----------------------------------------------------------------------------

int32_t Vsprite::stateKey(Fixed x, Fixed y, Fixed s) {
    // A wrapping sum that stands for the sprite's state. Shifting y and height by 10 makes a
    // vertical step weigh differently from the same step in x. The anchor, gradientColor and depth
    // are not part of it, so changing one of them does not by itself alter the key.
    uint32_t key = uint32_t(width) + ((uint32_t(y) + uint32_t(height)) << 10) +
                   uint32_t(imageNumber) + fillColor + uint32_t(opacity) + uint32_t(x) +
                   uint32_t(s);
    return int32_t(key);
}

void Vsprite::updateLayout(Fixed x, Fixed y, Fixed s) {
    Fixed composedX, composedY, composedScale;
    if (s == kOne) {
        composedX = wrapAdd(x, positionX);
        composedY = wrapAdd(y, positionY);
        composedScale = scale;
    } else {
        composedX = wrapAdd(x, mul(positionX, s));
        composedY = wrapAdd(y, mul(positionY, s));
        composedScale = mul(scale, s);
    }
    // A width of 0 marks a group: it gets no box and reports no dirty area, but its children are
    // still laid out.
    if (width != 0) {
        int32_t key = stateKey(composedX, composedY, composedScale);
        if (key != lastStateKey) {
            lastStateKey = key;
            // Reports the old box, and the call after computeBox the new one, so a moved sprite is
            // erased where it was and drawn where it is.
            invalidateSelf();
            computeBox(composedX, composedY, composedScale);
            invalidateSelf();
        }
    }
    // Children are visited even when this sprite's key is unchanged, since they may have changed
    // on their own.
    for (Vsprite* child = firstChild.get(); child; child = child->nextSibling.get()) {
        child->updateLayout(composedX, composedY, composedScale);
    }
}

bool Vsprite::computeBox(Fixed x, Fixed y, Fixed s) {
    if (snapFlag) {
        // Clears the 15 fraction bits, rounding down to a whole pixel: 0x1C000 (3.5) becomes
        // 0x18000 (3).
        x = Fixed(uint32_t(x) & 0xFFFF8000u);
        y = Fixed(uint32_t(y) & 0xFFFF8000u);
    }
    // The limits act on this sprite's drawn size alone; updateLayout hands children the unclamped
    // scale. If the two limits cross, maxScale wins.
    Fixed es = std::min(std::max(s, minScale), maxScale);
    originX = wrapSub(x, wrapMul(anchorX, es));
    originY = wrapSub(y, wrapMul(anchorY, es));
    // Rounding both edges up lets neighbours that share a Fixed edge meet without gap or overlap:
    // 10 pixels from 2.5 cover 3 up to, but not including, 13.
    box.x0 = ceilPixel(originX);
    box.y0 = ceilPixel(originY);
    box.x1 = ceilPixel(wrapAdd(originX, wrapMul(width, es)));
    box.y1 = ceilPixel(wrapAdd(originY, wrapMul(height, es)));
    // The shadow reaches left by half the scaled height, 15 bits for Fixed plus one for the half:
    // a height of 40 adds 20 pixels.
    if (shadowFlag) box.x0 -= wrapMul(height, es) >> 16;
    effectiveScale = es;
    return shadowFlag;
}

void Vsprite::invalidateTree() {
    invalidateSelf();
    // A changed key makes the next updateLayout recompute and report the box even if nothing else
    // changed, for instance when the sprite is put back in the same place.
    lastStateKey = wrapAdd(lastStateKey, 1);
    for (Vsprite* child = firstChild.get(); child; child = child->nextSibling.get()) {
        child->invalidateTree();
    }
}

void Vsprite::invalidate(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    // Boxes share one coordinate system across the tree, so the rectangle goes up unchanged. An
    // empty width ends the report, as with a box not yet computed.
    if (parent && x0 < x1) parent->invalidate(x0, y0, x1, y1);
}

void Vsprite::invalidateSelf() {
    invalidate(box.x0, box.y0, box.x1, box.y1);
}

void Vsprite::repaint() {
    if (parent) parent->repaint();
}

// --- Painting --------------------------------------------------------------------------------

void Vsprite::paint(IntArray buffer, int32_t bw, int32_t bh, int32_t x0, int32_t y0, int32_t x1,
                    int32_t y1) {
    // An image takes precedence over a gradient, and a gradient over the flat fill. Children
    // follow, so they lie on top.
    if (imageLibrary) {
        imageLibrary->drawImage(imageNumber, buffer, bw, bh, x0, y0, x1, y1, originX, originY,
                                effectiveScale, depth >> 15, opacity);
    } else if (gradientColor != 0) {
        paintGradient(buffer, bw, bh, x0, y0, x1, y1);
    } else {
        fillRect(buffer, bw, bh, x0, y0, x1, y1, fillColor);
    }
    Rect given{x0, y0, x1, y1};
    for (Vsprite* child = firstChild.get(); child; child = child->nextSibling.get()) {
        // A group has no box to clip against, so it passes on the whole area it was given; other
        // children get just the part their box covers.
        if (child->width == 0) {
            child->paint(buffer, bw, bh, x0, y0, x1, y1);
            continue;
        }
        Rect part = given.intersect(child->box);
        if (!part.empty()) child->paint(buffer, bw, bh, part.x0, part.y0, part.x1, part.y1);
    }
}

void Vsprite::paintGradient(const IntArray& buffer, int32_t bw, int32_t bh, int32_t x0, int32_t y0,
                            int32_t x1, int32_t y1) {
    if (height == 0) return;
    // Fixed share of the gradient per row, rounded down. With height 10 the step is 3276, so a
    // channel going from 0 to 200 has 99 at row 5 and 179 at row 9: the last row stops short of
    // gradientColor.
    int32_t step = kOne / height;
    uint32_t a = fillColor;
    uint32_t b = gradientColor;
    for (int32_t r = y0; r < y1; ++r) {
        uint32_t colour = a;
        if (a != b) {
            // Rows outside the sprite's own rows (a group node or the top of the tree) keep the
            // end colours instead of running past them into the neighbouring channel.
            int64_t f = std::clamp<int64_t>(int64_t(r - box.y0) * step, 0, kOne);
            // Blended rows are fully opaque, whatever alpha the two colours carry; equal colours
            // keep the alpha of fillColor.
            colour = 0xFF000000u;
            for (int shift = 16; shift >= 0; shift -= 8) {
                int64_t ca = (a >> shift) & 0xFF;
                int64_t cb = (b >> shift) & 0xFF;
                colour += uint32_t(ca + (((cb - ca) * f) >> 15)) << shift;
            }
        }
        fillRect(buffer, bw, bh, x0, r, x1, r + 1, colour);
    }
}

void Vsprite::fillRect(IntArray buffer, int32_t bw, int32_t bh, int32_t x0, int32_t y0, int32_t x1,
                       int32_t y1, uint32_t colour) {
    uint32_t alpha = colour >> 24;
    if (alpha == 0 || !bufferHolds(buffer, bw, bh)) return;
    // Clipping to the buffer keeps the row pointers below inside it, even for negative
    // coordinates.
    Rect r = Rect{x0, y0, x1, y1}.intersect(Rect{0, 0, bw, bh});
    if (r.empty()) return;
    int32_t w = r.x1 - r.x0;
    uint32_t* pixels = reinterpret_cast<uint32_t*>(buffer.data());
    uint32_t* first = pixels + int64_t(r.y0) * bw + r.x0;
    if (alpha == 255) {
        // An opaque fill writes one row and copies it to the others.
        std::fill(first, first + w, colour);
        for (int32_t y = r.y0 + 1; y < r.y1; ++y) {
            std::copy(first, first + w, pixels + int64_t(y) * bw + r.x0);
        }
        return;
    }
    uint32_t premultiplied = 0;
    uint32_t halfColour = half(colour);
    // Alpha 128 has its own path through half() and needs no premultiplied colour. Otherwise the
    // colour is scaled once, ahead of the loops: a channel of 200 at alpha 64 becomes 50.
    if (alpha != 128) {
        premultiplied = ((((colour >> 16) & 0xFF) * alpha >> 8) << 16) +
                        ((((colour >> 8) & 0xFF) * alpha >> 8) << 8) +
                        ((colour & 0xFF) * alpha >> 8);
    }
    for (int32_t y = r.y0; y < r.y1; ++y) {
        uint32_t* row = pixels + int64_t(y) * bw + r.x0;
        for (int32_t i = 0; i < w; ++i) {
            row[i] = alpha == 128 ? half(row[i]) + halfColour
                                  : blendChannels(row[i], premultiplied, 255 - alpha);
        }
    }
}

bool Vsprite::hitTest(int32_t x, int32_t y) {
    // Takes off the strip computeBox added for the shadow, so a click on the shadow does not count
    // as a hit on the sprite.
    int32_t left = box.x0 + (shadowFlag ? (box.y1 - box.y0) >> 1 : 0);
    if (left <= x && x < box.x1 && box.y0 <= y && y < box.y1) return true;
    // Children may lie outside their parent's box, so they are tried even after a miss.
    for (Vsprite* child = firstChild.get(); child; child = child->nextSibling.get()) {
        if (child->hitTest(x, y)) return true;
    }
    return false;
}

// --- Pictures --------------------------------------------------------------------------------

void Vsprite::releaseImage() {
    if (imageLibrary) imageLibrary->releaseImage(imageNumber);
}

Vsprite* Vsprite::setImage(Ref<Vilib> library, int32_t n) {
    // Setting the same picture again changes nothing, so a size or anchor set by hand since then
    // survives.
    if (library == imageLibrary && n == imageNumber) return this;
    imageLibrary = library;
    imageNumber = n;
    if (imageLibrary) {
        Ref<Vpicture> picture = imageLibrary->getImage(n);
        // Without a picture the previous size and anchor stay in force.
        if (picture) {
            setSize(picture->width, picture->height);
            anchorX = picture->anchorX;
            anchorY = picture->anchorY;
        }
    }
    return this;
}

Vsprite* Vsprite::setFrame(int32_t n) {
    return setImage(imageLibrary, n);
}

// --- Getters and setters ---------------------------------------------------------------------

Fixed Vsprite::getOpacity() {
    return opacity;
}
Ref<Vsprite> Vsprite::getFirstChild() {
    return firstChild;
}
int32_t Vsprite::getHeight() {
    return height;
}
int32_t Vsprite::getTag() {
    return tag;
}
int32_t Vsprite::getFrame() {
    return imageNumber;
}
Ref<Vsprite> Vsprite::getParent() {
    return parent;
}
Fixed Vsprite::getScale() {
    return scale;
}
int32_t Vsprite::getWidth() {
    return width;
}
Fixed Vsprite::getWorldX() {
    return worldX;
}
Fixed Vsprite::getWorldY() {
    return worldY;
}
Fixed Vsprite::getWorldZ() {
    return worldZ;
}
Fixed Vsprite::getX() {
    return positionX;
}
Fixed Vsprite::getY() {
    return positionY;
}
bool Vsprite::hasParent() {
    return bool(parent);
}

Vsprite* Vsprite::setOpacity(Fixed value) {
    // Passed to drawImage alone: fills ignore it and children do not inherit it.
    opacity = value;
    return this;
}

Vsprite* Vsprite::setAnchor(int32_t x, int32_t y) {
    anchorX = x;
    anchorY = y;
    return this;
}

Vsprite* Vsprite::setFillColor(uint32_t colour) {
    fillColor = colour;
    return this;
}

Vsprite* Vsprite::setGradientColor(uint32_t colour) {
    gradientColor = colour;
    return this;
}

Vsprite* Vsprite::setBox(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    // Holds until updateLayout next sees a changed key on a sprite with non-zero width and
    // computes the box anew.
    box = {x0, y0, x1, y1};
    return this;
}

Vsprite* Vsprite::setTag(int32_t value) {
    tag = value;
    return this;
}

Vsprite* Vsprite::setScale(Fixed value) {
    scale = value;
    return this;
}

Vsprite* Vsprite::setMaxScale(Fixed value) {
    maxScale = value;
    return this;
}

Vsprite* Vsprite::setMinScale(Fixed value) {
    minScale = value;
    return this;
}

Vsprite* Vsprite::setSize(int32_t w, int32_t h) {
    width = w;
    height = h;
    return this;
}

Vsprite* Vsprite::setWorldPosition(Fixed x, Fixed y, Fixed z) {
    // Layout here does not read the world position; positionX and positionY decide the place on
    // screen.
    worldX = x;
    worldY = y;
    worldZ = z;
    return this;
}

Vsprite* Vsprite::setPosition(int32_t x, int32_t y) {
    // Whole pixels gain 15 fraction bits: 3 becomes 98304 and -3 becomes -98304. Values outside
    // -65536..65535 wrap.
    positionX = int32_t(uint32_t(x) << 15);
    positionY = int32_t(uint32_t(y) << 15);
    return this;
}

Vsprite* Vsprite::setPositionFixed(Fixed x, Fixed y) {
    positionX = x;
    positionY = y;
    return this;
}

Vsprite* Vsprite::setDepth(Fixed value) {
    // Does not reorder siblings: addChild picks the place when linking, so a linked sprite must be
    // removed and added again.
    depth = value;
    return this;
}

Ref<String> Vsprite::describe() {
    Ref<StringBuffer> text = make<StringBuffer>();
    text->append(lit("Sprite image "));
    text->append(imageNumber);
    return text->toString();
}
