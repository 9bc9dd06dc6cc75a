// The desktop launcher: hands the installation description beside it to the desktop
// synchronisation software's application manager, which installs the game on the device.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "launcher/launch_rules.h"

namespace greenhop::launcher {

namespace {

constexpr char kManagerKey[] =
    "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\CEAPPMGR.EXE";
constexpr char kFailureCaption[] = "Installation";
constexpr char kFailureText[] =
    "Can not find ActiveSync. Please reinstall ActiveSync and than run this installation again.";
constexpr UINT kFailureFlags = MB_OK | MB_ICONERROR;

// When set, names a file that receives the failure message's caption, text and flags instead of
// a message box, so that automated runs can check it without anyone pressing OK.
constexpr char kMessageFileVariable[] = "GREENHOP_LAUNCHER_MESSAGE_FILE";

// The default value of the application manager's key in one registry view.
std::optional<std::string> readManagerPath(REGSAM view) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kManagerKey, 0, KEY_READ | view, &key) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    char data[kPathBytes];
    DWORD size = sizeof data;
    DWORD type = REG_NONE;
    LONG status =
        RegQueryValueExA(key, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(data), &size);
    RegCloseKey(key);
    if (status != ERROR_SUCCESS) return std::nullopt;
    std::string value(registryText(data, size));
    // An expandable value names its folders through the environment ("%ProgramFiles%\...").
    // One that does not fit the path buffer once expanded is kept as read and fails to start.
    if (type == REG_EXPAND_SZ) {
        char expanded[kPathBytes];
        DWORD length = ExpandEnvironmentStringsA(value.c_str(), expanded, sizeof expanded);
        if (length > 0 && length <= sizeof expanded) value = expanded;
    }
    return std::string(withoutQuotes(value));
}

// A 32-bit synchronisation program registers itself in the 32-bit view of a 64-bit system, so
// that view is asked when the launcher's own one has no entry.
std::optional<std::string> readManagerPath() {
    if (auto path = readManagerPath(0)) return path;
    return readManagerPath(KEY_WOW64_32KEY);
}

void showFailure() {
    const char* messageFile = std::getenv(kMessageFileVariable);
    if (messageFile == nullptr || *messageFile == '\0') {
        MessageBoxA(nullptr, kFailureText, kFailureCaption, kFailureFlags);
        return;
    }
    if (FILE* file = std::fopen(messageFile, "wb")) {
        std::fprintf(file, "%s\n%s\n%u\n", kFailureCaption, kFailureText, kFailureFlags);
        std::fclose(file);
    }
}

// The application manager's second argument: the quoted installation description on the install
// command, otherwise empty. A launcher path that does not fit the buffer would name the wrong
// folder, so it gives the empty argument too.
std::string managerArgument() {
    if (!isInstallCommand(commandTail(GetCommandLineA()))) return std::string();
    char path[kPathBytes];
    DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
    if (length == 0 || length >= sizeof path) return std::string();
    return setupArgument(std::string_view(path, length));
}

// Starts the application manager and lets it run on its own; a failure to start is not reported.
void startManager(const std::string& managerPath, const std::string& argument) {
    std::string commandLine = managerCommandLine(managerPath, argument);
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (CreateProcessA(managerPath.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                       nullptr, &startup, &process)) {
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
}

void run() {
    std::optional<std::string> managerPath = readManagerPath();
    if (!managerPath) {
        showFailure();
        return;
    }
    startManager(*managerPath, managerArgument());
}

}  // namespace

}  // namespace greenhop::launcher

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    greenhop::launcher::run();
    return 0;
}
