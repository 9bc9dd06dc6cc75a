#include "terrain/phob.h"

#include "runtime/wrapping.h"
#include "terrain/poly_terrain.h"

namespace {
Fixed gGravity = kCourseGravity;

constexpr int32_t kLongestSubStep = 512;  // 16 ms of game time
}  // namespace

Fixed gravity() {
    return gGravity;
}
void setGravity(Fixed value) {
    gGravity = value;
}

Vphob::Vphob()
    : acceleration(make<Vector>()),
      normal(make<Vector>()),
      frictionDirection(make<Vector>()),
      working(make<Vector>()),
      position(make<Vector>()),
      scratch1(make<Vector>()),
      scratch2(make<Vector>()),
      velocity(make<Vector>()),
      wind(make<Vector>()) {}

Vphob::~Vphob() = default;

int32_t Vphob::collideGround() {
    VpolyTerrain* ground = terrain.get();
    Fixed x = position->x, y = position->y, z = position->z;
    Fixed h = ground->heightAt(x, z);
    heightAboveGround = wrapSub(y, h);
    if (heightAboveGround >= 0) return 0;
    heightAboveGround = 0;
    position->y = h;

    int32_t index = ground->surfaceIndexAt(x, z);
    friction = ground->frictionOf(index);
    bounce = ground->bounceOf(index);

    // Ground tangents one unit along +x and one unit along -z; their cross product is the normal.
    scratch1->set(kOne, wrapSub(ground->heightAt(wrapAdd(x, kOne), z), h), 0);
    scratch2->set(0, wrapSub(ground->heightAt(x, wrapSub(z, kOne)), h), -kOne);
    normal->cross(scratch1, scratch2);
    normal->normalize();

    // Against the velocity's component along the ground; zero when that is too small.
    frictionDirection->cross(normal, velocity);
    frictionDirection->cross(frictionDirection, normal);
    frictionDirection->negate();
    frictionDirection->normalize();
    return 1;
}

void Vphob::computeAcceleration() {
    Fixed g = gravity();
    if (dragFactor != 0) {
        working->set(velocity);
        if (heightAboveGround > kOne) working->subtract(wind);  // no wind near the ground
        working->negate();
        int32_t s = velocity->approxLength() >> 15;
        working->scale(Fixed(uint32_t(dragFactor) * uint32_t(s) * uint32_t(s)));
        working->add(0, g, 0);
    } else {
        working->set(0, g, 0);
    }
    if (onGround) {
        // The normal force cancels the push into the ground; friction opposes the sliding.
        scratch1->set(working);
        scratch1->negate();
        Fixed a = scratch1->dot(normal);
        scratch1->set(normal);
        scratch1->scale(a);
        Fixed load = scratch1->length();
        scratch1->addScaled(frictionDirection, mul(friction, load));
        working->addVector(scratch1);
    }
    acceleration->set(working);
}

Ref<Vector> Vphob::getPosition() {
    return position;
}

Vphob* Vphob::setTerrain(Ref<VpolyTerrain> ground) {
    terrain = ground;
    return this;
}

Vphob* Vphob::setPosition(Fixed x, Fixed y, Fixed z) {
    position->set(x, y, z);
    return this;
}

Vphob* Vphob::setVelocity(Fixed x, Fixed y, Fixed z) {
    velocity->set(x, y, z);
    return this;
}

void Vphob::step(int32_t time) {
    if (!terrain) return;
    while (time != 0) {
        int32_t dt = time < kLongestSubStep ? time : kLongestSubStep;
        time -= dt;
        computeAcceleration();
        velocity->addScaled(acceleration, dt);
        position->addScaled(velocity, dt);
        onGround = uint8_t(collideGround());
        if (onGround) bounceOffGround();
    }
}

void Vphob::bounceOffGround() {
    if (friction == kOne && bounce == 0) {
        velocity->set(0, 0, 0);
        return;
    }
    Fixed d = velocity->dot(normal);
    if (d >= 0) return;  // already leaving the ground
    Fixed nn = normal->dot(normal);
    if (nn == 0) return;
    // Remove the velocity's component into the ground and send it back scaled by the bounce.
    Fixed q = mul(kOne + bounce, d);
    Fixed impulse = fdiv(q, nn);
    scratch1->set(normal);
    scratch1->scale(wrapNeg(impulse));
    velocity->addVector(scratch1);

    Fixed w = velocity->dot(frictionDirection);
    if (w == 0) return;
    // A fast slide loses the friction share of its speed, a slow one friction times the impulse.
    Fixed g = gravity();
    Fixed fast = wrapAdd(g, g >> 1);
    Fixed e = w < fast ? wrapNeg(w) : wrapNeg(impulse);
    scratch2->set(frictionDirection);
    scratch2->scale(mul(friction, e));
    velocity->addVector(scratch2);
}
