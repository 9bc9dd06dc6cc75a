// The headless input script: one command per line, run against the virtual clock.
//
//   # comment            wait MS              key NAME     down NAME     up NAME
//   char C (or space)    tap X Y              press X Y    release X Y   resize W H
//   shot NAME.png        state                quit
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// One command in 16 bytes, so that a script's commands take at most a few times its text: a
// shot's name is not copied but kept as where it stands in the script's text.
struct ScriptCommand {
    enum Kind : uint8_t {
        kWait,
        kKey,
        kDown,
        kUp,
        kChar,
        kTap,
        kPress,
        kRelease,
        kResize,
        kShot,
        kState,
        kQuit
    };
    Kind kind = kWait;
    int32_t a = 0;  // milliseconds, virtual key, character, x or width; a shot's name's offset
    int32_t b = 0;  // y or height; a shot's name's length
    int32_t line = 0;
};

// A shot's file name, from the text the command was parsed from.
std::string_view scriptName(const std::string& text, const ScriptCommand& c);

// The largest script read; a longer one (or an endless stream) is refused.
constexpr int64_t kMaxScriptBytes = int64_t(64) << 20;

// Reads the script file (a regular file or a stream) whole; on failure sets `error`.
bool readScriptFile(const std::string& path, std::string& text, std::string& error);

// Parses the whole script; on the first bad line sets `error` (naming the line) and returns false.
// The commands refer into `text`, which must outlive them.
bool parseScript(const std::string& text, std::vector<ScriptCommand>& commands, std::string& error);
