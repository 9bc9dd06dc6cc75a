/*
 * Cuts command lines, paths and registry values apart and puts new command lines together, using
 * string work alone. The functions that return std::string_view hand back slices of the caller's
 * text, which must outlive the result; the two that build text return a string of their own.
 */
#include "launcher/launch_rules.h"

namespace greenhop::launcher {

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

}  // namespace

std::string_view commandTail(std::string_view commandLine) {
    std::size_t end = 0;
    if (!commandLine.empty() && commandLine.front() == '"') {
        std::size_t close = commandLine.find('"', 1);
        // Without a closing quote the whole line counts as the program name, so the tail is empty.
        end = close == std::string_view::npos ? commandLine.size() : close + 1;
    } else {
        while (end < commandLine.size() && !isBlank(commandLine[end])) ++end;
    }
    while (end < commandLine.size() && isBlank(commandLine[end])) ++end;
    return commandLine.substr(end);
}

bool isInstallCommand(std::string_view tail) {
    // A trailing blank is enough to fail: commandTail skips blanks before the tail, not after it.
    return tail == kInstallCommand;
}

std::string_view folderOf(std::string_view path) {
    std::size_t last = path.find_last_of("\\/");
    return last == std::string_view::npos ? std::string_view() : path.substr(0, last + 1);
}

std::string setupArgument(std::string_view launcherPath) {
    std::string argument = "\"";
    argument += folderOf(launcherPath);
    argument += "setup.ini\"";
    return argument;
}

std::string managerCommandLine(std::string_view managerPath, std::string_view argument) {
    bool quote = managerPath.find_first_of(" \t") != std::string_view::npos;
    std::string line;
    if (quote) line += '"';
    line += managerPath;
    if (quote) line += '"';
    if (!argument.empty()) {
        line += ' ';
        line += argument;
    }
    return line;
}

std::string_view registryText(const char* data, std::size_t size) {
    std::string_view bytes(data, size);
    // With no NUL, find gives npos and substr keeps everything.
    return bytes.substr(0, bytes.find('\0'));
}

std::string_view withoutQuotes(std::string_view value) {
    // The size test stops a lone quote from counting as both ends.
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
        return value.substr(1, value.size() - 2);
    return value;
}

}  // namespace greenhop::launcher
