// The launcher's decisions, kept apart from the Windows calls so that they build and run anywhere.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace greenhop::launcher {

// Size of the buffers for the registry value and the launcher's own path.
inline constexpr std::size_t kPathBytes = 260;

// The command line the launcher answers to; compared exactly, letter case included.
inline constexpr std::string_view kInstallCommand = "/Install";

// The text after the program name, as a Windows program's entry receives it: the program name is
// a quoted run when it starts with a double quote, otherwise it ends at the first blank; the
// blanks that follow it are skipped.
std::string_view commandTail(std::string_view commandLine);

// True only for the exact install command.
bool isInstallCommand(std::string_view tail);

// The path up to and including its last '\' or '/'; empty when it has no separator.
std::string_view folderOf(std::string_view path);

// The installation description beside the launcher, in double quotes: "<folder>setup.ini".
std::string setupArgument(std::string_view launcherPath);

// The command line that starts the application manager: its own path (quoted when it holds a
// blank, so that it stays one argument) followed by the argument as it stands, whose quotes are
// the command-line quotes. An empty argument adds nothing.
std::string managerCommandLine(std::string_view managerPath, std::string_view argument);

// A registry value read into a buffer as text: the bytes up to the first NUL, or all of them when
// the value was stored without one.
std::string_view registryText(const char* data, std::size_t size);

// The registry value as a program path: one pair of double quotes around the whole of it, as
// installers often write it, is removed; anything else is kept as it stands.
std::string_view withoutQuotes(std::string_view value);

}  // namespace greenhop::launcher
