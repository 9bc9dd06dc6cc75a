// The headless input script: one command per line, run against the virtual clock.
//
//   # comment            wait MS              key NAME     down NAME     up NAME
//   char C (or space)    tap X Y              press X Y    release X Y   resize W H
//   shot NAME.png        state                quit
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ScriptCommand {
    enum Kind {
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
    int32_t a = 0;     // milliseconds, virtual key, character, x or width
    int32_t b = 0;     // y or height
    std::string name;  // screenshot file name
    int32_t line = 0;
};

// The largest script read; a longer one (or an endless stream) is refused.
constexpr int64_t kMaxScriptBytes = int64_t(64) << 20;

// Reads the script file (a regular file or a stream) whole; on failure sets `error`.
bool readScriptFile(const std::string& path, std::string& text, std::string& error);

// Parses the whole script; on the first bad line sets `error` (naming the line) and returns false.
bool parseScript(const std::string& text, std::vector<ScriptCommand>& commands, std::string& error);
