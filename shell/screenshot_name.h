// The names screenshots are saved under, shared by the desktop shells.
#pragma once

#include <ctime>
#include <string>

// A screenshot's file name for a local time: "greenhop-YYYYMMDD-HHMMSS.png".
std::string screenshotName(const std::tm& time);

// The name of the `n`th try at saving under `first` (a screenshotName): `first` itself for 1,
// then "greenhop-YYYYMMDD-HHMMSS-2.png" and on; the shells give up after kScreenshotTries.
std::string screenshotTry(const std::string& first, int n);
constexpr int kScreenshotTries = 99;
