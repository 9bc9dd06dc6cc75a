// The game's key codes: what the shells hand to Viewport::keyPressed and the game reads back
// from nextKey(). The arrows, the action key, the second soft key and Escape have small codes of
// their own; the digit keys and every other typed character arrive as their character codes
// ('0' .. '9', '#', '*', ' ').
//
// Beside them, the handheld's virtual-key codes, which every shell speaks before its messages
// are turned into game keys (shell/input.*), and which the computer player presses.
#pragma once

#include <cstdint>

namespace GameKey {
constexpr int32_t kNone = 0;  // nextKey() when nothing is queued
constexpr int32_t kLeft = 1;
constexpr int32_t kRight = 2;
constexpr int32_t kUp = 3;
constexpr int32_t kDown = 4;
constexpr int32_t kAction = 5;    // Enter, the first soft key, a stylus tap
constexpr int32_t kSoftKey2 = 6;  // the second soft key
constexpr int32_t kEscape = 7;
constexpr int32_t kLineFeed = 10;  // a typed line feed acts as the action key
constexpr int32_t kSpace = ' ';
}  // namespace GameKey

namespace vk {
constexpr int32_t kLeft = 0x25, kUp = 0x26, kRight = 0x27, kDown = 0x28;
constexpr int32_t kReturn = 0x0D, kEscape = 0x1B, kF1 = 0x70, kF2 = 0x71;
}  // namespace vk
