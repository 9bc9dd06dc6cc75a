/*
 * Runs the command named by the first argument and returns its result as the exit status.
 * CommandRegistration objects fill a shared table as they are constructed, and main only looks
 * names up in it. useFolderOf and parseInt are helpers for the commands.
 */
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include "runtime/stream.h"
#include "tools/datafiles/command.h"

namespace {
struct Command {
    const char* usage;
    CommandFunction run;
};

std::map<std::string, Command>& commands() {
    // Built on the first call, so registrations at namespace scope in different source files can
    // run in any order before main.
    static std::map<std::string, Command> all;
    return all;
}

int usage() {
    std::fprintf(stderr, "usage: greenhop-data COMMAND ARGS...\n");
    for (const auto& [name, command] : commands())
        std::fprintf(stderr, "  greenhop-data %s %s\n", name.c_str(), command.usage);
    return 2;
}
}  // namespace

CommandRegistration::CommandRegistration(const char* name, const char* usage, CommandFunction run) {
    commands()[name] = Command{usage, run};
}

std::string useFolderOf(const std::string& file) {
    size_t slash = file.find_last_of('/');
    // "a/b/c.bin" sets the base path to "a/b/" and returns "c.bin"; a name without a slash clears
    // the path.
    std::string folder = slash == std::string::npos ? "" : file.substr(0, slash + 1);
    setBasePath(folder.c_str());
    return slash == std::string::npos ? file : file.substr(slash + 1);
}

bool parseInt(const std::string& text, int32_t& value) {
    if (text.empty()) return false;
    char* end = nullptr;
    long v = std::strtol(text.c_str(), &end, 10);
    // Text after the digits is refused, so "12x" fails and leaves `value` as it was.
    if (*end != 0 || v < INT32_MIN || v > INT32_MAX) return false;
    value = int32_t(v);
    return true;
}

int main(int argc, char** argv) {
    if (argc < 2) return usage();
    auto it = commands().find(argv[1]);
    if (it == commands().end()) return usage();
    std::vector<std::string> args(argv + 2, argv + argc);
    return it->second.run(args);
}
