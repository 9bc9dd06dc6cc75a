// The course in perspective from a camera standing on it: a sky gradient, the textured and
// hill-shaded ground, and the child sprites (ball, pin, golfer, props) placed by their world
// positions and hidden behind hills.
//
// The ground is drawn by marching one ray per screen column over the terrain's height map with an
// adaptive step. Every ground pixel carries its distance in its depth byte, (E >> 5) & 0xFF for
// the ray distance E in 1/16 units, and the sprites are drawn with the depth test against it.
//
// Camera: the view's own world position is the eye (y is its height). Heading 0 looks towards -z;
// the forward direction is (sin, -cos) in (x, z). A point at forward distance d, lateral offset s
// and height difference e is drawn at column W/2 + 512 s / d, row horizon - 512 e / d.
#pragma once

#include <cstdint>

#include "images/ilib.h"
#include "runtime/array.h"
#include "runtime/fixed.h"
#include "scene/viewport.h"

class VpolyTerrain;

class Vterrain : public Viewport {
  public:
    // A view of width x height pixels. With keepBuffer the ground is rendered into an own frame
    // buffer, re-rendered only when the camera moves, and copied into the parent; without, it is
    // rendered straight into the parent's buffer on every paint.
    Vterrain(int32_t width, int32_t height, bool keepBuffer);
    ~Vterrain() override;

    // Renders the ground when needed, copies it, then draws the sprites on top.
    void paint(IntArray buffer, int32_t bufferWidth, int32_t bufferHeight, int32_t x0, int32_t y0,
               int32_t x1, int32_t y1) override;
    // A camera, horizon or size change marks the whole view dirty and re-projects every child;
    // otherwise only the children whose world position or picture changed are re-projected.
    void updateLayout(Fixed x, Fixed y, Fixed scale) override;

    // Draws the children that show a picture, with the depth test against the ground, records
    // each one's hidden-pixel count, and darkens the ground under those with the shadow flag.
    virtual void paintSprites(IntArray buffer, int32_t bufferWidth, int32_t bufferHeight,
                              int32_t x0, int32_t y0, int32_t x1, int32_t y1);
    // Ray-casts ground and sky into the rectangle. Only renders starting at row 0 refresh the
    // column tops; a partial render trusts them to skip columns whose ground starts below it.
    virtual void render(IntArray buffer, int32_t bufferWidth, int32_t bufferHeight, int32_t x0,
                        int32_t y0, int32_t x1, int32_t y1);
    virtual int32_t getHeading();
    // Turns the camera towards the ground point (x, z).
    virtual Vterrain* lookAt(Fixed x, Fixed z);
    virtual Vterrain* moveForward(Fixed distance);
    // Re-renders the whole own frame buffer now if the camera moved.
    virtual void redraw();
    // An offset (a to the right, b backwards) in the camera's frame turned into world x and z.
    virtual Fixed rotatedX(Fixed a, Fixed b);
    virtual Fixed rotatedZ(Fixed a, Fixed b);
    // The heading is kept within 0..0x7FFF; cosine and sine are recomputed only when it changes.
    virtual Vterrain* setHeading(int32_t angle);
    virtual Vterrain* setHeightAboveGround(Fixed height);
    virtual Vterrain* setHorizon(int32_t row);
    // Projects a child by its world position and own scale into its screen box and depth; a child
    // 8.0 units or less ahead, behind the eye or beyond the range gets an empty box.
    virtual void placeSprite(Ref<Vsprite> sprite);
    // Ground height under the eye; an eye less than 4.0 above it is raised to 4.0 above it.
    virtual Fixed groundHeight();
    // Sky from `top` (row 0) to `bottom` (10 rows below the horizon and further down), and a
    // fresh column-top table.
    virtual Vterrain* setSkyGradient(uint32_t top, uint32_t bottom);
    // Puts the eye `height` above the ground at (x, z).
    virtual Vterrain* setOnGround(Fixed x, Fixed height, Fixed z);

    // Layout key of the camera: horizon, heading, eye and size.
    int32_t cameraKey() const;

    Ref<VpolyTerrain> terrain;
    int32_t heading = 0;
    Fixed cosine = kOne;
    Fixed sine = 0;
    int32_t horizon = 0;
    Ref<Vilib> textureLibrary;  // images 1..7 are the surface textures
    uint8_t dirty = 0;          // the own frame buffer must be re-rendered
    IntArray skyColours;        // one colour per view row
    ShortArray columnTops;      // per column: highest ground row of the last full-height render
};
