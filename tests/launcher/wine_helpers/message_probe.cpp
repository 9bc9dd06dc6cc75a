// Finds the launcher's message box on the desktop, prints what it shows (caption, text, whether
// it has an icon, which buttons it has) and presses OK, so that the real message box
// can be checked in an unattended run. Exits with 1 when no box appears within the time given in
// milliseconds as its argument (default 30000).
#include <windows.h>

#include <cstdio>
#include <cstdlib>

namespace {

constexpr char kCaption[] = "Installation";
constexpr int kTextControl = 0xFFFF;

// The box once it is on the desktop: it is shown only after its text, icon and buttons are set.
HWND findBox(int timeoutMs) {
    for (int waited = 0; waited < timeoutMs; waited += 100) {
        HWND box = FindWindowA("#32770", kCaption);
        if (box && IsWindowVisible(box)) return box;
        Sleep(100);
    }
    return nullptr;
}

// Whether the box shows an icon. Which one cannot be told from outside the launcher's process
// (icon handles are its own), so the flags are checked through the launcher's message file.
bool showsIcon(HWND box) {
    for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        char kind[16] = {};
        GetClassNameA(child, kind, sizeof kind);
        LONG style = GetWindowLongA(child, GWL_STYLE);
        if (lstrcmpiA(kind, "Static") == 0 && (style & SS_TYPEMASK) == SS_ICON &&
            IsWindowVisible(child) && SendMessageA(child, STM_GETICON, 0, 0) != 0) {
            return true;
        }
    }
    return false;
}

bool hasButton(HWND box, int id) {
    HWND button = GetDlgItem(box, id);
    return button != nullptr && IsWindowVisible(button);
}

}  // namespace

int main(int argc, char** argv) {
    HWND box = findBox(argc > 1 ? std::atoi(argv[1]) : 30000);
    if (box == nullptr) {
        std::printf("no message box\n");
        return 1;
    }
    char caption[256] = {};
    GetWindowTextA(box, caption, sizeof caption);
    char text[1024] = {};
    GetDlgItemTextA(box, kTextControl, text, sizeof text);
    std::printf("%s\n%s\n", caption, text);
    std::printf("icon: %s\n", showsIcon(box) ? "yes" : "no");
    std::printf("buttons:%s%s%s%s\n", hasButton(box, IDOK) ? " OK" : "",
                hasButton(box, IDCANCEL) ? " Cancel" : "", hasButton(box, IDYES) ? " Yes" : "",
                hasButton(box, IDNO) ? " No" : "");
    std::fflush(stdout);
    PostMessageA(box, WM_COMMAND, IDOK, 0);
    return 0;
}
