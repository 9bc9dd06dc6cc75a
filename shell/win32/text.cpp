/*
 * Converts in two passes, the first call measuring the result and the second filling a string of
 * that size; a failed measurement leaves the result empty.
 */
#include "shell/win32/text.h"

#include <windows.h>

bool narrowText(const std::wstring& wide, std::string& narrow) {
    narrow.clear();
    if (wide.empty()) return true;
    const UINT page = GetACP();
    // UTF-8 holds every character and refuses the "default character" question.
    BOOL lossy = FALSE;
    BOOL* ask = page == CP_UTF8 ? nullptr : &lossy;
    // Given an explicit length, the count includes no terminating zero, so n is the string's exact
    // size.
    int n = WideCharToMultiByte(page, 0, wide.data(), int(wide.size()), nullptr, 0, nullptr, ask);
    // Under UTF-8 lossy stays FALSE, so only n decides there.
    if (n <= 0 || lossy) return false;
    narrow.resize(size_t(n));
    WideCharToMultiByte(page, 0, wide.data(), int(wide.size()), narrow.data(), n, nullptr, nullptr);
    return true;
}

std::wstring widenText(const std::string& narrow) {
    if (narrow.empty()) return {};
    int n = MultiByteToWideChar(CP_ACP, 0, narrow.data(), int(narrow.size()), nullptr, 0);
    if (n <= 0) return {};
    std::wstring wide(size_t(n), L'\0');
    MultiByteToWideChar(CP_ACP, 0, narrow.data(), int(narrow.size()), wide.data(), n);
    return wide;
}
