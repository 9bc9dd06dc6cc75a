/*
 * Encodes a frame of pixel words as a PNG in memory, then stores it as a new file in the user's
 * Pictures folder, or in the caller's fallback folder when Windows names none. Encoding comes
 * first, so a failed encode creates no file. The name is built from the local time, and a name
 * already in use leads to the next numbered try instead of an overwrite. The result is the path
 * written, or an empty string on failure.
 */
#include "shell/win32/screenshot.h"

#include <windows.h>
// Only after windows.h:
#include <knownfolders.h>
#include <shlobj.h>
#include <wincodec.h>

#include <vector>

#include "images/com_ref.h"
#include "shell/screenshot.h"

namespace {
// The picture as a PNG file's bytes, encoded by the Windows Imaging Component.
bool encodePng(const uint32_t* pixels, int32_t width, int32_t height, std::vector<uint8_t>& png) {
    // Three bytes a pixel, blue first, rows padded to four bytes: what every PNG encoder takes.
    const UINT stride = (UINT(width) * 3 + 3) & ~3u;
    // A width of 5 gives (15 + 3) & ~3 = 16 bytes a row; the vector starts zeroed, so the padding
    // byte is 0.
    std::vector<BYTE> rows(size_t(stride) * UINT(height));
    for (int32_t y = 0; y < height; ++y) {
        BYTE* out = rows.data() + size_t(y) * stride;
        for (int32_t x = 0; x < width; ++x) {
            uint32_t c = pixels[size_t(y) * size_t(width) + size_t(x)];
            // Red sits in bits 16 to 23, so 0x00112233 is stored as 33 22 11; the top byte is
            // dropped.
            out[3 * x] = BYTE(c);
            out[3 * x + 1] = BYTE(c >> 8);
            out[3 * x + 2] = BYTE(c >> 16);
        }
    }
    // S_FALSE (COM already initialised on this thread) counts as success and needs its own
    // CoUninitialize; a failure such as RPC_E_CHANGED_MODE must not be balanced by one.
    HRESULT started = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    bool ok = false;
    {
        // The inner block destroys these references before CoUninitialize runs.
        Com<IWICImagingFactory> factory;
        Com<IStream> stream;
        Com<IWICBitmapEncoder> encoder;
        Com<IWICBitmapFrameEncode> frame;
        Com<IPropertyBag2> options;
        // SetPixelFormat writes back the format the encoder settled on, hence the comparison
        // before BGR rows are handed over.
        WICPixelFormatGUID format = GUID_WICPixelFormat24bppBGR;
        ok = SUCCEEDED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                        IID_PPV_ARGS(factory.out()))) &&
             SUCCEEDED(CreateStreamOnHGlobal(nullptr, TRUE, stream.out())) &&
             SUCCEEDED(factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, encoder.out())) &&
             SUCCEEDED(encoder->Initialize(stream.p, WICBitmapEncoderNoCache)) &&
             SUCCEEDED(encoder->CreateNewFrame(frame.out(), options.out())) &&
             SUCCEEDED(frame->Initialize(options.p)) &&
             SUCCEEDED(frame->SetSize(UINT(width), UINT(height))) &&
             SUCCEEDED(frame->SetPixelFormat(&format)) &&
             IsEqualGUID(format, GUID_WICPixelFormat24bppBGR) &&
             SUCCEEDED(frame->WritePixels(UINT(height), stride, UINT(rows.size()), rows.data())) &&
             SUCCEEDED(frame->Commit()) && SUCCEEDED(encoder->Commit());
        HGLOBAL memory = nullptr;
        STATSTG info{};
        ok = ok && SUCCEEDED(GetHGlobalFromStream(stream.p, &memory)) &&
             SUCCEEDED(stream->Stat(&info, STATFLAG_NONAME));
        if (ok) {
            const BYTE* bytes = static_cast<const BYTE*>(GlobalLock(memory));
            ok = bytes != nullptr;
            // cbSize is the stream's length; the memory block behind it can be larger.
            if (ok) png.assign(bytes, bytes + info.cbSize.QuadPart);
            GlobalUnlock(memory);
        }
    }
    if (SUCCEEDED(started)) CoUninitialize();
    return ok && !png.empty();
}

std::wstring picturesFolder() {
    PWSTR known = nullptr;
    std::wstring folder;
    if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_Pictures, 0, nullptr, &known)) && known[0])
        folder = std::wstring(known) + L"\\";
    // Needed after a failed call too; null is accepted.
    CoTaskMemFree(known);
    return folder;
}

// Writes `bytes` as a new file at `path`; false, with nothing left behind, when it cannot.
// CREATE_NEW refuses any name that exists, a link's name included, so a link is never followed.
bool writeNewFile(const std::wstring& path, const std::vector<uint8_t>& bytes, bool& taken) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    // Tells a name collision, worth another name, from every other failure.
    taken = file == INVALID_HANDLE_VALUE &&
            (GetLastError() == ERROR_FILE_EXISTS || GetLastError() == ERROR_ALREADY_EXISTS);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    bool ok = WriteFile(file, bytes.data(), DWORD(bytes.size()), &written, nullptr) &&
              written == bytes.size();
    // CloseHandle stands first so that it runs even after a failed write; the file was opened
    // without sharing, so it must be closed before it can be deleted.
    ok = CloseHandle(file) && ok;
    if (!ok) DeleteFileW(path.c_str());
    return ok;
}
}  // namespace

std::wstring saveScreenshot(const uint32_t* pixels, int32_t width, int32_t height,
                            const std::wstring& fallbackFolder) {
    std::vector<uint8_t> png;
    if (width <= 0 || height <= 0 || !encodePng(pixels, width, height, png)) return L"";
    std::wstring folder = picturesFolder();
    if (folder.empty()) folder = fallbackFolder;
    SYSTEMTIME now{};
    GetLocalTime(&now);
    std::tm local{};
    // std::tm counts years from 1900 and months from 0: March 2024 becomes 124 and 2.
    local.tm_year = now.wYear - 1900;
    local.tm_mon = now.wMonth - 1;
    local.tm_mday = now.wDay;
    local.tm_hour = now.wHour;
    local.tm_min = now.wMinute;
    local.tm_sec = now.wSecond;
    const std::string first = screenshotName(local);
    for (int32_t n = 1; n <= kLastPictureNumber; ++n) {
        std::string name = pictureTry(first, n);
        std::wstring path = folder + std::wstring(name.begin(), name.end());
        bool taken = false;
        if (writeNewFile(path, png, taken)) return path;
        if (!taken) break;
    }
    return L"";
}
