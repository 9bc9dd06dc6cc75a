// Builds every panel, menu, legend and text the game shows later; adds none of them to the scene.
#include <algorithm>

#include "game/golf.h"
#include "game/pictures.h"
#include "game/settings.h"
#include "game/tables.h"
#include "text/font.h"
#include "text/menu.h"
#include "text/text.h"

namespace {
const char* fontFileFor(int32_t width, int32_t height) {
    if (height <= 160 || width <= 176) return Golf::kSmallFontFile;
    if (width < 320 && height < 320) return "f13.bin";
    return "f16.bin";
}

Ref<Vmenu> menuWith(std::initializer_list<const char*> items) {
    Ref<Vmenu> menu = make<Vmenu>();
    for (const char* item : items) menu->addItem(lit(item));
    return menu;
}

}  // namespace

void Golf::setupGame() {
    bool smallScreen = getHeight() <= 160 || getWidth() <= 176;
    setLayoutMargin(2);
    setDefaultTextColor(kTextColour);
    setStripKeyPrefix(display && display->platformName()->equals(lit("PocketPC")));

    using namespace SettingsRecord;
    if (display && display->readFile(lit(kFileName), settings)) {
        int32_t flags = getSetting(kFlagsOffset);
        if (flags & kMutedFlag) muted = 1;
        golferBaseFrame = (flags & kFemaleFlag) ? Picture::kFemaleGolfer : Picture::kMaleGolfer;
    }
    // The saved game is the progress from the start: switching the sound or the figure before
    // "Resume game" saves the record, and must not overwrite the saved hole and total.
    loadRecords();
    holeIndex = settingsHole(card);

    Ref<Vfont> font = make<Vfont>();
    font->load(lit(fontFileFor(getWidth(), getHeight())));
    setDefaultFont(font);

    setDefaultTextColor(kTextColour);
    setDefaultPanelColor(kPanelColour);
    loadingText = make<Vtext>(lit("Loading..."));

    fillMainMenu(make<Vmenu>());
    aimLegend = menuWith({"1 Club", "4 Left", "6 Right", "5 Swing", "7 Above", "9 Back"});
    mapLegend = menuWith({"1 In", "3 Out", "2 Up", "8 Down", "4 Left", "6 Right", "9 Back"});
    clubMenu = make<Vmenu>();
    for (const Ref<String>& label : clubLabels) clubMenu->addItem(label);

    roundPanels.build(kPanelColour);

    hud.build(smallScreen, kPanelColour);
    updateWind();
    meter.build();

    aboutPanel = make<Vsprite>();
    aboutPanel->addTextBelowCentred(lit("Greenhop Version 1.06"));
    // The maker lines are no wider than the first, which sets the panel's width.
    aboutPanel->addTextBelowCentred(lit("by the Greenhop team"));
    aboutPanel->addTextBelowCentred(lit("18 holes, all par 3"));
    aboutPanel->addTextBelowCentred(lit("Have a good round!"));
}
