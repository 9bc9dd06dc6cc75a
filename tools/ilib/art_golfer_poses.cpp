// The two figures and the 23 poses of the swing. Edit these tables to change the art: lengths in
// metres, angles in degrees (see Pose in art_golfer.h for what each column moves).
#include <iterator>

#include "tools/ilib/art_golfer.h"

namespace art {

const Figure& maleFigure() {
    static const Figure f = {
        .scale = 1.0,
        .hipHalfWidth = 0.105,
        .waistHalfWidth = 0.15,
        .chestHalfWidth = 0.175,
        .shoulderHalfWidth = 0.19,
        .torsoDepth = 0.115,
        .upperArm = 0.30,
        .foreArm = 0.28,
        .thigh = 0.46,
        .shin = 0.45,
        .headRadius = 0.108,
        .ponytail = false,  // short brown hair under a white cap
        .skirt = false,     // khaki trousers
        .skin = hex(0xE2A87E),
        .hair = hex(0x4A2C1A),
        .shirt = hex(0x2D62C4),  // a blue polo
        .shirtTrim = hex(0xF2F2F2),
        .legs = hex(0xCBB68C),
        .shoes = hex(0xF6F6F6),
        .hat = hex(0xF4F4F4),
        .glove = hex(0xFAFAFA),
    };
    return f;
}

const Figure& femaleFigure() {
    static const Figure f = {
        .scale = 0.95,
        .hipHalfWidth = 0.115,
        .waistHalfWidth = 0.13,
        .chestHalfWidth = 0.16,
        .shoulderHalfWidth = 0.165,
        .torsoDepth = 0.105,
        .upperArm = 0.29,
        .foreArm = 0.26,
        .thigh = 0.46,
        .shin = 0.44,
        .headRadius = 0.104,
        .ponytail = true,  // blonde ponytail and a white visor
        .skirt = true,     // a navy skort over bare legs
        .skin = hex(0xF0C29C),
        .hair = hex(0xE8BE5A),
        .shirt = hex(0xE4407E),  // a pink top with white trim
        .shirtTrim = hex(0xFFFFFF),
        .legs = hex(0x2E3A66),
        .shoes = hex(0xF6F6F6),
        .hat = hex(0xFFFFFF),
        .glove = hex(0xFAFAFA),
    };
    return f;
}

// The first frame played with the putter, and the frames that leave a streak behind the club
// head as it sweeps through the ball.
constexpr int kFirstPutterFrame = 17;
constexpr int kFirstStreakFrame = 7;
constexpr int kLastStreakFrame = 10;

const std::vector<SwingFrame>& swingFrames() {
    // clang-format off
    static const Pose poses[] = {
    //  hand  club radius shTurn hipTurn tilt side shift heel head knee behind lean
        {    0,    0,  1.0,    0,    0,  38,   4,     0,   0,   0,    0, 0.16,   0},  // 0 stance
        {   22,    6,  1.0,   22,    9,  38,   5, -0.01,   0,   0,    0, 0.09,   0},  // 1 back
        {   50,   28,  1.0,   48,   20,  37,   7, -0.02,   0,   0,    0, 0.09,   0},  // 2
        {   80,   60,  1.0,   68,   32,  36,   8,-0.025,   0,   0,    0, 0.09,   0},  // 3
        {  105,   95, 0.97,   84,   41,  35,   9, -0.03,   0,   0,    0, 0.09,   0},  // 4
        {  122,  112, 0.94,   92,   46,  34,  10, -0.03,   0,   0,    0, 0.09,   0},  // 5 top
        {  104,  114, 0.96,   75,   28,  35,  11,  0.01,   0,   0, 0.02, 0.09,   0},  // 6 downswing
        {   72,   96, 0.98,   48,    4,  36,  12,  0.04,   2,   0, 0.04, 0.09,   0},  // 7
        {   38,   60,  1.0,   22,  -20,  37,  12,  0.06,   5,   0, 0.06, 0.09,   0},  // 8
        {    0,    0,  1.0,    6,  -35,  37,  11,  0.07,  10,   0, 0.08, 0.09,   0},  // 9 impact
        {  -32,  -14,  1.0,  -22,  -50,  35,  10,  0.08,  18,  10,  0.1, 0.09,   0},  // 10 through
        {  -64,  -48, 0.95,  -50,  -62,  32,   8,  0.09,  28,  25, 0.12, 0.09,   0},  // 11
        {  -98,  -70, 0.86,  -74,  -72,  27,   5,   0.1,  38,  40, 0.14, 0.09,   5},  // 12
        { -132,  -82, 0.78,  -92,  -80,  22,   2,  0.11,  40,  55, 0.16, 0.09,  10},  // 13
        { -162,  -96, 0.72, -104,  -86,  16,   0,  0.12,  46,  65, 0.17, 0.09,  30},  // 14
        { -186, -104, 0.66, -110,  -89,  12,  -2,  0.12,  50,  72, 0.18, 0.09,  48},  // 15
        { -198, -108, 0.64, -112,  -90,  10,  -3,  0.12,  52,  75, 0.18, 0.09,  58},  // 16 finish
        {    0,    0,  1.0,    0,    0,  42,   2,     0,   0,   0,    0, 0.16,   0},  // 17 putt
        {   18,    0,  1.0,    6,    0,  42,   2,     0,   0,   0,    0, 0.09,   0},  // 18 back
        {   -6,    0,  1.0,   -2,    0,  42,   2,     0,   0,   0,    0, 0.09,   0},  // 19 through
        {  -18,    0,  1.0,   -6,    0,  42,   2,     0,   0,   0,    0, 0.09,   0},  // 20
        {  -26,    0,  1.0,   -8,    0,  42,   2,     0,   0,   5,    0, 0.09,   0},  // 21
        {  -30,    0,  1.0,   -9,    0,  41,   2,     0,   0,  12,    0, 0.09,   0},  // 22
    };
    // clang-format on
    static_assert(std::size(poses) == kGolferFrames, "one pose per frame");
    static const std::vector<SwingFrame> frames = [] {
        std::vector<SwingFrame> out;
        for (int i = 0; i < kGolferFrames; ++i) {
            out.push_back({poses[i], i >= kFirstPutterFrame ? Club::kPutter : Club::kIron,
                           i >= kFirstStreakFrame && i <= kLastStreakFrame});
        }
        return out;
    }();
    return frames;
}

}  // namespace art
