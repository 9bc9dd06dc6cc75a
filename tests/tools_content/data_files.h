#pragma once

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "game/tables.h"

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

// The tee and pin of every hole, in course pixels, from the game's hole table.
using HoleEnds = HoleRow;

// The holes that share one course file, and the course file of the holes 3k+1 .. 3k+3.
constexpr int kHolesPerCourseFile = 3;
constexpr int kCourseFileCount = kHoleCount / kHolesPerCourseFile;
inline std::string courseFile(int k) {
    return courseFileTable[k * kHolesPerCourseFile]->text();
}
