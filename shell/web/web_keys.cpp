/*
 * Translates key names by exact, case-sensitive comparison against one small table, searched by
 * name in one direction and by code in the other. Digits bypass the table because their
 * virtual-key codes equal their ASCII codes.
 */
#include "shell/web/web_keys.h"

#include <cstring>

#include "shell/input.h"

namespace {
struct KeyRow {
    const char* name;
    int32_t virtualKey;
};

// Named keys; the digits (main row and keypad alike: both report "0" ... "9") follow below.
constexpr KeyRow kNamedKeys[] = {
    {"ArrowLeft", vk::kLeft},
    {"ArrowRight", vk::kRight},
    {"ArrowUp", vk::kUp},
    {"ArrowDown", vk::kDown},
    {"Enter", vk::kReturn},
    {"F1", vk::kF1},
    {"F2", vk::kF2},
    {"Escape", vk::kEscape},
    // Older browsers' names for the same keys.
    {"Left", vk::kLeft},
    {"Right", vk::kRight},
    {"Up", vk::kUp},
    {"Down", vk::kDown},
    {"Esc", vk::kEscape},
};
}  // namespace

int32_t virtualKeyForDomKey(const char* key) {
    if (!key) return 0;
    for (const KeyRow& row : kNamedKeys) {
        if (std::strcmp(key, row.name) == 0) return row.virtualKey;
    }
    // The test of key[1] admits single characters only: "7" gives 55.
    if (key[0] >= '0' && key[0] <= '9' && key[1] == 0) return key[0];
    return 0;
}

const char* domKeyForVirtualKey(int32_t virtualKey) {
    // vk::kLeft stands in two rows; the scan stops at "ArrowLeft", so the older names must stay
    // below.
    for (const KeyRow& row : kNamedKeys) {
        if (row.virtualKey == virtualKey) return row.name;
    }
    static const char* const kDigits[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
    return virtualKey >= '0' && virtualKey <= '9' ? kDigits[virtualKey - '0'] : nullptr;
}

int32_t characterForDomKey(const char* key) {
    if (!key || key[0] == 0 || key[1] != 0) return 0;
    unsigned char c = static_cast<unsigned char>(key[0]);
    return c >= 32 && c < 127 ? c : 0;
}

// Both cases count, as Shift or Caps Lock changes the letter; webKeyDown tests Ctrl before
// calling.
bool isAcceleratorKey(const char* key) {
    return key && key[0] && key[1] == 0 &&
           (key[0] == 'a' || key[0] == 'A' || key[0] == 'q' || key[0] == 'Q');
}
