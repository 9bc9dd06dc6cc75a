// The help text "help.txt": loaded into a text sprite wrapped to the help panel's width for
// several screen sizes, shown centred at the top of a view and paged down and up again as the
// help screen does.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_support.h"
#include "scene/viewport.h"
#include "text/font.h"
#include "text/text.h"

namespace {
// Pages shown from the top before jumping to the last one.
constexpr int32_t kPagesShown = 6;

void showHelp(int32_t screenWidth, int32_t screenHeight) {
    Ref<Viewport> screen = make<Viewport>();
    screen->setSize(screenWidth, screenHeight);
    Ref<Vtext> help = make<Vtext>(lit(""));
    help->setFillColor(0x80008080);
    int32_t w = std::min(screenWidth, int32_t(232));
    help->setSize(w, 0);
    help->loadText(lit("help.txt"));
    screen->addCentred(help);
    Fixed x = Fixed(uint32_t(screenWidth - w) << 14);
    int64_t y = 0;
    help->setPositionFixed(x, 0);
    screen->repaint();

    int32_t cell = std::max(defaultFont()->getCellHeight(), int32_t(1));
    int32_t page = (screenHeight / cell - 1) * cell;
    if (page <= 0) {
        dismantle(screen);
        return;
    }
    int32_t height = help->getHeight();
    for (int32_t i = 0; i < kPagesShown && height + y > screenHeight; ++i) {
        y -= page;
        help->setPositionFixed(x, Fixed(y << 15));
        screen->repaint();
    }
    int64_t last = -((int64_t(height) - screenHeight + page - 1) / page) * page;
    if (last < y && (last << 15) >= INT32_MIN) {
        help->setPositionFixed(x, Fixed(last << 15));
        screen->repaint();
        help->setPositionFixed(x, Fixed((last + page) << 15));
        screen->repaint();
    }
    help->setPositionFixed(x, 0);
    screen->repaint();
    screen->wipeDown();
    dismantle(screen);
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    useInstantClock();
    writeFuzzFile("font.bin", fontFile(32, 126, 5, 9));
    Ref<Vfont> font = make<Vfont>();
    font->load(lit("font.bin"));
    setDefaultFont(font);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    writeFuzzFile("help.txt", data, size);
    const int32_t screens[][2] = {{240, 320}, {176, 208}, {320, 240}, {12, 30}};
    for (const auto& s : screens) showHelp(s[0], s[1]);
    return 0;
}
