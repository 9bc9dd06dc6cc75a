// The node of the scene tree: a rectangle that shows a picture of an image library, a vertical
// gradient or a flat (possibly translucent) fill, with an ordered list of children drawn over it.
//
// Each frame the root Viewport runs the layout pass (updateLayout: compose positions and scales,
// report the old and new screen boxes of every sprite whose state key changed) and then paints
// only the dirty rectangles (paint). Setters change fields only; the screen follows at the next
// layout pass, which notices width, height, image number, fill colour, opacity, position and
// scale. After changing anything else that shows (gradient, depth, anchor, shadow flag, pixels),
// call invalidateTree().
//
// Fields are public: owners set the snap and shadow flags directly, and the terrain view reads
// boxes and writes hidden-pixel counts. Everything runs on the game thread.
#pragma once

#include <cstdint>

#include "images/ilib.h"
#include "runtime/array.h"
#include "runtime/fixed.h"
#include "runtime/object.h"
#include "runtime/string.h"
#include "runtime/v.h"
#include "scene/rect.h"

class Vsprite;

// Indent (pixels) of the stacking helpers addBelow and friends; the game's setup sets 2.
void setLayoutMargin(int32_t pixels);
int32_t layoutMargin();

// Makes the text sprite for the text layout helpers (addTextBelow and friends): a new text in the
// default font and colour, given a field of `fieldWidth` characters when fieldWidth >= 0. The
// text library installs it, because the scene sits below it; without one the helpers add nothing
// and return null.
using TextSpriteMaker = Ref<Vsprite> (*)(Ref<String> text, int32_t fieldWidth);
void setTextSpriteMaker(TextSpriteMaker maker);

class Vsprite : public V {
  public:
    Vsprite();
    ~Vsprite() override;

    // Inserts the child in front of the first child of smaller depth (deeper children are drawn
    // first; equal depths keep their order). A child that already has a parent is ignored.
    virtual void addChild(Ref<Vsprite> child);
    // addBelow of a new text sprite; returns it (a Vtext).
    virtual Ref<Vsprite> addTextBelow(Ref<String> text);
    // Appends the child at (margin, own height) and grows this sprite to hold it.
    virtual void addBelow(Ref<Vsprite> child);
    // addTextBelow with a field of n characters.
    virtual Ref<Vsprite> addFieldBelow(Ref<String> text, int32_t n);
    // Appends the child centred in this sprite's size.
    virtual void addCentred(Ref<Vsprite> child);
    virtual Ref<Vsprite> addTextBelowCentred(Ref<String> text);
    // addBelow, then centres the child horizontally.
    virtual void addBelowCentred(Ref<Vsprite> child);
    virtual Ref<Vsprite> addFieldBelowCentred(Ref<String> text, int32_t n);
    // Links the child at the end of the list, whatever its depth.
    virtual void appendChild(Ref<Vsprite> child);
    virtual void moveWorldPosition(Fixed dx, Fixed dy, Fixed dz);
    virtual void moveBy(Fixed dx, Fixed dy);
    // Centres this sprite in the rectangle; one taller than it is bottom-aligned.
    virtual void centreIn(int32_t x0, int32_t y0, int32_t x1, int32_t y1);
    // Change detector of the layout pass for the composed position and scale.
    virtual int32_t stateKey(Fixed x, Fixed y, Fixed scale);
    // Draws this sprite and its children into the buffer, inside (x0, y0)-(x1, y1).
    virtual void paint(IntArray buffer, int32_t bufferWidth, int32_t bufferHeight, int32_t x0,
                       int32_t y0, int32_t x1, int32_t y1);
    // Fills the rectangle with the colour 0xAARRGGBB: alpha 0 nothing, 255 opaque (depth byte
    // 0xFF), 128 half and half, anything else a weighted blend (depth byte 0).
    virtual void fillRect(IntArray buffer, int32_t bufferWidth, int32_t bufferHeight, int32_t x0,
                          int32_t y0, int32_t x1, int32_t y1, uint32_t colour);
    // Marks this sprite and all its descendants for repainting at the next layout pass.
    virtual void invalidateTree();
    virtual Fixed getOpacity();
    virtual Ref<Vsprite> getFirstChild();
    virtual int32_t getHeight();
    virtual int32_t getTag();
    virtual int32_t getFrame();
    virtual Ref<Vsprite> getParent();
    virtual Fixed getScale();
    virtual int32_t getWidth();
    virtual Fixed getWorldX();
    virtual Fixed getWorldY();
    virtual Fixed getWorldZ();
    virtual Fixed getX();
    virtual Fixed getY();
    virtual bool hasParent();
    virtual void removeFromParent();
    // True when (x, y) lies in the screen box (without the shadow widening) or hits a child.
    virtual bool hitTest(int32_t x, int32_t y);
    // Reports a dirty screen rectangle up the tree; the root Viewport records it.
    virtual void invalidate(int32_t x0, int32_t y0, int32_t x1, int32_t y1);
    virtual void invalidateSelf();
    // Volunteers the picture's decoded pixels as the first to be freed under memory pressure.
    virtual void releaseImage();
    // Unlinks the child (after invalidating its area); a sprite not in the list is only
    // invalidated.
    virtual void removeChild(Ref<Vsprite> child);
    virtual void removeAllChildren();
    // Passed up to the root Viewport, which paints and presents its dirty rectangles.
    virtual void repaint();
    // Layout pass from the parent's composed origin and scale.
    virtual void updateLayout(Fixed x, Fixed y, Fixed scale);
    // Computes the screen box and origin; returns the shadow flag.
    virtual bool computeBox(Fixed x, Fixed y, Fixed scale);
    virtual Vsprite* setOpacity(Fixed opacity);
    virtual Vsprite* setAnchor(int32_t x, int32_t y);
    virtual Vsprite* setFillColor(uint32_t colour);
    virtual Vsprite* setGradientColor(uint32_t colour);
    // Sets the screen box directly, for sprites that are never laid out.
    virtual Vsprite* setBox(int32_t x0, int32_t y0, int32_t x1, int32_t y1);
    virtual Vsprite* setTag(int32_t tag);
    // Shows picture n of the library, taking its size and anchor (unless it already shows it).
    virtual Vsprite* setImage(Ref<Vilib> library, int32_t n);
    virtual Vsprite* setFrame(int32_t n);
    virtual Vsprite* setScale(Fixed scale);
    virtual Vsprite* setMaxScale(Fixed scale);
    virtual Vsprite* setMinScale(Fixed scale);
    virtual Vsprite* setSize(int32_t width, int32_t height);
    virtual Vsprite* setWorldPosition(Fixed x, Fixed y, Fixed z);
    // Position in whole pixels of the parent.
    virtual Vsprite* setPosition(int32_t x, int32_t y);
    virtual Vsprite* setPositionFixed(Fixed x, Fixed y);
    // Set before addChild: an existing list is not re-sorted.
    virtual Vsprite* setDepth(Fixed depth);
    // "Sprite image " and the image number.
    virtual Ref<String> describe();

    // Draws the vertical gradient from the fill colour (top of the box) to the gradient colour.
    void paintGradient(const IntArray& buffer, int32_t bufferWidth, int32_t bufferHeight,
                       int32_t x0, int32_t y0, int32_t x1, int32_t y1);
    // True when `sprite` is this one or one of its ancestors.
    bool isSelfOrAncestor(const Vsprite* sprite) const;

    Fixed opacity = kOne;  // multiplies the picture's alpha levels
    Ref<Vsprite> firstChild;
    Ref<Vsprite> parent;
    Ref<Vsprite> nextSibling;
    uint32_t fillColor = 0;      // 0xAARRGGBB; alpha 0 draws nothing
    uint32_t gradientColor = 0;  // non-zero: gradient from fillColor (top) to this (bottom)
    int32_t lastStateKey = 0;    // last stateKey seen by updateLayout
    int32_t tag = 0;             // free word for the owner (menus: the item's key)
    Ref<Vilib> imageLibrary;
    int32_t imageNumber = 0;
    bool snapFlag = false;  // cut the composed position to whole pixels
    Fixed scale = kOne;
    Fixed effectiveScale = 0;  // composed and clamped, written by computeBox
    Fixed minScale = 1;
    Fixed maxScale = 0x7FFFFFFF;
    bool shadowFlag = false;  // casts a shadow in the terrain view; box widened to the left
    Rect box;                 // on screen, valid after the last layout pass
    Fixed originX = 0;        // screen position of the picture's top-left corner
    Fixed originY = 0;
    Fixed positionX = 0;  // of the anchor, in the parent's coordinates
    Fixed positionY = 0;
    Fixed depth = 0;     // sibling order; whole part is the depth byte drawn
    int32_t width = 0;   // unscaled; 0 makes a group node
    int32_t height = 0;  // unscaled
    int32_t anchorX = 0;
    int32_t anchorY = 0;
    Fixed worldX = 0;  // position in the course world, for the terrain view
    Fixed worldY = 0;
    Fixed worldZ = 0;
    int32_t hiddenPixels = 0;  // pixels hidden by the ground at the last terrain-view draw
};
