// Counted three-component Fixed vector: x and z span the ground, y is height (up positive).
#pragma once

#include "runtime/fixed.h"
#include "runtime/v.h"

class Vector : public V {
  public:
    Vector() = default;
    Vector(Fixed x, Fixed y, Fixed z) : x(x), y(y), z(z) {}

    virtual Vector* add(Fixed dx, Fixed dy, Fixed dz);
    virtual Vector* addVector(Ref<Vector> v);
    // this = a x b; a and b may be this vector.
    virtual Vector* cross(Ref<Vector> a, Ref<Vector> b);
    virtual Vector* divide(Fixed s);
    virtual Fixed dot(Ref<Vector> v);
    virtual Fixed length();
    // Fast estimate: largest + 11/32 of the middle + 1/4 of the smallest component.
    virtual Fixed approxLength();
    virtual Vector* addScaled(Ref<Vector> v, Fixed s);
    virtual Vector* scale(Fixed s);
    virtual Vector* negate();
    virtual Vector* normalize();
    virtual void ignore(Ref<Vector> v);
    virtual Vector* set(Ref<Vector> v);
    virtual Vector* subtract(Ref<Vector> v);

    Vector* set(Fixed nx, Fixed ny, Fixed nz) {
        x = nx;
        y = ny;
        z = nz;
        return this;
    }

    Fixed x = 0;
    Fixed y = 0;
    Fixed z = 0;
};
