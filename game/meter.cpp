/*
 * Builds the meter as one group sprite, which place() moves as a whole while showPower() and
 * showMark() set its parts in the group's own coordinates; build() must run first, since the
 * others use the sprites it creates.
 */
#include "game/meter.h"

#include "runtime/stream.h"
#include "scene/sprite.h"
#include "text/text.h"

namespace {
constexpr int32_t kBandHeight = 25;
constexpr uint32_t kBarColour = 0xFFFF8040;
constexpr uint32_t kMarkColour = 0xFFFFFFFF;
constexpr int32_t kMarkOverhang = 3;  // pixels the mark reaches beyond the column on each side
constexpr int32_t kMarkThickness = 2;

Ref<Vsprite> band(int32_t y, uint32_t colour) {
    Ref<Vsprite> sprite = make<Vsprite>();
    sprite->setSize(PowerMeter::kWidth, kBandHeight)->setPosition(0, y)->setFillColor(colour);
    return sprite;
}
}  // namespace

PowerMeter::PowerMeter() = default;
PowerMeter::~PowerMeter() = default;

void PowerMeter::build() {
    panel = make<Vsprite>();
    bar = make<Vsprite>();
    panel->addChild(bar);
    // Four bands of 25 rows fill the column's height of 100.
    panel->addChild(band(0, 0x80E0E0E0));
    panel->addChild(band(25, 0x80A0A0A0));
    panel->addChild(band(50, 0x80606060));
    panel->addChild(band(75, 0x80202020));
    mark = make<Vsprite>();
    mark->setSize(kWidth + 2 * kMarkOverhang, kMarkThickness)->setFillColor(kMarkColour);
    panel->appendChild(mark);
    percent = make<Vtext>(lit("0%"));
    panel->appendChild(percent);
}

void PowerMeter::place(int32_t viewWidth, int32_t viewHeight) {
    panel->setPosition((viewWidth >> 2) + (viewWidth >> 1) - kWidth / 2, viewHeight - kHeight - 8);
}

void PowerMeter::showPower(int32_t power) {
    // The shift drops the fraction, so 40.9 percent shows as 40; at one row per percent the bar is
    // 40 tall from row 60, which keeps its foot at row 100.
    int32_t p = power >> 16;
    bar->setSize(kWidth, p)->setPosition(0, kHeight - p)->setFillColor(kBarColour);
    Ref<StringBuffer> text = make<StringBuffer>();
    text->append(p)->appendChar('%');
    // The text is set before it is measured, because the position below depends on its new width.
    percent->setText(text->toString());
    // Centred over the column, one pixel above it.
    percent->setPosition((kWidth - percent->getWidth()) >> 1, -percent->getHeight() - 1);
}

void PowerMeter::showMark(int32_t power) {
    // At 40 percent the mark covers rows 59 and 60, one on each side of the bar's top edge.
    int32_t p = power >> 16;
    // Centred on the top of the bar at that power.
    mark->setPosition(-kMarkOverhang, kHeight - p - kMarkThickness / 2);
}
