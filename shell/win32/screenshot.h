// F12 on Windows: the game view as a PNG file in the user's Pictures folder.
#pragma once

#include <cstdint>
#include <string>

// Writes `width` x `height` frame-buffer pixels (colour in the low 24 bits, top row first) as
// "greenhop-YYYYMMDD-HHMMSS.png" in the Pictures known folder, else in `fallbackFolder` (ending
// with '\'). The file is always a new one: a name that is taken, by a file or a link, is skipped
// for the next number, and nothing is ever written through a link. Returns the path written;
// empty when no file could be made (nothing is left behind then).
std::wstring saveScreenshot(const uint32_t* pixels, int32_t width, int32_t height,
                            const std::wstring& fallbackFolder);
