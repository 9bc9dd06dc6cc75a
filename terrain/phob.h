// The golf ball as a point mass: it flies with air drag and wind, lands on the course terrain,
// bounces with the surface's restitution, rolls with its friction along the slope, and stops dead
// on water (friction 1.0, bounce 0). Everything is Fixed, in course units (one unit is one pixel
// of the course map, y up).
#pragma once

#include "runtime/fixed.h"
#include "runtime/v.h"
#include "terrain/vector.h"

class VpolyTerrain;

// Gravity is one value for the whole program: the game sets it when it loads a course, and every
// sub-step of every physical object reads it afresh.
constexpr Fixed kCourseGravity = -736945;  // about -22.49 units per second squared
Fixed gravity();
void setGravity(Fixed value);

class Vphob : public V {
  public:
    Vphob();
    ~Vphob() override;

    // Contact test: when the position has sunk below the ground it is put back on it, the surface
    // and the ground normal are taken, and the answer is 1; in the air the answer is 0.
    virtual int32_t collideGround();
    // Gravity, air drag against the wind, and on the ground the normal force and friction.
    virtual void computeAcceleration();
    // The object's own position vector, not a copy.
    virtual Ref<Vector> getPosition();
    virtual Vphob* setTerrain(Ref<VpolyTerrain> ground);
    virtual Vphob* setPosition(Fixed x, Fixed y, Fixed z);
    // (0, 0, 0) stops the ball.
    virtual Vphob* setVelocity(Fixed x, Fixed y, Fixed z);
    // Advances by `time` units (32 per millisecond) in sub-steps of at most 512 units. The terrain
    // must be set first.
    virtual void step(int32_t time);

    // Every vector is created with the object and owned for its whole life; the game reads the
    // position, velocity and on-ground flag and writes the wind directly.
    Ref<Vector> acceleration;
    Fixed bounce = 0;
    Ref<Vector> normal;
    Ref<Vector> frictionDirection;
    int32_t dragFactor = 1;
    Ref<Vector> working;
    Fixed friction = 0;
    Ref<VpolyTerrain> terrain;
    uint8_t onGround = 0;
    Fixed heightAboveGround = 0;
    Ref<Vector> position;
    Ref<Vector> scratch1;
    Ref<Vector> scratch2;
    Ref<Vector> velocity;
    Ref<Vector> wind;

  private:
    void bounceOffGround();
};
