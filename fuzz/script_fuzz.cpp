// The headless input script: any text parses to a list of commands or to one error that names
// its line, every command parsed has arguments within the ranges the runner relies on, and a
// script that parses holds no control characters.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "shell/headless/script.h"

namespace {
void checkCommand(const std::string& text, const ScriptCommand& c, int32_t lines) {
    EXPECT_OR_DIE(c.line >= 1 && c.line <= lines);
    switch (c.kind) {
        case ScriptCommand::kWait:
            EXPECT_OR_DIE(c.a >= 0 && c.a <= 100000000);
            break;
        case ScriptCommand::kKey:
        case ScriptCommand::kDown:
        case ScriptCommand::kUp:
            EXPECT_OR_DIE(c.a >= 0);
            break;
        case ScriptCommand::kChar:
            EXPECT_OR_DIE(c.a >= 0 && c.a <= 255);
            break;
        case ScriptCommand::kTap:
        case ScriptCommand::kPress:
        case ScriptCommand::kRelease:
            EXPECT_OR_DIE(c.a >= 0 && c.a <= 65535 && c.b >= 0 && c.b <= 65535);
            break;
        case ScriptCommand::kResize:
            EXPECT_OR_DIE(c.a >= 1 && c.a <= 10000 && c.b >= 1 && c.b <= 10000);
            break;
        case ScriptCommand::kShot: {
            // A plain file name in the output folder.
            const std::string_view name = scriptName(text, c);
            EXPECT_OR_DIE(name.size() > 4 && name.find('/') == std::string::npos);
            EXPECT_OR_DIE(name.compare(name.size() - 4, 4, ".png") == 0);
            EXPECT_OR_DIE(name[0] != '.');
            for (char ch : name)
                EXPECT_OR_DIE((ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') ||
                              (ch >= '0' && ch <= '9') || ch == '-' || ch == '_' || ch == '.');
            break;
        }
        case ScriptCommand::kState:
        case ScriptCommand::kQuit:
            break;
        default:
            EXPECT_OR_DIE(!"a command of no known kind");
    }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    int32_t lines = 1;
    for (char c : text) lines += c == '\n';
    std::vector<ScriptCommand> commands;
    std::string error;
    if (parseScript(text, commands, error)) {
        EXPECT_OR_DIE(error.empty());
        // No control character but blanks and line ends gets through.
        for (unsigned char ch : text)
            EXPECT_OR_DIE(ch >= 0x20 ? ch != 0x7F : ch == '\t' || ch == '\n' || ch == '\r');
        for (const ScriptCommand& c : commands) checkCommand(text, c, lines);
    } else {
        EXPECT_OR_DIE(error.compare(0, 5, "line ") == 0);
    }
    return 0;
}
