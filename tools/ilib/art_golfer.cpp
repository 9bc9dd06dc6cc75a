/*
 * Draws the golfer's swing as a series of cropped images. For each frame `drawFrame` turns a pose
 * into a 3D `Skeleton`, and the add functions queue limbs, clothes, head and club in a `Painter`
 * as closures with a depth. `Painter::paint` then runs them from far to near on a `Canvas`, so
 * depth rather than the order of the add calls decides what covers what. The ball projects to the
 * same canvas point in every frame, and each result carries that point relative to its crop, so
 * differently sized frames can be lined up.
 */
#include "tools/ilib/art_golfer.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace art {
namespace {

constexpr double kPi = 3.14159265358979323846;
// This is the scale across the view. A vertical metre is foreshortened by the camera pitch to
// about 53 * cos(21°) = 49.5 pixels.
constexpr double kPixelsPerMetre = 53;
constexpr double kCameraPitch = 21 * kPi / 180;  // the game's camera looks down about 21 degrees
// Turned a little towards the golfer's front: the camera stands on the ball's line, slightly in
// front of the golfer's side, and his arms read better for it.
constexpr double kCameraYaw = -8 * kPi / 180;
// Frames are drawn on a square this size with the ball at this point, then cropped.
constexpr int kCanvas = 260;
// `Camera::project` maps the ball's ground point here, and `drawFrame` subtracts the crop corner
// from the same values, so both must use these constants.
constexpr double kBallScreenX = 170;
constexpr double kBallScreenY = 210;

double rad(double degrees) {
    return degrees * kPi / 180;
}

struct V3 {
    double x = 0, y = 0, z = 0;
};
V3 operator+(V3 a, V3 b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
V3 operator-(V3 a, V3 b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
V3 operator*(V3 a, double s) {
    return {a.x * s, a.y * s, a.z * s};
}
double dot(V3 a, V3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
V3 cross(V3 a, V3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double length(V3 a) {
    return std::sqrt(dot(a, a));
}
// A vector too short to have a direction gives straight up, which spares callers a division by
// zero.
V3 unit(V3 a) {
    double l = length(a);
    return l > 1e-9 ? a * (1 / l) : V3{0, 1, 0};
}
// Rotation of v about the unit axis k by angle a (right-handed).
V3 rotate(V3 v, V3 k, double a) {
    return v * std::cos(a) + cross(k, v) * std::sin(a) + k * (dot(k, v) * (1 - std::cos(a)));
}
const V3 kUp{0, 1, 0};

// World axes: x from the golfer towards the ball, y up, z towards the camera (the target lies
// towards -z). Feet centred at the origin.
struct ClubSetup {
    // Lengths in this struct are for a figure of scale 1 and are multiplied by the figure's scale
    // where used. Angles are in degrees.
    double ballX;         // where the ball lies
    double lie;           // shaft angle above the ground at address
    double handPlane;     // incline of the hands' arc going back
    double throughPlane;  // incline of the hands' arc after the hit, steeper as the body turns
    double length;        // hands to club head
    double handRadius;    // hands' arc radius
    double stanceHalf;    // half the distance between the feet
};
// Values follow the field order. The putter has the same incline for both arcs, so its stroke
// stays in one plane, while the iron's steepens from 68 to 86 degrees after the hit.
const ClubSetup kIron{0.66, 60, 68, 86, 0.92, 0.56, 0.17};
const ClubSetup kPutter{0.46, 72, 72, 72, 0.84, 0.50, 0.14};

// Joint positions in world space, already scaled, together with unit direction vectors. Arrays of
// two are indexed by `Side`, and the side vectors point from the lead side to the trail side.
// Nothing here has a default beyond zero, so each place function relies on the ones run before it.
struct Skeleton {
    V3 pelvis, pelvisSide, spine, chestSide;
    V3 hip[2], knee[2], ankle[2], heel[2], toe[2];
    V3 waist, chest, neck, shoulder[2], elbow[2], hand[2];
    V3 head, face, headUp;
    V3 gripEnd, clubHead, clubDir, toeDir;
};
enum Side { kLead = 0, kTrail = 1 };  // lead = left (towards the target), trail = right

// Two-bone reach from root to target; the bend points towards pole.
V3 bend(V3 root, V3 target, double l1, double l2, V3 pole) {
    V3 d = target - root;
    // Keeps the two bones and the distance a valid triangle. A target out of reach gives an almost
    // straight limb pointing at it, and the caller still draws the far end at the real target.
    double dist = std::clamp(length(d), std::abs(l1 - l2) + 1e-4, l1 + l2 - 1e-4);
    V3 u = unit(d);
    // By the law of cosines, a is how far along the line the joint sits and h how far off it. Two
    // bones of 0.4 over a distance of 0.6 give a = 0.3 and h = about 0.265.
    double a = (l1 * l1 - l2 * l2 + dist * dist) / (2 * dist);
    double h = std::sqrt(std::max(0.0, l1 * l1 - a * a));
    // Only the part of the pole at right angles to the line counts, so the pole needs to be a
    // rough direction and the first bone keeps its length.
    V3 v = unit(pole - u * dot(pole, u));
    return root + u * a + v * h;
}

// Reads the hips, so `placePelvis` has to run first. The feet are built at scale 1 and scaled when
// stored.
void placeLegs(const Figure& f, const Pose& p, const ClubSetup& c, Skeleton& s) {
    const double ankleHeight = 0.075;
    for (int side = 0; side < 2; ++side) {
        double z = side == kLead ? -c.stanceHalf : c.stanceHalf;
        // The lead foot is turned out 22 degrees towards the target and the trail foot 8 degrees
        // the other way.
        double flare = rad(side == kLead ? 22 : 8);
        V3 along{std::cos(flare), 0, side == kLead ? -std::sin(flare) : std::sin(flare)};
        V3 ankle{0.02, ankleHeight, z};
        V3 heel = ankle + along * -0.07 + V3{0, -0.035, 0};
        V3 toe = ankle + along * 0.16 + V3{0, -0.04, 0};
        if (side == kTrail && p.heelLift > 0) {  // roll up onto the toes, turning to the target
            V3 axis = unit(cross(along, kUp));
            // The toe is the pivot and stays on the ground. For a foot pointing along x the axis
            // comes out as +z, so a negative angle is what raises the heel.
            double a = -rad(p.heelLift);
            ankle = toe + rotate(ankle - toe, axis, a);
            heel = toe + rotate(heel - toe, axis, a);
            heel.z -= p.heelLift * 0.0012;
        }
        s.ankle[side] = ankle * f.scale;
        s.heel[side] = heel * f.scale;
        s.toe[side] = toe * f.scale;
    }
    for (int side = 0; side < 2; ++side) {
        V3 pole = V3{1, 0.1, side == kLead ? -0.25 : 0.1};
        if (side == kTrail) pole = pole + V3{0, 0, -p.kneeDrive * 12};
        // Only the solver sees the ankle moved towards the target. The stored ankle stays put, so
        // knee drive pushes the trail knee across without sliding the foot.
        s.knee[side] = bend(s.hip[side], s.ankle[side] - V3{0, 0, side == kTrail ? p.kneeDrive : 0},
                            f.thigh * f.scale, f.shin * f.scale, unit(pole));
    }
}

// Hips: lower and further back the more the golfer bends over the ball, shifted towards the
// target, turned by the hip turn.
void placePelvis(const Figure& f, const Pose& p, Skeleton& s) {
    double tilt = rad(p.spineTilt);
    // The 0.075 matches the ankle height in `placeLegs`, so this is the hip height of a fully
    // straight leg.
    double legs = (f.thigh + f.shin + 0.075) * f.scale;
    // The share of full leg height left after bending: 0.98 when upright, 0.9425 at a 19 degree
    // tilt and 0.905 from 38 degrees on. It stays below 1 so the knees keep some bend.
    double crouch = 0.905 + 0.075 * std::clamp(1 - p.spineTilt / 38, 0.0, 1.0);
    s.pelvis = V3{(0.02 - 0.2 * std::sin(tilt)) * f.scale, legs * crouch, -p.shift};
    // A positive hip turn takes the trail hip away from the ball and the lead hip towards it, as
    // in the backswing.
    s.pelvisSide = rotate(V3{0, 0, 1}, kUp, -rad(p.hipTurn));
    s.hip[kLead] = s.pelvis - s.pelvisSide * (f.hipHalfWidth * f.scale * 0.85);
    s.hip[kTrail] = s.pelvis + s.pelvisSide * (f.hipHalfWidth * f.scale * 0.85);
}

// Spine and shoulders: bent forward (the bend turns with the hips, so the finish leans towards
// the target), leaning back by the side bend, the shoulders turned about the spine.
void placeSpine(const Figure& f, const Pose& p, Skeleton& s) {
    double tilt = rad(p.spineTilt);
    V3 bendDir = rotate(V3{1, 0, 0}, kUp, -rad(p.hipTurn) * 0.8);
    // A positive side bend adds +z, which leans the spine away from the target.
    s.spine = unit(bendDir * std::sin(tilt) + kUp * std::cos(tilt) +
                   V3{0, 0, std::sin(rad(p.spineSide))});
    // Removes the spine's share from the z axis, leaving a side vector square to the spine.
    // Turning it about the spine then keeps it square, so the shoulders stay perpendicular however
    // far the body leans.
    V3 side0 = unit(V3{0, 0, 1} - s.spine * s.spine.z);
    s.chestSide = rotate(side0, s.spine, -rad(p.shoulderTurn));
    V3 base = s.pelvis + kUp * (0.05 * f.scale);
    s.waist = base + s.spine * (0.16 * f.scale);
    s.chest = base + s.spine * (0.36 * f.scale);
    s.neck = base + s.spine * (0.50 * f.scale);
    V3 shoulderLine = s.neck - s.spine * (0.035 * f.scale);
    s.shoulder[kLead] = shoulderLine - s.chestSide * (f.shoulderHalfWidth * f.scale);
    s.shoulder[kTrail] = shoulderLine + s.chestSide * (f.shoulderHalfWidth * f.scale);
}

// Head: on the neck, facing the ball until the head turn takes it round to follow the shot.
void placeHead(const Figure& f, const Pose& p, const ClubSetup& c, Skeleton& s) {
    // The neck points halfway between the spine and vertical, so the head hangs less far forward
    // than the back.
    V3 neckDir = unit(s.spine * 0.5 + kUp * 0.5);
    s.head = s.neck + neckDir * ((0.06 + f.headRadius) * f.scale);
    V3 ball{c.ballX * f.scale, 0, 0};
    // The eyes look down at the ball; the head itself tilts less than half as far.
    V3 look = unit(ball - s.head);
    look.y *= 0.4;
    look = rotate(unit(look), kUp, rad(p.headTurn));
    // The downward look fades as the head comes round: a 45 degree turn keeps 0.625 of it, and 90
    // degrees or more keeps a quarter.
    look.y *= 1 - std::min(1.0, p.headTurn / 90) * 0.75;
    s.face = unit(look);
    // Makes the head's up square to the face, which `drawHead` and `addBrim` need to build a
    // proper set of axes.
    s.headUp = unit(kUp - s.face * dot(kUp, s.face));
}

// The order matters: the legs and spine hang from the pelvis, and the head needs the spine and
// neck.
void placeBody(const Figure& f, const Pose& p, const ClubSetup& c, Skeleton& s) {
    placePelvis(f, p, s);
    placeLegs(f, p, c, s);
    placeSpine(f, p, s);
    placeHead(f, p, c, s);
}

// A unit direction within a plane tilted by incline. Angle 0 points down and out to the ball, 90
// points away from the target, 180 points up the slope, and negative angles go towards the target.
V3 arcDirection(double angle, double incline) {
    V3 e2{-std::cos(rad(incline)), std::sin(rad(incline)), 0};
    V3 e1{0, 0, 1};
    return e2 * -std::cos(rad(angle)) + e1 * std::sin(rad(angle));
}

void placeArmsAndClub(const Figure& f, const Pose& p, const ClubSetup& c, Skeleton& s) {
    double k = f.scale;
    V3 aim{(c.ballX - p.headBehind) * k, 0.025, 0};  // the club head sits just behind the ball
    double len = c.length * k;
    // Works back up the shaft from the ball. For an iron at scale 1 with no headBehind, 0.92 at 60
    // degrees puts the hands at about x = 0.20, y = 0.82.
    V3 hands0 = aim - arcDirection(0, c.lie) * len;
    // Both arcs pass through the hands at address, so the hands never jump between them.
    double incline = p.handAngle >= 0 ? c.handPlane : c.throughPlane;
    V3 planeUp{-std::cos(rad(incline)), std::sin(rad(incline)), 0};
    // The arc's centre lies one radius up the plane from the address hands, so hand angle 0 with a
    // handRadius of 1 comes back to exactly those hands, apart from the shift towards the target.
    V3 centre = hands0 + planeUp * (c.handRadius * k) + V3{0, 0, -p.shift * 0.5};
    V3 hands = centre + arcDirection(p.handAngle, incline) * (c.handRadius * k * p.handRadius);
    double reach = (f.upperArm + f.foreArm + 0.03) * k;
    V3 fromShoulder = hands - s.shoulder[kLead];
    // Pulls the hands in along the line from the lead shoulder when the arc would take them beyond
    // that arm. It must come before the club and trail hand are placed, since both are measured
    // from the final hands.
    if (length(fromShoulder) > reach) hands = s.shoulder[kLead] + unit(fromShoulder) * reach;
    V3 behind{-std::sin(rad(c.lie)), -std::cos(rad(c.lie)), 0};  // the swing plane's normal
    // The club angle is counted from the hand angle, so 90 of each points the shaft up the lie
    // plane. Adding the normal times the tangent tips the shaft out of that plane by exactly
    // clubLean degrees, which must stay short of 90.
    s.clubDir =
        unit(arcDirection(p.handAngle + p.clubAngle, c.lie) + behind * std::tan(rad(p.clubLean)));
    s.hand[kLead] = hands;
    s.hand[kTrail] = hands + s.clubDir * (0.075 * k);
    s.gripEnd = hands - s.clubDir * (0.05 * k);
    s.clubHead = hands + s.clubDir * len;
    // At address an iron shaft at 60 degrees gives a cross product of (0.87, 0.5, 0). Taking 0.5
    // off y leaves the toe flat on the ground, pointing away from the golfer.
    s.toeDir = unit(cross(V3{0, 0, 1}, s.clubDir) + V3{0, -0.5, 0});
    V3 leadPole = unit(V3{-0.2, -1, -0.6});
    V3 trailPole = unit(V3{-0.5, -1, 0.5});
    // The poles send both elbows mostly downwards, the lead one towards the target and the trail
    // one away from it.
    s.elbow[kLead] =
        bend(s.shoulder[kLead], s.hand[kLead], f.upperArm * k, f.foreArm * k, leadPole);
    s.elbow[kTrail] =
        bend(s.shoulder[kTrail], s.hand[kTrail], f.upperArm * k, f.foreArm * k, trailPole);
}

// The body comes first because the arms need the shoulders. Any club other than the putter uses
// the iron's setup.
Skeleton poseSkeleton(const Figure& f, const SwingFrame& frame) {
    const ClubSetup& c = frame.club == Club::kPutter ? kPutter : kIron;
    Skeleton s;
    placeBody(f, frame.pose, c, s);
    placeArmsAndClub(f, frame.pose, c, s);
    return s;
}

// ---- Projection and drawing -------------------------------------------------------------

struct P2 {
    // x and y are canvas pixels with y growing downwards. Depth is in metres and grows away from
    // the viewer.
    double x, y, depth;
};

struct Camera {
    double ballX, ballZ, scale;

    // A parallel projection: nothing is divided by depth, so one pixels-per-metre factor also
    // suits every radius. The ball's position on the ground comes out at exactly (170, 210).
    P2 project(V3 p) const {
        double c = std::cos(kCameraYaw), sn = std::sin(kCameraYaw);
        double dx = p.x - ballX, dz = p.z - ballZ;
        double x1 = dx * c + dz * sn;
        double z1 = -dx * sn + dz * c;
        double up = p.y * std::cos(kCameraPitch) - z1 * std::sin(kCameraPitch);
        double depth = -p.y * std::sin(kCameraPitch) - z1 * std::cos(kCameraPitch);
        return {kBallScreenX + x1 * scale, kBallScreenY - up * scale, depth};
    }
    // World directions of the view's right, up and towards-the-viewer axes.
    V3 right() const { return {std::cos(kCameraYaw), 0, std::sin(kCameraYaw)}; }
    // These axes must agree with `project`, whose depth is minus the dot product with `toward()`.
    // `drawHead` uses them to go from a pixel back to a world direction.
    V3 up() const {
        return {std::sin(kCameraPitch) * std::sin(kCameraYaw), std::cos(kCameraPitch),
                -std::sin(kCameraPitch) * std::cos(kCameraYaw)};
    }
    V3 toward() const {
        return {-std::cos(kCameraPitch) * std::sin(kCameraYaw), std::sin(kCameraPitch),
                std::cos(kCameraPitch) * std::cos(kCameraYaw)};
    }
};

// A shape waiting to be drawn. The closure runs later, so it has to own whatever it uses.
struct Item {
    double depth;
    std::function<void(cairo_t*)> draw;
};

struct Pt {
    double x, y;
};

// Convex hull of circles, as a closed path.
void hullPath(cairo_t* cr, const std::vector<P2>& centres, const std::vector<double>& radii) {
    // Each circle becomes 24 points, and the hull of all of them gives a rounded outline. At least
    // one circle is needed.
    std::vector<Pt> pts;
    for (size_t i = 0; i < centres.size(); ++i) {
        for (int k = 0; k < 24; ++k) {
            double a = k * 2 * kPi / 24;
            pts.push_back(
                {centres[i].x + std::cos(a) * radii[i], centres[i].y + std::sin(a) * radii[i]});
        }
    }
    std::sort(pts.begin(), pts.end(),
              [](Pt a, Pt b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    // Positive when the path o, a, b turns from the x axis towards the y axis, and zero when the
    // points are in line.
    auto turn = [](Pt o, Pt a, Pt b) {
        return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
    };
    std::vector<Pt> hull(pts.size() * 2);
    size_t k = 0;
    // First half of the monotone chain over the sorted points. Points that don't turn strictly the
    // right way are dropped, which also removes duplicates and points along a straight edge.
    for (size_t i = 0; i < pts.size(); ++i) {
        while (k >= 2 && turn(hull[k - 2], hull[k - 1], pts[i]) <= 0) --k;
        hull[k++] = pts[i];
    }
    // The way back along the other side. The limit t stops this pass from removing points of the
    // finished first half.
    for (size_t i = pts.size() - 1, t = k + 1; i > 0; --i) {
        while (k >= t && turn(hull[k - 2], hull[k - 1], pts[i - 1]) <= 0) --k;
        hull[k++] = pts[i - 1];
    }
    // The second pass ends on the starting point again, so the last entry is dropped.
    hull.resize(k > 0 ? k - 1 : 0);
    cairo_new_path(cr);
    for (size_t i = 0; i < hull.size(); ++i) {
        if (i == 0) {
            cairo_move_to(cr, hull[i].x, hull[i].y);
        } else {
            cairo_line_to(cr, hull[i].x, hull[i].y);
        }
    }
    cairo_close_path(cr);
}

const Pt kLight{-0.55, -0.83};  // towards the light, on screen (upper left)

// Fills and outlines the context's current path, so `hullPath` has to come first. The gradient
// runs from a lit edge to a dark one, with the plain colour at 42%.
void shadeAcross(cairo_t* cr, Pt lit, Pt dark, Rgb c) {
    cairo_pattern_t* g = cairo_pattern_create_linear(lit.x, lit.y, dark.x, dark.y);
    addStop(g, 0, shade(c, 1.22));
    addStop(g, 0.42, c);
    addStop(g, 1, shade(c, 0.6));
    cairo_set_source(cr, g);
    // The path is kept because the outline below strokes the same shape.
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    setSource(cr, shade(c, 0.38), 0.8);
    cairo_set_line_width(cr, 0.7);
    cairo_stroke(cr);
}

class Painter {
  public:
    // Despite its name, the second argument is pixels per metre: radii are multiplied by it to
    // become pixels.
    Painter(const Camera& cam, double metres) : cam_(cam), px_(metres) {}

    // Queues a tapered limb sorted by the mean depth of its ends. The bias is in metres, and a
    // negative one counts the shape as nearer, which settles the order of parts lying almost on
    // top of each other.
    void capsule(V3 a, double ra, V3 b, double rb, Rgb c, double bias = 0) {
        P2 pa = cam_.project(a), pb = cam_.project(b);
        double r1 = ra * px_, r2 = rb * px_;
        items_.push_back(
            {(pa.depth + pb.depth) / 2 + bias, [=](cairo_t* cr) {
                 hullPath(cr, {pa, pb}, {r1, r2});
                 double ux = pb.x - pa.x, uy = pb.y - pa.y;
                 double l = std::hypot(ux, uy);
                 // Shading runs across the limb, not along it. Ends that fall on the same pixel
                 // have no direction, so the light's own is used, as happens for the hair tie.
                 Pt n = l > 1e-6 ? Pt{-uy / l, ux / l} : kLight;
                 // Picks whichever of the two normals faces the light, so swapping a and b doesn't
                 // swap the lit side.
                 if (n.x * kLight.x + n.y * kLight.y < 0) n = {-n.x, -n.y};
                 double r = std::max(r1, r2);
                 Pt m{(pa.x + pb.x) / 2, (pa.y + pb.y) / 2};
                 shadeAcross(cr, {m.x + n.x * r, m.y + n.y * r}, {m.x - n.x * r, m.y - n.y * r}, c);
             }});
    }

    // Like `capsule`, but for any number of circles, sorted by the average depth of their centres.
    void blob(const std::vector<V3>& centres, const std::vector<double>& radii, Rgb c,
              double bias = 0) {
        std::vector<P2> pts;
        std::vector<double> rs;
        double depth = 0;
        for (size_t i = 0; i < centres.size(); ++i) {
            pts.push_back(cam_.project(centres[i]));
            rs.push_back(radii[i] * px_);
            depth += pts.back().depth / centres.size();
        }
        items_.push_back(
            {depth + bias, [=](cairo_t* cr) {
                 hullPath(cr, pts, rs);
                 double lo = 1e9, hi = -1e9;
                 for (size_t i = 0; i < pts.size(); ++i) {
                     // Measures how far each circle extends along the light direction, so the
                     // gradient spans the whole shape.
                     double t = pts[i].x * kLight.x + pts[i].y * kLight.y;
                     lo = std::min(lo, t - rs[i]);
                     hi = std::max(hi, t + rs[i]);
                 }
                 // A linear gradient doesn't vary at right angles to its axis, so this axis can
                 // run through the canvas origin instead of the shape and still shade it
                 // correctly.
                 shadeAcross(cr, {kLight.x * hi, kLight.y * hi}, {kLight.x * lo, kLight.y * lo}, c);
             }});
    }

    void custom(double depth, std::function<void(cairo_t*)> draw) {
        items_.push_back({depth, std::move(draw)});
    }

    void paint(cairo_t* cr) {
        // Farthest first, so nearer shapes cover the others. The stable sort keeps shapes of equal
        // depth in the order they were added.
        std::stable_sort(items_.begin(), items_.end(),
                         [](const Item& a, const Item& b) { return a.depth > b.depth; });
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        for (Item& i : items_) i.draw(cr);
    }

    const Camera& camera() const { return cam_; }
    double pixels() const { return px_; }

  private:
    Camera cam_;
    double px_;
    std::vector<Item> items_;
};

// What covers the head in the direction n from its centre, given n's share along the face
// direction, the head's up and its side: skin, hair, a cap or a visor band.
Rgb headColour(const Figure& f, double front, double top, double lateral) {
    // The three shares are cosines, with lateral already made positive so both sides of the head
    // match.
    if (!f.ponytail) {
        if (top > 0.12 - 0.1 * front) return f.hat;  // the cap covers the crown, low at the back
        bool hair = front < -0.2 || (lateral > 0.75 && front < 0.3 && top > -0.3);
        return hair ? f.hair : f.skin;
    }
    // Tested before the hair, so the band cuts across it and hair shows again above 0.56.
    if (top > 0.3 && top < 0.56 && front > -0.35) return f.hat;  // visor band
    bool hair = front < -0.1 || top > 0.3 || (lateral > 0.6 && top > -0.5 && front < 0.5);
    return hair ? f.hair : f.skin;
}

// The head as a lit sphere whose surface is skin, hair or hat by the direction of each point
// from its centre, so it looks right from every angle the swing turns it to.
void drawHead(cairo_t* cr, const Camera& cam, double px, const Figure& f, const Skeleton& s) {
    P2 c = cam.project(s.head);
    double r = f.headRadius * f.scale * px;
    // One spare pixel around the circle leaves room for its soft edge.
    int x0 = int(std::floor(c.x - r - 1)), y0 = int(std::floor(c.y - r - 1));
    int size = int(std::ceil(2 * r + 3));
    cairo_surface_t* surf = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
    unsigned char* data = cairo_image_surface_get_data(surf);
    int stride = cairo_image_surface_get_stride(surf);
    V3 side = unit(cross(s.headUp, s.face));
    V3 light = unit(cam.right() * -0.5 + cam.up() * 0.7 + cam.toward() * 0.55);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Colour summed over a 4 by 4 grid of samples in each pixel, which smooths both the
            // outline and the borders between skin, hair and hat.
            double sum[4] = {0, 0, 0, 0};
            for (int sy = 0; sy < 4; ++sy) {
                for (int sx = 0; sx < 4; ++sx) {
                    double dx = (x0 + x + (sx + 0.5) / 4 - c.x) / r;
                    double dy = (y0 + y + (sy + 0.5) / 4 - c.y) / r;
                    double q = dx * dx + dy * dy;
                    if (q > 1) continue;
                    // Lifts the sample onto the near half of a unit sphere: the square root makes
                    // n a unit vector. dy is negated because screen y runs downwards.
                    V3 n = cam.right() * dx + cam.up() * -dy + cam.toward() * std::sqrt(1 - q);
                    Rgb col =
                        headColour(f, dot(n, s.face), dot(n, s.headUp), std::abs(dot(n, side)));
                    double lit = std::max(0.0, dot(n, light));
                    // Ranges from 0.55 in shadow to 1.15 facing the light. Values above 1 are cut
                    // off when the channel is written.
                    double k = 0.55 + 0.6 * lit;
                    if (q > 0.8) k *= 0.85;  // a soft rim
                    sum[0] += col.r * k;
                    sum[1] += col.g * k;
                    sum[2] += col.b * k;
                    sum[3] += 1;
                }
            }
            double a = sum[3] / 16;
            uint32_t* p = reinterpret_cast<uint32_t*>(data + y * stride) + x;
            // Dividing by all 16 samples and not by the hits yields the premultiplied colour Cairo
            // expects: 8 hits of full red give 0.5 red at alpha 0.5.
            auto ch = [&](double v) { return uint32_t(std::clamp(v / 16, 0.0, 1.0) * 255 + 0.5); };
            *p = (uint32_t(a * 255 + 0.5) << 24) | (ch(sum[0]) << 16) | (ch(sum[1]) << 8) |
                 ch(sum[2]);
        }
    }
    // Cairo must be told that the pixels were written directly before it uses the surface as a
    // source.
    cairo_surface_mark_dirty(surf);
    cairo_set_source_surface(cr, surf, x0, y0);
    cairo_paint(cr);
    cairo_surface_destroy(surf);
}

// A hat brim: a flat disc in front of the forehead.
void addBrim(Painter& paint, const Figure& f, const Skeleton& s) {
    double k = f.scale;
    V3 centre = s.head + s.headUp * (f.headRadius * k * (f.ponytail ? 0.35 : 0.45)) +
                s.face * (f.headRadius * k * 0.85);
    V3 side = unit(cross(s.headUp, s.face));
    const Camera& cam = paint.camera();
    // The disc lies in the plane of the face and side vectors, so projecting its rim foreshortens
    // it correctly as the head turns and nods.
    std::vector<P2> ring;
    for (int i = 0; i < 16; ++i) {
        double a = i * 2 * kPi / 16;
        V3 p = centre + s.face * (std::cos(a) * 0.05 * k) + side * (std::sin(a) * 0.075 * k);
        ring.push_back(cam.project(p));
    }
    std::vector<double> radii(ring.size(), 0.5);
    P2 c = cam.project(centre);
    Rgb hat = f.hat;
    // Two centimetres nearer than its centre, so the brim wins against parts at about the same
    // depth.
    paint.custom(c.depth - 0.02, [=](cairo_t* cr) {
        hullPath(cr, ring, radii);
        setSource(cr, shade(hat, 0.92));
        cairo_fill_preserve(cr);
        setSource(cr, shade(hat, 0.45), 0.8);
        cairo_set_line_width(cr, 0.6);
        cairo_stroke(cr);
    });
}

void addHead(Painter& paint, const Figure& f, const Skeleton& s) {
    double k = f.scale;
    // The positive bias sets the neck slightly further back.
    paint.capsule(s.neck, 0.05 * k, s.head - s.headUp * (0.05 * k), 0.045 * k, f.skin, 0.01);
    const Camera cam = paint.camera();
    double px = paint.pixels();
    Figure fig = f;
    Skeleton sk = s;
    paint.custom(cam.project(s.head).depth, [=](cairo_t* cr) { drawHead(cr, cam, px, fig, sk); });
    addBrim(paint, f, s);
    if (f.ponytail) {  // tied at the back of the head, falling down and away from it
        // Dropping y keeps this direction level, so the ponytail hangs the same way however far
        // the head looks down.
        V3 back = unit(V3{-s.face.x, 0, -s.face.z});
        V3 root = s.head + back * (f.headRadius * k * 0.95);
        V3 mid = root + back * (0.06 * k) - kUp * (0.06 * k);
        V3 tip = mid + back * (0.015 * k) - kUp * (0.11 * k);
        // The bias counts the hair as six centimetres nearer than it is.
        paint.capsule(root, 0.036 * k, mid, 0.036 * k, f.hair, -0.06);
        paint.capsule(mid, 0.035 * k, tip, 0.014 * k, shade(f.hair, 0.92), -0.059);
        paint.capsule(root, 0.02 * k, root, 0.02 * k, f.shirt, -0.061);  // hair tie
    }
}

void addLegs(Painter& paint, const Figure& f, const Skeleton& s) {
    double k = f.scale;
    for (int side = 0; side < 2; ++side) {
        double far = side == kLead ? 0.9 : 1.0;  // the far leg a little darker
        // With a skirt the legs are bare skin, and `addTorso` uses f.legs as the skirt's colour.
        Rgb legs = shade(f.skirt ? f.skin : f.legs, far);
        paint.capsule(s.hip[side], 0.085 * k, s.knee[side], 0.06 * k, legs);
        paint.capsule(s.knee[side], 0.058 * k, s.ankle[side], 0.04 * k, legs);
        paint.capsule(s.heel[side], 0.038 * k, s.toe[side], 0.042 * k, shade(f.shoes, far), -0.02);
        // The sole lies lower than the shoe and lacks its forward bias, so it is painted first and
        // only its lower edge shows.
        paint.capsule(s.heel[side] - V3{0, 0.02, 0}, 0.02 * k, s.toe[side] - V3{0, 0.02, 0},
                      0.02 * k, hex(0x3A3A3A), 0.0);
    }
}

void addTorso(Painter& paint, const Figure& f, const Skeleton& s) {
    double k = f.scale;
    // Adds two circles set in by their radius, so the outer edges land on halfWidth: 0.2 with a
    // radius of 0.1 puts the centres at 0.1 either side.
    auto pair = [&](V3 centre, double halfWidth, double r, std::vector<V3>& pts,
                    std::vector<double>& radii, V3 sideAxis) {
        pts.push_back(centre - sideAxis * (halfWidth - r));
        pts.push_back(centre + sideAxis * (halfWidth - r));
        radii.push_back(r);
        radii.push_back(r);
    };
    std::vector<V3> hips;
    std::vector<double> hipRadii;
    // The waist faces halfway between hips and chest, which spreads the twist of the swing over
    // the torso.
    V3 waistSide = unit(s.pelvisSide * 0.5 + s.chestSide * 0.5);
    pair(s.pelvis, f.hipHalfWidth * k * 1.25, f.torsoDepth * k, hips, hipRadii, s.pelvisSide);
    pair(s.waist - s.spine * (0.04 * k), f.waistHalfWidth * k, f.torsoDepth * k * 0.95, hips,
         hipRadii, waistSide);
    if (f.skirt) {  // the skort flares over the tops of the legs
        for (int side = 0; side < 2; ++side) {
            // Two more circles 42% of the way down the thighs stretch the hull into a hem that
            // follows the knees.
            hips.push_back(s.hip[side] + (s.knee[side] - s.hip[side]) * 0.42);
            hipRadii.push_back(0.085 * k);
        }
    }
    paint.blob(hips, hipRadii, f.legs, -0.005);

    std::vector<V3> shirt;
    std::vector<double> shirtRadii;
    pair(s.waist, f.waistHalfWidth * k, f.torsoDepth * k, shirt, shirtRadii, waistSide);
    pair(s.chest, f.chestHalfWidth * k, f.torsoDepth * k * 1.05, shirt, shirtRadii, s.chestSide);
    pair(s.neck - s.spine * (0.05 * k), f.shoulderHalfWidth * k, 0.075 * k, shirt, shirtRadii,
         s.chestSide);
    paint.blob(shirt, shirtRadii, f.shirt, -0.01);
    paint.capsule(s.neck - s.spine * (0.01 * k) - s.chestSide * (0.045 * k), 0.03 * k,
                  s.neck - s.spine * (0.01 * k) + s.chestSide * (0.045 * k), 0.03 * k, f.shirtTrim,
                  -0.012);
}

void addArms(Painter& paint, const Figure& f, const Skeleton& s) {
    double k = f.scale;
    for (int side = 0; side < 2; ++side) {
        double far = side == kLead ? 0.9 : 1.0;
        // The short sleeve is a thicker capsule over the upper half of the arm.
        V3 sleeveEnd = s.shoulder[side] + (s.elbow[side] - s.shoulder[side]) * 0.5;
        paint.capsule(s.shoulder[side], 0.046 * k, s.elbow[side], 0.038 * k, shade(f.skin, far));
        paint.capsule(s.shoulder[side], 0.058 * k, sleeveEnd, 0.05 * k, shade(f.shirt, far),
                      -0.003);
        paint.capsule(s.elbow[side], 0.037 * k, s.hand[side], 0.03 * k, shade(f.skin, far));
        Rgb hand = side == kLead ? f.glove : f.skin;
        // The hands' bias of -0.06 outweighs the grip's -0.03, so at similar depths the fingers
        // cover the grip.
        paint.capsule(s.hand[side], 0.042 * k, s.hand[side] + s.clubDir * (0.03 * k), 0.04 * k,
                      shade(hand, far), -0.06);
    }
}

void addClub(Painter& paint, const Figure& f, const Skeleton& s, Club club) {
    double k = f.scale;
    V3 gripBottom = s.gripEnd + s.clubDir * (0.26 * k);
    paint.capsule(s.gripEnd, 0.016 * k, gripBottom, 0.013 * k, hex(0x262626), -0.03);
    const int pieces = 3;
    // The shaft is split so that each piece sorts by its own depth. As one capsule it would have a
    // single mean depth and lie wholly in front of or behind each body part.
    for (int i = 0; i < pieces; ++i) {
        V3 a = gripBottom + (s.clubHead - gripBottom) * (double(i) / pieces);
        V3 b = gripBottom + (s.clubHead - gripBottom) * (double(i + 1) / pieces);
        paint.capsule(a, 0.011 * k, b, 0.011 * k, hex(0xB4BAC4), -0.02);
    }
    if (club == Club::kPutter) {
        // The putter head also reaches back past the shaft and keeps one thickness, while the
        // iron's widens towards the toe.
        paint.capsule(s.clubHead - s.toeDir * (0.02 * k), 0.024 * k,
                      s.clubHead + s.toeDir * (0.075 * k), 0.024 * k, hex(0x4E565E), -0.02);
    } else {
        paint.capsule(s.clubHead, 0.017 * k, s.clubHead + s.toeDir * (0.085 * k), 0.025 * k,
                      hex(0xC9CED6), -0.02);
    }
}

// A faint streak behind the figure along the club head's path from the previous frame.
void addTrail(Painter& paint, const Figure& f, const SwingFrame& from, const SwingFrame& to) {
    std::vector<P2> path;
    for (int i = 0; i <= 10; ++i) {
        double t = i / 10.0;
        // Only the hand and club angles are blended and the rest of the pose is taken from the
        // later frame. Posing the skeleton at 11 steps makes the streak follow the swing's arc
        // instead of a straight line.
        SwingFrame mid = to;
        mid.pose.handAngle = from.pose.handAngle + (to.pose.handAngle - from.pose.handAngle) * t;
        mid.pose.clubAngle = from.pose.clubAngle + (to.pose.clubAngle - from.pose.clubAngle) * t;
        path.push_back(paint.camera().project(poseSkeleton(f, mid).clubHead));
    }
    // A depth far beyond any body part puts the streak at the back.
    paint.custom(1e6, [=](cairo_t* cr) {
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        for (size_t i = 1; i < path.size(); ++i) {
            // The streak grows towards the current club head: width from 1.25 to 3.5 and opacity
            // from 0.18 to 0.45.
            double t = double(i) / (path.size() - 1);
            cairo_move_to(cr, path[i - 1].x, path[i - 1].y);
            cairo_line_to(cr, path[i].x, path[i].y);
            cairo_set_line_width(cr, 1 + 2.5 * t);
            cairo_set_source_rgba(cr, 1, 1, 1, 0.15 + 0.3 * t);
            cairo_stroke(cr);
        }
    });
}

// The index must be a valid position in `swingFrames()`.
Drawn drawFrame(const Figure& f, int index) {
    const std::vector<SwingFrame>& frames = swingFrames();
    const SwingFrame& frame = frames[index];
    const ClubSetup& c = frame.club == Club::kPutter ? kPutter : kIron;
    // Aiming at the ball, not the golfer, is what holds it at one canvas point while the body
    // moves.
    Camera cam{c.ballX * f.scale, 0, kPixelsPerMetre};
    Skeleton s = poseSkeleton(f, frame);
    Painter paint(cam, kPixelsPerMetre);
    // The first frame has no earlier one to start a streak from.
    if (frame.trail && index > 0) addTrail(paint, f, frames[index - 1], frame);
    addLegs(paint, f, s);
    addTorso(paint, f, s);
    addArms(paint, f, s);
    addHead(paint, f, s);
    addClub(paint, f, s, frame.club);

    Canvas canvas(kCanvas, kCanvas);
    paint.paint(canvas.cr());
    ilib::RgbaImage full = canvas.image();
    Box box;
    visibleBox(full, 1, box);
    // The ball's position measured from the crop's corner: a box starting at (60, 95) gives (110,
    // 115).
    return {crop(full, box), {int(kBallScreenX) - box.x0, int(kBallScreenY) - box.y0}};
}

}  // namespace

std::vector<Drawn> drawGolfer(const Figure& figure) {
    std::vector<Drawn> out;
    // Frames are added in swing order, so a position in the result is also the frame number.
    for (int i = 0; i < kGolferFrames; ++i) out.push_back(drawFrame(figure, i));
    return out;
}

}  // namespace art
