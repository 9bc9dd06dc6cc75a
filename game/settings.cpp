// The settings and progress record beside the program, read and written as SettingsRecord lays
// it out.
#include "game/settings.h"

#include "game/golf.h"
#include "game/pictures.h"

int32_t Golf::getSetting(int32_t offset) {
    if (offset < 0 || offset + 1 >= settings.length()) return 0;
    return settings[offset] + (settings[offset + 1] << 8);
}

void Golf::putSetting(int32_t offset, int32_t value) {
    if (offset < 0 || offset + 1 >= settings.length()) return;
    settings[offset] = uint8_t(value & 0xFF);
    settings[offset + 1] = uint8_t((value >> 8) & 0xFF);
}

void Golf::saveSettings() {
    using namespace SettingsRecord;
    putSetting(kHoleOffset, settingsHole(card));
    putSetting(kTotalOffset, settingsTotal(card));
    putSetting(kFlagsOffset, (muted ? kMutedFlag : 0) +
                                 (golferBaseFrame == Picture::kFemaleGolfer ? kFemaleFlag : 0));
    // A failed write keeps the old file whole (the display writes a new file and renames it).
    if (display) display->writeFile(lit(kFileName), settings);
}
