/*
 * Names a picture by its local time and writes it under the first free name, relying on
 * writeNewPath to report a name already in use.
 */
#include "shell/screenshot.h"

#include <cstdio>

#include "runtime/stream.h"

std::string screenshotName(const std::tm& time) {
    char name[64];
    std::snprintf(name, sizeof name, "greenhop-%04d%02d%02d-%02d%02d%02d.png", time.tm_year + 1900,
                  time.tm_mon + 1, time.tm_mday, time.tm_hour, time.tm_min, time.tm_sec);
    return name;
}

std::string pictureTry(const std::string& name, int32_t n) {
    if (n <= 1) return name;
    // With no dot the number goes at the very end: for 2, "x.png" becomes "x-2.png" and "x"
    // becomes "x-2".
    const size_t dot = name.rfind('.');
    const std::string ending = dot == std::string::npos ? "" : name.substr(dot);
    return name.substr(0, dot) + "-" + std::to_string(n) + ending;
}

std::string saveNewPicture(const std::string& folder, const std::string& name,
                           const std::vector<uint8_t>& bytes, std::string& error) {
    for (int32_t n = 1; n <= kLastPictureNumber; ++n) {
        std::string path = folder + pictureTry(name, n);
        switch (writeNewPath(path.c_str(), bytes.data(), bytes.size())) {
            case NewFile::kWritten:
                return path;
            case NewFile::kTaken:
                continue;
            // Only a taken name leads to another try; a failed write ends the search at once.
            case NewFile::kFailed:
                error = "cannot write " + path;
                return "";
        }
    }
    error = "every name from " + folder + name + " to " + pictureTry(name, kLastPictureNumber) +
            " is taken; nothing was written";
    return "";
}
