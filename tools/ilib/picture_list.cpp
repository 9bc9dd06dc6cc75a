/*
 * Reads the picture list line by line, cutting comments and skipping blanks before parseLine takes
 * the fields apart. The first bad line ends the read with an empty result.
 */
#include "tools/ilib/picture_list.h"

#include <fstream>
#include <sstream>

namespace ilib {
namespace {

bool parseLine(const std::string& text, PictureEntry& entry) {
    std::istringstream in(text);
    std::string kind;
    if (!(in >> entry.number >> entry.file >> kind)) return false;
    if (kind != "r" && kind != "j") return false;
    entry.kind = kind[0];
    Anchor a;
    if (in >> a.x) {
        if (!(in >> a.y)) return false;
        entry.anchor = a;
    }
    // After a complete anchor, one more word makes the line bad.
    std::string rest;
    return !(in >> rest);
}

}  // namespace

std::vector<PictureEntry> readPictureList(const std::string& path, std::string& error) {
    std::ifstream file(path);
    if (!file) {
        error = "cannot open " + path;
        return {};
    }
    std::vector<PictureEntry> entries;
    std::string line;
    for (int lineNumber = 1; std::getline(file, line); ++lineNumber) {
        std::string text = line.substr(0, line.find('#'));
        // A carriage return counts as blank, so an empty line with a CR LF ending is skipped too.
        if (text.find_first_not_of(" \t\r") == std::string::npos) continue;
        PictureEntry entry;
        // The number has to equal the entry's index, so 0, 1, 3 fails at 3.
        if (!parseLine(text, entry) || entry.number != int(entries.size())) {
            error = path + ":" + std::to_string(lineNumber) + ": bad picture line";
            return {};
        }
        entries.push_back(entry);
    }
    if (entries.empty()) error = path + ": no pictures";
    return entries;
}

}  // namespace ilib
