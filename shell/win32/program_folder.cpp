#include <windows.h>

#include <string>

#include "shell/shell_display.h"
#include "shell/win32/text.h"

std::string programFolder() {
    // Room for a long path; the start-up says so when the folder is too long for the game.
    std::wstring path(32768, L'\0');
    DWORD n = GetModuleFileNameW(nullptr, path.data(), DWORD(path.size()));
    if (n == 0 || n >= path.size()) return "";
    path.resize(n);
    // Everything after the last separator goes; both '\' and '/' count.
    size_t cut = path.find_last_of(L"\\/");
    if (cut == std::wstring::npos) return "";
    path.resize(cut + 1);
    std::string folder;
    if (!narrowText(path, folder)) return "";
    return folder;
}
