// A vector file read into a polygon, as the wind arrow "arrow" is: loaded turned by a few
// angles, painted at several scales in a view and directly with clips, and queried by point.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_support.h"
#include "scene/viewport.h"
#include "vector/polygon.h"
#include "vector/swf.h"

namespace {
constexpr int32_t kWidth = 64;
constexpr int32_t kHeight = 48;

void query(Vpolyn& polygon) {
    const Fixed w = toFixed(polygon.getWidth()), h = toFixed(polygon.getHeight());
    const Fixed xs[] = {-1, 0, 0x4321, w / 2, w - 1, w, w + 0x10000, INT32_MIN, INT32_MAX};
    for (Fixed y : xs) {
        for (Fixed x : xs) {
            polygon.colorAt(x, y);
            if (x >= 0 && x < w && y >= 0 && y < h) polygon.lookupRegion(x, y);
        }
    }
    // Along a row and back, as the physics and the renderer step.
    for (Fixed x = 0; x < w; x += 0x3000) polygon.lookupRegion(x, h / 3);
    for (Fixed x = w - 1; x >= 0; x -= 0x5000) polygon.lookupRegion(x, h / 3);
}

void paint(const Ref<Vpolyn>& polygon, const IntArray& buffer) {
    Ref<Viewport> root = make<Viewport>();
    root->setSize(kWidth, kHeight);
    root->addChild(polygon);
    for (Fixed scale : {kOne, kOne / 2, 3 * kOne, 0x1234}) {
        polygon->setScale(scale)->setPositionFixed(toFixed(3) + 0x777, toFixed(-2));
        root->repaint();
    }
    polygon->paint(buffer, kWidth, kHeight, 0, 0, kWidth, kHeight);
    polygon->paint(buffer, kWidth, kHeight, 5, 5, 6, 40);
    dismantle(root);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    writeFuzzFile("arrow", data, size);
    static Ref<Vswf> reader = make<Vswf>();  // one reader for every file, as in the game
    IntArray buffer = patternBuffer(kWidth, kHeight);
    const int32_t turned = int32_t((uint32_t(size) * 2654435761u) >> 17);
    struct Load {
        int32_t width, height, edges, colours, angle;
    } loads[] = {{24, 24, 48, 2, 0},
                 {24, 24, 48, 2, 0x2000},
                 {24, 24, 48, 2, turned},
                 {100, 60, 16, 8, 0x5555}};
    for (const Load& l : loads) {
        Ref<Vpolyn> polygon = make<Vpolyn>();
        polygon->setSize(l.width, l.height);
        reader->load(polygon, lit("arrow"), l.width, l.height, l.edges, l.colours, l.angle);
        polygon->setColor(1, int32_t(0xFF102030));
        query(*polygon);
        paint(polygon, buffer);
    }
    return 0;
}
