#include "shell/headless/script.h"

#include <SDL.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "shell/sdl/sdl_keys.h"

namespace {
bool number(std::string_view text, int32_t low, int32_t high, int32_t& value) {
    if (text.empty()) return false;
    std::string digits(text);
    char* end = nullptr;
    long v = std::strtol(digits.c_str(), &end, 10);
    if (*end || v < low || v > high) return false;
    value = int32_t(v);
    return true;
}

bool keyName(std::string_view name, int32_t& virtualKey) {
    SDL_Keycode key = SDL_GetKeyFromName(std::string(name).c_str());
    if (key == SDLK_UNKNOWN) return false;
    virtualKey = virtualKeyForSdlKey(key, 0);
    return true;
}

bool blank(char c) {
    return c == ' ' || c == '\t';
}

// The first words of a line, split at blanks; `count` is how many there are in all.
struct Words {
    static constexpr size_t kKept = 4;
    std::string_view word[kKept];
    size_t count = 0;
};

Words splitWords(std::string_view line) {
    Words w;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && blank(line[i])) ++i;
        if (i == line.size()) break;
        size_t start = i;
        while (i < line.size() && !blank(line[i])) ++i;
        if (w.count < Words::kKept) w.word[w.count] = line.substr(start, i - start);
        ++w.count;
    }
    return w;
}

// Lines that hold a command (not blank, not a comment): how many commands there can be.
size_t commandLines(const std::string& text) {
    size_t lines = 0;
    bool start = true;
    for (char c : text) {
        if (c == '\n') {
            start = true;
        } else if (start && !blank(c) && c != '\r') {
            lines += c != '#';
            start = false;
        }
    }
    return lines;
}
// A screenshot is written into the --out folder, which may be the program folder: its name is a
// plain NAME.png of letters, digits, '-', '_' and '.', not starting with '.'. Its ending keeps it
// apart from every data and settings file name, none of which ends in ".png".
bool plainFileName(std::string_view name) {
    if (name.size() <= 4 || name.compare(name.size() - 4, 4, ".png") != 0 || name[0] == '.')
        return false;
    for (char c : name) {
        bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                     c == '-' || c == '_' || c == '.';
        if (!plain) return false;
    }
    return true;
}

// A NUL or another control character (a tab is a blank) has no place in a script line; it could
// cut a name short where the system reads it.
bool hasControlCharacter(std::string_view line) {
    for (unsigned char c : line)
        if ((c < 0x20 && c != '\t') || c == 0x7F) return true;
    return false;
}
}  // namespace

std::string_view scriptName(const std::string& text, const ScriptCommand& c) {
    if (c.kind != ScriptCommand::kShot || c.a < 0 || c.b < 0 || size_t(c.a) + c.b > text.size())
        return {};
    return std::string_view(text).substr(size_t(c.a), size_t(c.b));
}

bool readScriptFile(const std::string& path, std::string& text, std::string& error) {
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        error = "cannot read the script";
        return false;
    }
    text.clear();
    // A regular file's size is known: its text is read into one block of that size, with no
    // growing copies on the way.
    struct stat info {};
    if (fstat(fileno(file), &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0 &&
        info.st_size <= kMaxScriptBytes)
        text.reserve(size_t(info.st_size));
    char block[65536];
    bool tooLong = false;
    while (size_t n = std::fread(block, 1, sizeof block, file)) {
        if (int64_t(text.size() + n) > kMaxScriptBytes) {
            tooLong = true;
            break;
        }
        text.append(block, n);
    }
    bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (tooLong)
        error = "the script is longer than 64 MiB";
    else if (failed)
        error = "cannot read the script";
    return !tooLong && !failed;
}

bool parseScript(const std::string& text, std::vector<ScriptCommand>& commands,
                 std::string& error) {
    commands.reserve(commands.size() + commandLines(text));
    int32_t number_ = 0;
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        std::string_view line = std::string_view(text).substr(at, end - at);
        const size_t lineStart = at;
        at = end + 1;
        ++number_;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (hasControlCharacter(line)) {
            error = "line " + std::to_string(number_) + ": a control character in the line";
            return false;
        }
        Words w = splitWords(line);
        if (w.count == 0 || w.word[0][0] == '#') continue;
        ScriptCommand c;
        c.line = number_;
        const std::string_view op = w.word[0];
        bool ok = false;
        auto args = [&](size_t n) { return w.count == n + 1; };
        if (op == "wait") {
            c.kind = ScriptCommand::kWait;
            ok = args(1) && number(w.word[1], 0, 100000000, c.a);
        } else if (op == "key" || op == "down" || op == "up") {
            c.kind = op == "key"    ? ScriptCommand::kKey
                     : op == "down" ? ScriptCommand::kDown
                                    : ScriptCommand::kUp;
            ok = args(1) && keyName(w.word[1], c.a);
        } else if (op == "char") {
            c.kind = ScriptCommand::kChar;
            if (args(1) && w.word[1] == "space")
                c.a = ' ', ok = true;
            else if (args(1) && w.word[1].size() == 1)
                c.a = static_cast<unsigned char>(w.word[1][0]), ok = true;
        } else if (op == "tap" || op == "press" || op == "release") {
            c.kind = op == "tap"     ? ScriptCommand::kTap
                     : op == "press" ? ScriptCommand::kPress
                                     : ScriptCommand::kRelease;
            ok = args(2) && number(w.word[1], 0, 65535, c.a) && number(w.word[2], 0, 65535, c.b);
        } else if (op == "resize") {
            c.kind = ScriptCommand::kResize;
            ok = args(2) && number(w.word[1], 1, 10000, c.a) && number(w.word[2], 1, 10000, c.b);
        } else if (op == "shot") {
            c.kind = ScriptCommand::kShot;
            ok = args(1) && plainFileName(w.word[1]);
            if (ok) {
                c.a = int32_t(lineStart + size_t(w.word[1].data() - line.data()));
                c.b = int32_t(w.word[1].size());
            }
        } else if (op == "state") {
            c.kind = ScriptCommand::kState;
            ok = args(0);
        } else if (op == "quit") {
            c.kind = ScriptCommand::kQuit;
            ok = args(0);
        } else {
            error =
                "line " + std::to_string(number_) + ": unknown command \"" + std::string(op) + "\"";
            return false;
        }
        if (!ok) {
            error = "line " + std::to_string(number_) + ": bad arguments for \"" + std::string(op) +
                    "\": " + std::string(line);
            return false;
        }
        commands.push_back(c);
    }
    return true;
}
