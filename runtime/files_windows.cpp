// Opening data files and writing whole files on Windows. Paths are the game's 8-bit paths in the
// process's code page, as the C library reads them.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <string>

#include "runtime/stream.h"

namespace {
std::wstring widePath(const char* path) {
    int n = MultiByteToWideChar(CP_ACP, 0, path, -1, nullptr, 0);
    if (n <= 1) return {};
    std::wstring wide(size_t(n), L'\0');
    MultiByteToWideChar(CP_ACP, 0, path, -1, wide.data(), n);
    wide.resize(size_t(n - 1));
    return wide;
}

// Writes all of `size` bytes to `file`.
bool writeAll(HANDLE file, const uint8_t* bytes, size_t size) {
    while (size > 0) {
        DWORD piece = size > 0x40000000 ? 0x40000000 : DWORD(size), written = 0;
        if (!WriteFile(file, bytes, piece, &written, nullptr) || written == 0) return false;
        bytes += written;
        size -= written;
    }
    return true;
}

// A new file of a unique name beside `path`, created exclusively (so nothing planted under the
// name is opened), or INVALID_HANDLE_VALUE. The name is kept short, inside the path limit.
HANDLE createTemporaryBeside(const std::wstring& path, std::wstring& name) {
    size_t cut = path.find_last_of(L"\\/");
    std::wstring folder = cut == std::wstring::npos ? std::wstring() : path.substr(0, cut + 1);
    static LONG counter = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        wchar_t unique[32];
        unsigned mix = unsigned(GetCurrentProcessId()) * 2654435761u ^
                       unsigned(InterlockedIncrement(&counter)) * 40503u ^ GetTickCount();
        swprintf(unique, 32, L"~ghp%08x.tmp", mix);
        name = folder + unique;
        HANDLE file = CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS) return file;
    }
    return INVALID_HANDLE_VALUE;
}
}  // namespace

Ref<InputStream> InputStream::openPath(const char* path, int32_t limit, Links links) {
    if (!path) return nullptr;
    std::wstring wide = widePath(path);
    if (wide.empty()) return nullptr;
    // With kRefuse a link is opened as itself, so that it can be recognised and left alone.
    DWORD flags =
        FILE_ATTRIBUTE_NORMAL | (links == Links::kRefuse ? FILE_FLAG_OPEN_REPARSE_POINT : 0);
    HANDLE handle = CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, OPEN_EXISTING, flags, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return nullptr;
    BY_HANDLE_FILE_INFORMATION info{};
    bool known = GetFileInformationByHandle(handle, &info) != 0;
    if (known && links == Links::kRefuse &&
        (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
        CloseHandle(handle);
        return nullptr;
    }
    Ref<InputStream> stream(new InputStream());
    uint64_t size = uint64_t(info.nFileSizeHigh) << 32 | info.nFileSizeLow;
    if (!known || GetFileType(handle) != FILE_TYPE_DISK ||
        (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || size > uint64_t(limit)) {
        CloseHandle(handle);
        stream->refused_ = true;
        return stream;
    }
    int fd = _open_osfhandle(intptr_t(handle), _O_RDONLY | _O_BINARY);
    if (fd < 0) {
        CloseHandle(handle);
        return nullptr;
    }
    FILE* file = _fdopen(fd, "rb");
    if (!file) {
        _close(fd);
        return nullptr;
    }
    stream->file_ = file;
    stream->left_ = limit;
    return stream;
}

int32_t writeWholePath(const char* path, const ByteArray& bytes) {
    if (!path || !*path) return 0;
    std::wstring wide = widePath(path);
    if (wide.empty()) return 0;
    std::wstring temporary;
    HANDLE file = createTemporaryBeside(wide, temporary);
    if (file == INVALID_HANDLE_VALUE) return 0;
    bool ok = writeAll(file, bytes.data(), size_t(bytes.length()));
    ok = FlushFileBuffers(file) && ok;
    ok = CloseHandle(file) && ok;
    // One step that replaces the old file (or a link in its place, never the link's target) and
    // returns only once the move is on the disk.
    if (!ok || !MoveFileExW(temporary.c_str(), wide.c_str(),
                            MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        DeleteFileW(temporary.c_str());
        return 0;
    }
    return 1;
}

NewFile writeNewPath(const char* path, const uint8_t* bytes, size_t size) {
    if (!path || !*path) return NewFile::kFailed;
    std::wstring wide = widePath(path);
    if (wide.empty()) return NewFile::kFailed;
    // CREATE_NEW fails on any name that exists, a link included.
    HANDLE file = CreateFileW(wide.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        DWORD error = GetLastError();
        return error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS ? NewFile::kTaken
                                                                           : NewFile::kFailed;
    }
    bool ok = writeAll(file, bytes, size);
    ok = CloseHandle(file) && ok;
    if (ok) return NewFile::kWritten;
    DeleteFileW(wide.c_str());
    return NewFile::kFailed;
}
