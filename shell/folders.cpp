/*
 * Picks the folder the game reads its data from and the one it keeps its settings in, and finds
 * the user's pictures folder. setUpDesktopFolders runs the steps in order: list the candidates,
 * choose the one lacking the fewest files, set the base path, then derive the settings folder,
 * which depends on the data folder chosen. Folders are joined to file names by plain
 * concatenation, so they must end with "/". An unusable data path stops the start-up, while
 * trouble with the settings folder is only reported.
 */
#include "shell/folders.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "runtime/stream.h"
#include "shell/data_check.h"
#include "shell/entry.h"
#include "shell/shell_display.h"

namespace {
constexpr int32_t kMaxUserDirsBytes = 64 << 10;

std::string withSlash(std::string folder) {
    // An empty folder stays empty; adding a slash would turn "unknown" into the root folder.
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder;
}

bool readableFile(const std::string& path) {
    // Without O_NONBLOCK, opening a fifo that has no writer would wait for one. The type is then
    // checked on the open descriptor, so it is that of the very file opened.
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return false;
    struct stat info {};
    bool regular = fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    close(fd);
    return regular;
}
}  // namespace

std::vector<std::string> dataFolderCandidates(const std::string& programFolder,
                                              const char* dataOverride) {
    // An override is the sole candidate, with no fallback to the other folders; an empty one
    // counts as not set.
    if (dataOverride && *dataOverride) return {withSlash(dataOverride)};
    if (programFolder.empty()) return {""};
    // A program folder of "/opt/bin/" gives "/opt/share/greenhop/". The ".." is resolved in the
    // text alone, without following symbolic links.
    std::string installed =
        std::filesystem::path(programFolder + "../share/greenhop/").lexically_normal().string();
    return {programFolder, withSlash(installed)};
}

std::vector<std::string> missingDataFiles(const std::string& folder) {
    std::vector<std::string> missing;
    for (const std::string& name : requiredDataFiles())
        if (!readableFile(folder + name)) missing.push_back(name);
    return missing;
}

std::string chooseDataFolder(const std::vector<std::string>& candidates,
                             std::vector<std::string>& missing) {
    std::string best;
    missing.clear();
    bool first = true;
    for (const std::string& folder : candidates) {
        std::vector<std::string> lacking = missingDataFiles(folder);
        // The first candidate is taken whatever it lacks, so that `missing` has a count to compare
        // with. The strict "<" then keeps the earlier folder on a tie.
        if (first || lacking.size() < missing.size()) {
            best = folder;
            missing = lacking;
            first = false;
        }
        if (missing.empty()) break;
    }
    return best;
}

bool installedCopy(const std::string& programFolder, const std::string& dataFolder) {
    // Passing no override puts the installed folder at index 1. An empty program folder yields a
    // single candidate, hence the size test before indexing. Folders are compared as text, so both
    // sides must be spelled the same way.
    std::vector<std::string> candidates = dataFolderCandidates(programFolder, nullptr);
    return candidates.size() > 1 && dataFolder != programFolder && dataFolder == candidates[1];
}

std::string settingsFolderFor(const std::string& programFolder, bool programFolderWritable,
                              bool installed, const char* xdgDataHome, const char* home) {
    // An installed copy's bin folder may be writable (a prefix in the home folder, or root's
    // /usr/local) but is no place for a player's files: it is on the PATH.
    if (programFolderWritable && !installed) return programFolder;
    // The XDG rules ignore a relative $XDG_DATA_HOME.
    if (xdgDataHome && xdgDataHome[0] == '/') return withSlash(xdgDataHome) + "greenhop/";
    if (home && home[0] == '/') return withSlash(home) + ".local/share/greenhop/";
    return "";
}

bool folderWritable(const std::string& folder) {
    // Creating a file in a folder takes search permission as well as write permission.
    return !folder.empty() && access(folder.c_str(), W_OK | X_OK) == 0;
}

bool makeFolders(const std::string& folder) {
    std::string path;
    for (size_t i = 0; i < folder.size(); ++i) {
        path += folder[i];
        // Acts at each "/" except a leading one, so "/home/a/" makes "/home/" and then "/home/a/".
        // A last part without a closing slash is not made, and the check at the end fails unless
        // it already exists.
        if (folder[i] != '/' || path.size() == 1) continue;
        // EEXIST is the normal case for parents, but a plain file of that name gives it too; the
        // final stat tells them apart.
        if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    struct stat info {};
    return stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

const char* homeFolder() {
    const char* home = std::getenv("HOME");
    if (home && *home) return home;
    // The entry lies in storage owned by the C library, which a later password lookup may
    // overwrite, so callers should use or copy the result at once.
    const passwd* entry = getpwuid(getuid());
    return entry ? entry->pw_dir : nullptr;
}

std::string picturesFolder(const char* configHome, const char* home) {
    std::string config = configHome && configHome[0] == '/' ? withSlash(configHome)
                         : home && home[0] == '/'           ? withSlash(home) + ".config/"
                                                            : "";
    if (config.empty()) return "";
    // Like every small file the game reads: a regular file only, opened without blocking (a
    // fifo cannot hold the window thread), and no more of it than a settings file could need.
    ByteArray bytes = readWholePath((config + "user-dirs.dirs").c_str(), kMaxUserDirsBytes);
    std::istringstream file(
        std::string(reinterpret_cast<const char*>(bytes.data()), size_t(bytes.length())));
    std::string line, folder;
    const std::string key = "XDG_PICTURES_DIR=\"";
    while (std::getline(file, line)) {
        if (line.compare(0, key.size(), key) != 0) continue;
        size_t end = line.find('"', key.size());
        if (end == std::string::npos) continue;
        // No break here: when the key appears more than once, the last complete line wins.
        folder = line.substr(key.size(), end - key.size());
    }
    // With a home of "/home/a", "$HOME/Pictures" becomes "/home/a/Pictures". Other values must be
    // absolute, or the next test turns them down.
    if (folder.compare(0, 5, "$HOME") == 0) {
        if (!home || home[0] != '/') return "";
        folder = home + folder.substr(5);
    }
    if (folder.empty() || folder[0] != '/') return "";
    folder = withSlash(std::filesystem::path(folder).lexically_normal().string());
    // Both sides are normalised and end with a slash, so "$HOME", "$HOME/" and "$HOME/." all match
    // the home folder.
    if (home && folder == withSlash(std::filesystem::path(home).lexically_normal().string()))
        return "";
    struct stat info {};
    if (stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return "";
    return folder;
}

namespace {
// A folder path must leave room for the longest data file name inside the path limit.
bool folderFits(const std::string& folder, const char* what, std::string& problem) {
    if (fitsPathLimit(folder)) return true;
    std::fprintf(stderr, "greenhopmob: the %s's path is too long (%zu characters): %s\n", what,
                 folder.size(), folder.c_str());
    problem = folderTooLongText(folder, what);
    return false;
}
}  // namespace

bool setUpDesktopFolders(std::vector<std::string>& missing, std::string& problem) {
    const std::string program = programFolder();
    std::vector<std::string> candidates =
        dataFolderCandidates(program, std::getenv("GREENHOP_DATA"));
    std::vector<std::string> lacking;
    const std::string data = chooseDataFolder(candidates, lacking);
    // Checked before setBasePath, so a path that is too long leaves the base path and `missing` as
    // they were.
    if (!folderFits(data, "data folder", problem)) return false;
    setBasePath(data.c_str());
    std::string searched;
    for (size_t i = 0; i < candidates.size(); ++i)
        searched += (i == 0 ? "" : i + 1 == candidates.size() ? " and " : ", ") + candidates[i];
    missing.clear();
    for (const std::string& name : lacking)
        missing.push_back("missing data file \"" + name + "\" (searched " + searched + ")");

    std::string settings =
        settingsFolderFor(program, folderWritable(program), installedCopy(program, data),
                          std::getenv("XDG_DATA_HOME"), homeFolder());
    // The reason is dropped because a settings folder that is too long does not stop the game;
    // folderFits has already printed it.
    std::string ignored;
    if (settings.empty() || !folderFits(settings, "settings folder", ignored)) {
        std::fprintf(stderr,
                     "greenhopmob: no folder to keep the progress in; it will not be saved\n");
        settings = program;
    } else if (!makeFolders(settings)) {
        std::fprintf(stderr, "greenhopmob: cannot make the folder %s; progress will not be saved\n",
                     settings.c_str());
    }
    // Reached even when makeFolders failed, so the settings folder is then one that could not be
    // made.
    setSettingsFolder(settings);
    return true;
}
