// The power meter: a 24 x 100 column shading from light grey at the top to near black, with the
// bar that rises from its foot during the swing, a mark at the power the pin needs and the
// power reached in percent above it.
#pragma once

#include <cstdint>

#include "runtime/object.h"

class Vsprite;
class Vtext;

class PowerMeter {
  public:
    static constexpr int32_t kWidth = 24;
    static constexpr int32_t kHeight = 100;

    PowerMeter();
    ~PowerMeter();

    // Builds the column (setup, once), in the default font.
    void build();
    // Where the meter stands in a view of that size: its foot 8 pixels above the bottom, a
    // quarter of the width in from the right edge.
    void place(int32_t viewWidth, int32_t viewHeight);
    // The bar at `power` (16.16 percent) and its percent above the column.
    void showPower(int32_t power);
    // The mark across the column at `power` (16.16 percent).
    void showMark(int32_t power);

    // The meter's group sprite (no size of its own: its percent line lies above the column).
    Ref<Vsprite> panel;
    Ref<Vsprite> bar;
    Ref<Vsprite> mark;
    Ref<Vtext> percent;
};
