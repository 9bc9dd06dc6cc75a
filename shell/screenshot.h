// Saving a picture file (a screenshot) into a folder others may write to: every file is created
// new, so a file or link planted under a name is never written into or followed; a name that is
// taken is passed over for the next one.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

// A screenshot's file name for a local time: "greenhop-YYYYMMDD-HHMMSS.png".
std::string screenshotName(const std::tm& time);

// The names tried for `name` ("x.png"): itself, then "x-2.png" to "x-99.png".
constexpr int32_t kLastPictureNumber = 99;
// The `n`th of them (1 to kLastPictureNumber).
std::string pictureTry(const std::string& name, int32_t n);

// Writes `bytes` as a new file in `folder` (ending with its separator) under the first free name
// of `name`'s row. Returns the path written; empty, with `error` saying why, when every name was
// taken or the file could not be written (nothing is then left behind).
std::string saveNewPicture(const std::string& folder, const std::string& name,
                           const std::vector<uint8_t>& bytes, std::string& error);
