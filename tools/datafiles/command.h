// Sub-commands of greenhop-data, the inspector that reads the game's data files with the game's
// own classes. Each command lives in its own file and registers itself at start-up.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "png/png_file.h"

// A command gets its arguments after the command name and returns the exit status:
// 0 done, 1 unreadable or malformed input (after printing one line naming the file),
// 2 bad usage.
using CommandFunction = int (*)(const std::vector<std::string>& args);

struct CommandRegistration {
    CommandRegistration(const char* name, const char* usage, CommandFunction run);
};

// Points the game's path rule at the folder holding `file` and returns the file's own name,
// so that a data file anywhere can be opened the way the game opens it.
std::string useFolderOf(const std::string& file);

// Parses a decimal integer argument; false when it is not one.
bool parseInt(const std::string& text, int32_t& value);
