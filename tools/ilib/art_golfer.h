// The golfer: an articulated figure posed in 3-D by joint angles, seen from behind the ball as
// the game's camera sees it, drawn with soft shading, 23 frames per figure.
//
// Frame order: 0 stance with an iron; 1-5 backswing; 6-9 downswing to impact (the hit comes
// after 9); 10-16 follow-through to the finish; 17 putting stance; 18 putter back; 19-22 putt
// stroke and follow-through. Every frame's hot spot is the point where the ball lies on the
// ground, level with the feet, so the ball keeps its place while the frames play.
#pragma once

#include <vector>

#include "tools/ilib/art_canvas.h"
#include "tools/ilib/art_props.h"

namespace art {

constexpr int kGolferFrames = 23;

// Build and colours of one figure. Lengths in metres.
struct Figure {
    double scale;  // overall size relative to the reference build
    double hipHalfWidth, waistHalfWidth, chestHalfWidth, shoulderHalfWidth, torsoDepth;
    double upperArm, foreArm, thigh, shin;
    double headRadius;
    bool ponytail;  // long hair tied back and a visor, else short hair and a cap
    bool skirt;     // a skort over bare legs, else trousers
    Rgb skin, hair, shirt, shirtTrim, legs, shoes, hat, glove;
};

// One frame's joint angles (degrees) and offsets (metres).
struct Pose {
    double handAngle;     // hands along the swing arc: 0 at the ball, positive going back
    double clubAngle;     // wrist set: the club's angle on the arc beyond the hands'
    double handRadius;    // the hands' distance from the arc centre, as a share of full reach
    double shoulderTurn;  // shoulders turned away from the target
    double hipTurn;       // hips turned away from the target
    double spineTilt;     // forward bend over the ball
    double spineSide;     // spine leaning away from the target
    double shift;         // pelvis moved towards the target
    double heelLift;      // trailing heel raised onto the toes
    double headTurn;      // head turned to follow the ball
    double kneeDrive;     // trailing knee driven towards the target
    double headBehind;    // how far the club head rests behind (golfer's side of) the ball
    double clubLean;      // the club tipped out of the swing plane, behind the golfer's back
};

enum class Club { kIron, kPutter };

struct SwingFrame {
    Pose pose;
    Club club;
    bool trail;  // a faint streak along the club head's path from the previous frame
};

const Figure& maleFigure();
const Figure& femaleFigure();
const std::vector<SwingFrame>& swingFrames();

// All frames of one figure, cropped, each with the ball point as its hot spot.
std::vector<Drawn> drawGolfer(const Figure& figure);

}  // namespace art
