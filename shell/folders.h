// Where a desktop copy of the game finds its data and keeps its settings file.
//
// Data: the folder named by GREENHOP_DATA when it is set; otherwise beside the program, else
// "../share/greenhop/" from the program (an installed copy). Settings: beside a portable copy
// while its folder is writable (it keeps its progress with it); for an installed copy, or an
// unwritable folder, the user's data folder, $XDG_DATA_HOME/greenhop/ (by default
// ~/.local/share/greenhop/).
#pragma once

#include <ctime>
#include <string>
#include <vector>

#include "shell/data_check.h"

// The desktop's folders: basePath becomes the data folder (see shell/folders.h) and the settings
// file goes to the settings folder, made when missing. `missing` gets one line for every data
// file that cannot be read, naming the folders searched; the game may still run without them.
// False (after saying why on standard error, and in `problem` for a message box) when no usable
// folder can be had.
bool setUpDesktopFolders(std::vector<std::string>& missing, std::string& problem);

// The folders to look for the data in, in order, each ending with "/".
std::vector<std::string> dataFolderCandidates(const std::string& programFolder,
                                              const char* dataOverride);

// The required data files that are not readable regular files in `folder`.
std::vector<std::string> missingDataFiles(const std::string& folder);

// The first candidate that holds every required file; when none does, the one missing the
// fewest (the earlier on a tie), with what it misses in `missing`.
std::string chooseDataFolder(const std::vector<std::string>& candidates,
                             std::vector<std::string>& missing);

// Whether the game runs as an installed copy: its data comes from "../share/greenhop/" beside
// the program's folder rather than from the program's folder itself (a portable copy) or a
// GREENHOP_DATA folder.
bool installedCopy(const std::string& programFolder, const std::string& dataFolder);

// The settings folder, ending with "/": the program folder for a portable copy whose folder is
// writable, else (an installed copy, even in a prefix the user may write, or a folder that is not
// writable) the data folder of the user's XDG setup (`xdgDataHome` when absolute, else
// `home`/.local/share). Empty when neither can be named.
std::string settingsFolderFor(const std::string& programFolder, bool programFolderWritable,
                              bool installed, const char* xdgDataHome, const char* home);

// Whether the current user may create files in `folder`.
bool folderWritable(const std::string& folder);

// Makes `folder` and its missing parents (new ones private to the user); true when it exists.
bool makeFolders(const std::string& folder);

// The user's home folder: $HOME, else the password database's; null when neither is known.
const char* homeFolder();

// The user's pictures folder, ending with "/": XDG_PICTURES_DIR from `configHome`/user-dirs.dirs
// (`configHome` when absolute, else `home`/.config). Empty when it is not set, names the home
// folder itself (the user-dirs way of switching it off) or is not a folder.
std::string picturesFolder(const char* configHome, const char* home);
