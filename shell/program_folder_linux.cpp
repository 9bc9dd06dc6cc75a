/*
 * Finds the running program's folder, trailing slash included, or an empty string when it cannot
 * be read.
 */
#include <unistd.h>

#include "shell/shell_display.h"

std::string programFolder() {
    char path[4096];
    // readlink adds no terminator, so one byte stays free for it.
    ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return "";
    path[n] = 0;
    std::string full(path);
    size_t slash = full.find_last_of('/');
    return slash == std::string::npos ? "" : full.substr(0, slash + 1);
}
