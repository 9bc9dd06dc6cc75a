#include "shell/win32/progress_folder.h"

#include <windows.h>
// Only after windows.h:
#include <knownfolders.h>
#include <shlobj.h>

#include <cstdio>

#include "runtime/stream.h"
#include "shell/shell_display.h"
#include "shell/win32/text.h"

namespace {
constexpr wchar_t kInstallKey[] = L"Software\\Greenhop";
constexpr wchar_t kInstallValue[] = L"InstallFolder";
constexpr wchar_t kProgressName[] = L"greenhop";

std::wstring programFolderWide() {
    std::wstring path(32768, L'\0');
    DWORD n = GetModuleFileNameW(nullptr, path.data(), DWORD(path.size()));
    if (n == 0 || n >= path.size()) return L"";
    path.resize(n);
    size_t cut = path.find_last_of(L"\\/");
    return cut == std::wstring::npos ? L"" : path.substr(0, cut + 1);
}

// The volume and file number of a folder: the same pair means the same folder.
bool folderIdentity(const std::wstring& folder, BY_HANDLE_FILE_INFORMATION& info) {
    HANDLE handle =
        CreateFileW(folder.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return false;
    bool ok = GetFileInformationByHandle(handle, &info) != 0;
    CloseHandle(handle);
    return ok;
}
}  // namespace

bool isInstalledFolder(const std::wstring& folder) {
    wchar_t recorded[MAX_PATH + 1] = L"";
    DWORD size = sizeof recorded - sizeof(wchar_t);
    if (RegGetValueW(HKEY_LOCAL_MACHINE, kInstallKey, kInstallValue,
                     RRF_RT_REG_SZ | RRF_SUBKEY_WOW6464KEY, nullptr, recorded,
                     &size) != ERROR_SUCCESS ||
        !recorded[0])
        return false;
    BY_HANDLE_FILE_INFORMATION a{}, b{};
    return folderIdentity(folder, a) && folderIdentity(recorded, b) &&
           a.dwVolumeSerialNumber == b.dwVolumeSerialNumber &&
           a.nFileIndexHigh == b.nFileIndexHigh && a.nFileIndexLow == b.nFileIndexLow;
}

bool progressWritableIn(const std::wstring& folder) {
    if (folder.empty()) return false;
    // The settings file's place must hold nothing but a plain, writable file (or nothing).
    DWORD attributes = GetFileAttributesW((folder + kProgressName).c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES &&
        (attributes &
         (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_READONLY)))
        return false;
    // A file of our own, made and gone again: the one sure answer to "may I write here".
    wchar_t name[40];
    swprintf(name, 40, L"~ghw%08lx.tmp", GetCurrentProcessId());
    HANDLE probe = CreateFileW((folder + name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                               FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (probe == INVALID_HANDLE_VALUE) return false;
    CloseHandle(probe);
    return true;
}

std::wstring userProgressFolder() {
    PWSTR roaming = nullptr;
    std::wstring folder;
    if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_RoamingAppData, KF_FLAG_CREATE, nullptr, &roaming)))
        folder = std::wstring(roaming) + L"\\Greenhop\\";
    CoTaskMemFree(roaming);
    if (folder.empty()) return L"";
    if (!CreateDirectoryW(folder.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
        return L"";
    DWORD attributes = GetFileAttributesW(folder.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY))
        return L"";
    return folder;
}

void setUpProgressFolder() {
    const std::wstring program = programFolderWide();
    std::wstring chosen = program;
    if (isInstalledFolder(program) || !progressWritableIn(program)) {
        // Where the user's folder cannot be had either, the settings stay beside the program
        // and the first failed write says so.
        std::wstring user = userProgressFolder();
        if (!user.empty()) chosen = user;
    }
    std::string folder;
    if (chosen != program && narrowText(chosen, folder) && folder.size() + 16 <= size_t(kMaxPath))
        setSettingsFolder(folder);
}
