/*
 * Builds the time-stamped screenshot name and its numbered variants: try 2 of "a.png" is
 * "a-2.png".
 */
#include "shell/screenshot_name.h"

#include <cstdio>

std::string screenshotName(const std::tm& time) {
    char name[64];
    std::snprintf(name, sizeof name, "greenhop-%04d%02d%02d-%02d%02d%02d.png", time.tm_year + 1900,
                  time.tm_mon + 1, time.tm_mday, time.tm_hour, time.tm_min, time.tm_sec);
    return name;
}

std::string screenshotTry(const std::string& first, int n) {
    // Under four characters there is no ending to cut off below.
    if (n <= 1 || first.size() < 4) return first;
    return first.substr(0, first.size() - 4) + "-" + std::to_string(n) + ".png";
}
