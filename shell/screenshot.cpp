#include "shell/screenshot.h"

#include "runtime/stream.h"

std::string saveNewPicture(const std::string& folder, const std::string& name,
                           const std::vector<uint8_t>& bytes, std::string& error) {
    const size_t dot = name.rfind('.');
    const std::string stem = name.substr(0, dot),
                      ending = dot == std::string::npos ? "" : name.substr(dot);
    for (int32_t n = 1; n <= kLastPictureNumber; ++n) {
        std::string path = folder + (n == 1 ? name : stem + "-" + std::to_string(n) + ending);
        switch (writeNewPath(path.c_str(), bytes.data(), bytes.size())) {
            case NewFile::kWritten:
                return path;
            case NewFile::kTaken:
                continue;
            case NewFile::kFailed:
                error = "cannot write " + path;
                return "";
        }
    }
    error = "every name from " + folder + name + " to " + stem + "-" +
            std::to_string(kLastPictureNumber) + ending + " is taken; nothing was written";
    return "";
}
