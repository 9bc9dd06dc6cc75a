// The two figures and the 23 poses of the swing. Edit these tables to change the art: lengths in
// metres, angles in degrees (see Pose in art_golfer.h for what each column moves).
#include "tools/ilib/art_golfer.h"

namespace art {

const Figure& maleFigure() {
    static const Figure f = {
        1.0,  // scale
        0.105,         0.15,          0.175, 0.19,
        0.115,                                      // hips, waist, chest, shoulders, torso depth
        0.30,          0.28,          0.46,  0.45,  // upper arm, forearm, thigh, shin
        0.108,                                      // head
        false,         false,                       // short hair and cap; trousers
        hex(0xE2A87E), hex(0x4A2C1A),               // skin, hair
        hex(0x2D62C4), hex(0xF2F2F2),               // shirt (a blue polo) and its collar
        hex(0xCBB68C), hex(0xF6F6F6),               // khaki trousers, white shoes
        hex(0xF4F4F4), hex(0xFAFAFA),               // white cap, white glove
    };
    return f;
}

const Figure& femaleFigure() {
    static const Figure f = {
        0.95,          0.115,         0.13, 0.16,  0.165, 0.105, 0.29,
        0.26,          0.46,          0.44, 0.104, true,  true,  // ponytail and visor; skort
        hex(0xF0C29C), hex(0xE8BE5A),                            // skin, blonde hair
        hex(0xE4407E), hex(0xFFFFFF),                            // pink top with white trim
        hex(0x2E3A66), hex(0xF6F6F6),                            // navy skort, white shoes
        hex(0xFFFFFF), hex(0xFAFAFA),                            // white visor, white glove
    };
    return f;
}

const std::vector<SwingFrame>& swingFrames() {
    //  hand  club  radius  shTurn hipTurn tilt side  shift  heel  head  knee  behind
    static const std::vector<SwingFrame> frames = {
        {{0, 0, 1.0, 0, 0, 38, 4, 0, 0, 0, 0, 0.14}, Club::kIron, false},  // 0 stance
        {{22, 6, 1.0, 22, 9, 38, 5, -0.01, 0, 0, 0, 0.09}, Club::kIron, false},
        {{50, 28, 1.0, 48, 20, 37, 7, -0.02, 0, 0, 0, 0.09}, Club::kIron, false},
        {{80, 60, 1.0, 68, 32, 36, 8, -0.025, 0, 0, 0, 0.09}, Club::kIron, false},
        {{105, 95, 0.97, 84, 41, 35, 9, -0.03, 0, 0, 0, 0.09}, Club::kIron, false},
        {{122, 112, 0.94, 92, 46, 34, 10, -0.03, 0, 0, 0, 0.09}, Club::kIron, false},  // 5 top
        {{104, 114, 0.96, 75, 28, 35, 11, 0.01, 0, 0, 0.02, 0.09}, Club::kIron, false},
        {{72, 96, 0.98, 48, 4, 36, 12, 0.04, 2, 0, 0.04, 0.09}, Club::kIron, true},
        {{38, 60, 1.0, 22, -20, 37, 12, 0.06, 5, 0, 0.06, 0.09}, Club::kIron, true},
        {{0, 0, 1.0, 6, -35, 37, 11, 0.07, 10, 0, 0.08, 0.09}, Club::kIron, true},  // 9 impact
        {{-32, -8, 1.0, -22, -50, 35, 10, 0.08, 18, 10, 0.10, 0.09}, Club::kIron, true},
        {{-64, -28, 0.95, -50, -62, 32, 8, 0.09, 28, 25, 0.12, 0.09}, Club::kIron, false},
        {{-98, -58, 0.86, -74, -72, 27, 5, 0.10, 38, 40, 0.14, 0.09}, Club::kIron, false},
        {{-132, -82, 0.78, -92, -80, 22, 2, 0.11, 48, 55, 0.16, 0.09}, Club::kIron, false},
        {{-162, -96, 0.72, -104, -86, 16, 0, 0.12, 55, 65, 0.17, 0.09}, Club::kIron, false},
        {{-186, -104, 0.66, -110, -89, 12, -2, 0.12, 60, 72, 0.18, 0.09}, Club::kIron, false},
        {{-198, -108, 0.64, -112, -90, 10, -3, 0.12, 62, 75, 0.18, 0.09},
         Club::kIron,
         false},                                                              // 16
        {{0, 0, 1.0, 0, 0, 42, 2, 0, 0, 0, 0, 0.14}, Club::kPutter, false},   // 17 putting stance
        {{18, 0, 1.0, 6, 0, 42, 2, 0, 0, 0, 0, 0.09}, Club::kPutter, false},  // 18 putter back
        {{-6, 0, 1.0, -2, 0, 42, 2, 0, 0, 0, 0, 0.09}, Club::kPutter, false},
        {{-18, 0, 1.0, -6, 0, 42, 2, 0, 0, 0, 0, 0.09}, Club::kPutter, false},
        {{-26, 0, 1.0, -8, 0, 42, 2, 0, 0, 5, 0, 0.09}, Club::kPutter, false},
        {{-30, 0, 1.0, -9, 0, 41, 2, 0, 0, 12, 0, 0.09}, Club::kPutter, false},
    };
    return frames;
}

}  // namespace art
