// The picture numbers of the game's image library "golf": the order in which the build lists
// them (data/art/pictures.txt) and the game asks for them.
#pragma once

#include <cstdint>

namespace Picture {
constexpr int32_t kTitle = 0;
// The textures of the surface kinds: kind k is drawn with picture k.
constexpr int32_t kFirstTexture = 1;
constexpr int32_t kLastTexture = 7;
constexpr int32_t kFlag = 8;  // the pin
constexpr int32_t kTree = 9;
constexpr int32_t kBush = 10;
constexpr int32_t kBall = 11;
constexpr int32_t kShadow = 12;  // the ball's shadow, also the aim marker's picture
// The first of each golfer's frames (GolferFrame below counts from it).
constexpr int32_t kMaleGolfer = 13;
constexpr int32_t kFemaleGolfer = 36;
constexpr int32_t kGolferFrames = 23;
constexpr int32_t kCount = kFemaleGolfer + kGolferFrames;
static_assert(kMaleGolfer + kGolferFrames == kFemaleGolfer);
}  // namespace Picture

// The frames of a golfer, counted from its first picture.
namespace GolferFrame {
constexpr int32_t kStance = 0;
constexpr int32_t kBackswing = 1;       // 1 .. 5, then the swing's sound
constexpr int32_t kDownswing = 6;       // 6 .. 9, then the ball is struck
constexpr int32_t kFollowThrough = 10;  // 10 .. 16
constexpr int32_t kLastSwing = 16;
constexpr int32_t kPutterStance = 17;
constexpr int32_t kPuttStroke = 18;         // the ball is struck at this frame
constexpr int32_t kPuttFollowThrough = 19;  // 19 .. 22
constexpr int32_t kLastPutt = 22;
static_assert(kLastPutt + 1 == Picture::kGolferFrames);
}  // namespace GolferFrame
