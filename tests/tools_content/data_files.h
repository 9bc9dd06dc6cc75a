#pragma once

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// The files the build made beside the game, and the sources they were made from.
inline std::string builtFile(const std::string& name) {
    return std::string(GREENHOP_DATA_OUT) + "/" + name;
}
inline std::string sourceFile(const std::string& name) {
    return std::string(GREENHOP_DATA_SOURCE) + "/" + name;
}

inline std::vector<uint8_t> readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in),
                                std::istreambuf_iterator<char>());
}

inline std::string readText(const std::string& path) {
    const std::vector<uint8_t> bytes = readBytes(path);
    return std::string(bytes.begin(), bytes.end());
}

// The tee and pin of every hole, in course pixels, as the game's hole table has them.
struct HoleEnds {
    int teeX, teeY, pinX, pinY;
};

inline const HoleEnds kHoleTable[18] = {
    {89, 447, 112, 172},  {255, 148, 213, 305}, {413, 420, 403, 124}, {94, 456, 108, 105},
    {231, 77, 235, 406},  {376, 445, 385, 114}, {86, 448, 77, 104},   {221, 209, 238, 438},
    {396, 307, 406, 92},  {89, 407, 116, 191},  {206, 113, 247, 343}, {395, 352, 322, 152},
    {116, 357, 109, 126}, {255, 174, 266, 274}, {394, 459, 405, 74},  {112, 413, 107, 256},
    {241, 158, 268, 378}, {407, 432, 421, 159},
};

// Course file of the holes 3k+1 .. 3k+3.
inline const char* const kCourseFiles[6] = {"holes_1-3",   "holes_4-6",   "holes_7-9",
                                            "holes_10-12", "holes_13-15", "holes_16-18"};
