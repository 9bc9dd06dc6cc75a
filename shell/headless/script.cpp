/*
 * Turns the text of an input script into a list of typed commands. readScriptFile loads the bytes
 * whole, up to a size limit, and parseScript splits them into lines and words and checks the
 * arguments as it goes, so whoever runs the commands gets numbers in range, translated key codes
 * and plain file names. Both return false and set an error text on failure. Commands parsed before
 * a bad line stay in the vector, so the result must be checked before they are used.
 */
#include "shell/headless/script.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "shell/sdl/sdl_keys.h"

namespace {
bool number(const std::string& text, int32_t low, int32_t high, int32_t& value) {
    if (text.empty()) return false;
    char* end = nullptr;
    long v = std::strtol(text.c_str(), &end, 10);
    // *end catches trailing text such as "12x". A value too large for long comes back as its
    // limit, which lies outside the ranges the parser passes.
    if (*end || v < low || v > high) return false;
    value = int32_t(v);
    return true;
}

bool keyName(const std::string& name, int32_t& virtualKey) {
    SDL_Keycode key = SDL_GetKeyFromName(name.c_str());
    if (key == SDLK_UNKNOWN) return false;
    virtualKey = virtualKeyForSdlKey(key, 0);
    return true;
}

// A screenshot is written into the --out folder, which may be the program folder: its name is a
// plain NAME.png of letters, digits, '-', '_' and '.', not starting with '.'. Its ending keeps it
// apart from every data and settings file name, none of which ends in ".png".
bool plainFileName(const std::string& name) {
    // The length test comes first because size() - 4 would wrap around for a shorter name. It also
    // refuses a bare ".png"; "a.png" is the shortest name accepted.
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
bool hasControlCharacter(const std::string& line) {
    // The char must be unsigned: where char is signed, UTF-8 bytes from 0x80 up would be negative
    // and count as control characters.
    for (unsigned char c : line)
        if ((c < 0x20 && c != '\t') || c == 0x7F) return true;
    return false;
}
}  // namespace

bool readScriptFile(const std::string& path, std::string& text, std::string& error) {
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        error = "cannot read the script";
        return false;
    }
    text.clear();
    char block[65536];
    bool tooLong = false;
    while (size_t n = std::fread(block, 1, sizeof block, file)) {
        // Tested before appending, so the text never outgrows the limit and an endless stream
        // stops here.
        if (int64_t(text.size() + n) > kMaxScriptBytes) {
            tooLong = true;
            break;
        }
        text.append(block, n);
    }
    // fread returns 0 both at the end and on an error; ferror tells them apart and has to be asked
    // before the file is closed.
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
    std::istringstream lines(text);
    std::string line;
    int32_t number_ = 0;
    while (std::getline(lines, line)) {
        ++number_;
        // Must come before the control character test, which would otherwise refuse each line of a
        // script with CRLF endings.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (hasControlCharacter(line)) {
            error = "line " + std::to_string(number_) + ": a control character in the line";
            return false;
        }
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string word; words >> word;) w.push_back(word);
        // Only a first word starting with '#' makes a comment; in "wait 5 # x" the extra words
        // fail the argument count.
        if (w.empty() || w[0][0] == '#') continue;
        ScriptCommand c;
        c.line = number_;
        const std::string& op = w[0];
        bool ok = false;
        // w[0] is the command itself, so "tap 3 4" has three words and two arguments. Testing this
        // first keeps w[1] and w[2] within the vector.
        auto args = [&](size_t n) { return w.size() == n + 1; };
        if (op == "wait") {
            c.kind = ScriptCommand::kWait;
            // The upper bound stays below 2^31 ms, the distance within which the driver's wrapping
            // clock comparison holds.
            ok = args(1) && number(w[1], 0, 100000000, c.a);
        } else if (op == "key" || op == "down" || op == "up") {
            c.kind = op == "key"    ? ScriptCommand::kKey
                     : op == "down" ? ScriptCommand::kDown
                                    : ScriptCommand::kUp;
            ok = args(1) && keyName(w[1], c.a);
        } else if (op == "char") {
            c.kind = ScriptCommand::kChar;
            // Splitting at blanks leaves no way to write a blank itself, hence the word "space".
            // Other characters must be a single byte.
            if (args(1) && w[1] == "space")
                c.a = ' ', ok = true;
            else if (args(1) && w[1].size() == 1)
                c.a = static_cast<unsigned char>(w[1][0]), ok = true;
        } else if (op == "tap" || op == "press" || op == "release") {
            c.kind = op == "tap"     ? ScriptCommand::kTap
                     : op == "press" ? ScriptCommand::kPress
                                     : ScriptCommand::kRelease;
            ok = args(2) && number(w[1], 0, 65535, c.a) && number(w[2], 0, 65535, c.b);
        } else if (op == "resize") {
            c.kind = ScriptCommand::kResize;
            ok = args(2) && number(w[1], 1, 10000, c.a) && number(w[2], 1, 10000, c.b);
        } else if (op == "shot") {
            c.kind = ScriptCommand::kShot;
            ok = args(1) && plainFileName(w[1]);
            if (ok) c.name = w[1];
        } else if (op == "state") {
            c.kind = ScriptCommand::kState;
            ok = args(0);
        } else if (op == "quit") {
            c.kind = ScriptCommand::kQuit;
            ok = args(0);
        } else {
            error = "line " + std::to_string(number_) + ": unknown command \"" + op + "\"";
            return false;
        }
        if (!ok) {
            error =
                "line " + std::to_string(number_) + ": bad arguments for \"" + op + "\": " + line;
            return false;
        }
        commands.push_back(c);
    }
    return true;
}
