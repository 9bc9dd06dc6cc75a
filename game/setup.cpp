// Builds every panel, menu, legend and text the game shows later; adds none of them to the scene.
#include <algorithm>

#include "game/golf.h"
#include "game/pictures.h"
#include "game/settings.h"
#include "game/tables.h"
#include "text/font.h"
#include "text/menu.h"
#include "text/text.h"
#include "vector/polygon.h"
#include "vector/swf.h"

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

Ref<Vtext> asText(const Ref<Vsprite>& sprite) {
    return staticRef<Vtext>(sprite);
}

Ref<Vsprite> band(int32_t y, uint32_t colour) {
    Ref<Vsprite> sprite = make<Vsprite>();
    sprite->setSize(24, 25)->setPosition(0, y)->setFillColor(colour);
    return sprite;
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

    hudPanel = make<Vsprite>();
    hudPanel->setPosition(2, 2)->setFillColor(kPanelColour);
    holeLabel = asText(hudPanel->addFieldBelow(lit("Hole "), 2));
    distanceLabel = asText(hudPanel->addFieldBelow(lit("Yards "), 3));
    clubLabel = asText(hudPanel->addTextBelow(lit("PT-100")));
    windLabel = asText(hudPanel->addFieldBelow(lit("Wind "), 2));

    windArrow = make<Vpolyn>();
    windArrow->spare = 0x4000;
    arrowReader = make<Vswf>();
    windArrow->setSize(24, 24);
    Fixed arrowX = windLabel->getX() + toFixed(windLabel->getWidth() - 10);
    Fixed arrowY = windLabel->getY() - toFixed(smallScreen ? 8 : 6);
    windArrow->setPositionFixed(arrowX, arrowY);
    hudPanel->appendChild(windArrow);
    updateWind();

    meterPanel = make<Vsprite>();
    meterBar = make<Vsprite>();
    meterPanel->addChild(meterBar);
    meterPanel->addChild(band(0, 0x80E0E0E0));
    meterPanel->addChild(band(25, 0x80A0A0A0));
    meterPanel->addChild(band(50, 0x80606060));
    meterPanel->addChild(band(75, 0x80202020));

    aboutPanel = make<Vsprite>();
    aboutPanel->addTextBelowCentred(lit("Greenhop Version 1.06"));
    // The maker lines are no wider than the first, which sets the panel's width.
    aboutPanel->addTextBelowCentred(lit("by the Greenhop team"));
    aboutPanel->addTextBelowCentred(lit("18 holes, all par 3"));
    aboutPanel->addTextBelowCentred(lit("Have a good round!"));
}
