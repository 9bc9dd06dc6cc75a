/*
 * Keeps a menu as a sprite's list of children plus one selection reference, and turns keys and
 * taps into changes of that selection. Added items pass through addItemSprite, which either stacks
 * them or, when rows have a set height, has layOut place them again. Key, tap and arrow handling
 * end in select, which dims the old item before it lights the new one. The module-wide colour and
 * row height are copied when a menu is constructed, while prefix stripping is looked up as each
 * text item is added.
 */
#include "text/menu.h"

#include <algorithm>

#include "scene/keys.h"

namespace {
uint32_t gDefaultPanelColor = 0x80008080;
bool gStripKeyPrefix = false;
int32_t gMenuRowHeight = 0;

// "1 Club" shows as "Club" where the keys are not printed on the device.
Ref<String> shownText(const Ref<String>& text) {
    if (!gStripKeyPrefix || !text) return text;
    const char* chars = text->text();
    // The end test comes first so that an empty text is not read past its terminator.
    if (chars[0] == 0 || chars[1] != ' ') return text;
    return text->substring(2);
}
}  // namespace

uint32_t defaultPanelColor() {
    return gDefaultPanelColor;
}
void setDefaultPanelColor(uint32_t colour) {
    gDefaultPanelColor = colour;
}

bool stripKeyPrefix() {
    return gStripKeyPrefix;
}
void setStripKeyPrefix(bool strip) {
    gStripKeyPrefix = strip;
}

int32_t menuRowHeight() {
    return gMenuRowHeight;
}
void setMenuRowHeight(int32_t height) {
    gMenuRowHeight = std::max(height, int32_t(0));
}

Vmenu::Vmenu() {
    fillColor = gDefaultPanelColor;
    rowHeight = gMenuRowHeight;
}

Vmenu::~Vmenu() {
    selection = nullptr;
}

Ref<Vtext> Vmenu::addItemWithKey(Ref<String> text, int32_t key) {
    Ref<Vtext> item = make<Vtext>(shownText(text));
    item->setTag(key);
    addItemSprite(item);
    return item;
}

Ref<Vtext> Vmenu::addItem(Ref<String> text) {
    int32_t key = text ? int8_t(text->text()[0]) : 0;
    // The key comes from the unshortened text, so it survives prefix stripping. The signed cast
    // turns byte 0xE9 into -23; a null text gets key 0.
    return addItemWithKey(text, key);
}

void Vmenu::addItemSprite(Ref<Vsprite> sprite) {
    if (!sprite) return;
    // The first item keeps the opacity it came with.
    if (selection)
        sprite->setOpacity(kDimmed);
    else
        selection = sprite;
    if (rowHeight == 0) {
        addBelow(sprite);
        return;
    }
    appendChild(sprite);
    layOut(itemCount());
}

void Vmenu::dimSelection() {
    if (selection) selection->setOpacity(kDimmed);
}

Ref<Vsprite> Vmenu::getSelection() {
    return selection;
}

int32_t Vmenu::handleKey(int32_t key, int32_t x, int32_t y) {
    const int32_t k = key & 0xFF;
    // A tap moves the selection before the switch, so the action case below answers with the
    // tapped item's key. A tap that hits no item leaves the selection as it was, and its key is
    // still answered.
    if (k == GameKey::kAction && (x != 0 || y != 0) && box.x0 <= x && x < box.x1) {
        Ref<Vsprite> tapped = itemAt(x, y);
        if (tapped) select(tapped);
    }
    switch (k) {
        case GameKey::kUp:
            select(itemBefore(selection));
            return 0;
        case GameKey::kDown:
            select(itemAfter(selection));
            return 0;
        case GameKey::kAction:
        case GameKey::kLineFeed:
            return selection ? int8_t(selection->tag) : 0;
        case GameKey::kNone:
            return 0;
        default:
            break;
    }
    for (Ref<Vsprite> item = firstChild; item; item = item->nextSibling) {
        // Compares the whole key, not the masked k, and stops at the first match, unlike
        // selectByKey.
        if (item->tag == key) {
            select(item);
            break;
        }
    }
    return key;
}

void Vmenu::selectByKey(int32_t key) {
    for (Ref<Vsprite> item = firstChild; item; item = item->nextSibling) {
        if (item->tag == key && item != selection) select(item);
    }
}

void Vmenu::highlightSelection() {
    if (!selection) selection = firstChild;
    if (selection) selection->setOpacity(kHighlighted);
}

// Past the end or below zero, the old selection is dimmed but still held, so the action key goes
// on answering with it.
void Vmenu::selectIndex(int32_t position) {
    dimSelection();
    Ref<Vsprite> item = firstChild;
    for (int32_t i = 0; item && i < position; ++i) item = item->nextSibling;
    if (item && position >= 0) {
        selection = item;
        highlightSelection();
    }
}

int32_t Vmenu::getSelectedIndex() {
    int32_t index = 0;
    for (Ref<Vsprite> item = firstChild; item && item != selection; item = item->nextSibling)
        ++index;
    return index;
}

int32_t Vmenu::itemCount() {
    int32_t count = 0;
    for (Ref<Vsprite> item = firstChild; item; item = item->nextSibling) ++count;
    return count;
}

// Dims the old selection and highlights the new one (the first item when there is none).
void Vmenu::select(const Ref<Vsprite>& item) {
    dimSelection();
    selection = item;
    highlightSelection();
}

// The previous item, wrapping to the last; the last item when `item` is not one of ours.
Ref<Vsprite> Vmenu::itemBefore(const Ref<Vsprite>& item) {
    Ref<Vsprite> previous;
    for (Ref<Vsprite> each = firstChild; each; each = each->nextSibling) {
        // For the first item previous is still null, so the walk runs on and returns the last:
        // with A, B, C, the item before A is C.
        if (each == item && previous) return previous;
        previous = each;
    }
    return previous;
}

// The next item, wrapping to the first, which is also the answer for a stranger.
Ref<Vsprite> Vmenu::itemAfter(const Ref<Vsprite>& item) {
    // The parent test keeps a sprite of another parent from leading the selection into that
    // parent's children.
    if (item && item->parent == this && item->nextSibling) return item->nextSibling;
    return firstChild;
}

// The item whose row holds the point: in its column, the rightmost one starting at or left of x.
Ref<Vsprite> Vmenu::itemAt(int32_t x, int32_t y) {
    Ref<Vsprite> found;
    const int32_t margin = layoutMargin();
    for (Ref<Vsprite> item = firstChild; item; item = item->nextSibling) {
        // Undoes the centring of layOut: in a 40 pixel row an item 17 high sits 11 down, so the
        // row starts at box.y0 - 11.
        int32_t top = item->box.y0 - ((rowOf(item) - item->getHeight()) >> 1);
        if (y < top || y >= top + rowOf(item) || x < item->box.x0 - margin) continue;
        if (!found || item->box.x0 > found->box.x0) found = item;
    }
    return found;
}

int32_t Vmenu::rowOf(const Ref<Vsprite>& item) const {
    return std::max(rowHeight, item->getHeight());
}

// With margin 2, five items 30 wide and three rows per column, the columns start at 2 and 2 + 30 +
// 6 = 38, and the menu is 70 wide.
void Vmenu::layOut(int32_t rowsPerColumn) {
    const int32_t margin = layoutMargin();
    int32_t x = margin, y = 0, columnWidth = 0, inColumn = 0, tallest = 0;
    for (Ref<Vsprite> item = firstChild; item; item = item->nextSibling) {
        if (inColumn == rowsPerColumn) {
            x += columnWidth + 3 * margin;  // a gap that tells the columns apart
            y = columnWidth = inColumn = 0;
        }
        int32_t row = rowOf(item);
        item->setPosition(x, y + ((row - item->getHeight()) >> 1));
        y += row;
        tallest = std::max(tallest, y);
        columnWidth = std::max(columnWidth, item->getWidth());
        ++inColumn;
    }
    setSize(x + columnWidth + margin, tallest);
}

void Vmenu::fitHeight(int32_t maxHeight) {
    // Starting row at 1 keeps the division below valid when every item has zero height. With
    // maxHeight 100 and a tallest row of 30, seven items split 3, 3, 1.
    int32_t count = itemCount(), row = 1;
    if (count == 0) return;
    for (Ref<Vsprite> item = firstChild; item; item = item->nextSibling)
        row = std::max(row, rowOf(item));
    int32_t rows = maxHeight / row;
    if (rows >= count || rows < 2) rows = count;
    // One column as the items were added: left as it is (its width is the widest item's ever).
    if (rows == count && !inColumns) return;
    layOut(rows);
    // Remembered so that a later call with more room lays the items back into one column instead
    // of returning early.
    inColumns = rows < count;
}
