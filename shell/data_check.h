// Whether the data files a game needs are there and load: asked at the start of a player's
// window, so that a missing or damaged file is named instead of a blank screen. Headless runs
// do not ask; they play on with whatever loads, as the game does.
#pragma once

#include <string>
#include <vector>

// The data files a game needs to start, as the game names them.
std::vector<std::string> requiredDataFiles();

// Why the data file `name` in the data folder (basePath) cannot be used: empty when it loads as
// the game needs it, else a short reason ("missing", "holds no pictures", ...). Each file is read
// through the game's own reader, as the game will read it.
std::string dataFileProblem(const std::string& name);

// A line for each required data file of the data folder that is missing or does not load:
// `missing data file "NAME" (searched SEARCHED)` or `damaged data file "NAME" in FOLDER (WHY)`.
std::vector<std::string> dataFileProblems(const std::string& searched);

// The text of the message box that names them.
std::string dataProblemsMessage(const std::vector<std::string>& lines);
