/*
 * Runs a menu whose items are its child sprites, each carrying its key in its tag. One item is the
 * selection, shown highlighted while the others are dimmed; keys and taps move it, and the action
 * key reports its tag to the caller. The panel colour and the prefix setting are shared by all
 * menus and read when a menu is built or a text item added, so a later change leaves existing ones
 * as they are.
 */
#include "text/menu.h"

#include "scene/keys.h"

namespace {
uint32_t gDefaultPanelColor = 0x80008080;
bool gStripKeyPrefix = false;

// "1 Club" shows as "Club" where the keys are not printed on the device.
Ref<String> shownText(const Ref<String>& text) {
    if (!gStripKeyPrefix || !text) return text;
    const char* chars = text->text();
    // The empty text is tested first, as it has no second character to look at. "10 Iron" stays
    // whole, because its second character is not a space.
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

Vmenu::Vmenu() {
    fillColor = gDefaultPanelColor;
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
    // Taken from the full text before any prefix is stripped, so "1 Club" keeps the key '1' even
    // when it shows as "Club".
    int32_t key = text ? int8_t(text->text()[0]) : 0;
    return addItemWithKey(text, key);
}

void Vmenu::addItemSprite(Ref<Vsprite> sprite) {
    if (!sprite) return;
    if (selection)
        sprite->setOpacity(kDimmed);
    else
        selection = sprite;
    addBelow(sprite);
}

void Vmenu::dimSelection() {
    if (selection) selection->setOpacity(kDimmed);
}

Ref<Vsprite> Vmenu::getSelection() {
    return selection;
}

// Returns 0 when the key was used up by moving, the selected tag on action, and otherwise the key
// itself, whether or not an item matched.
int32_t Vmenu::handleKey(int32_t key, int32_t x, int32_t y) {
    const int32_t k = key & 0xFF;
    // Position (0, 0) stands for a key press without a tap. A tap selects first and then goes on
    // as an action, so one that hits no item reports the current selection.
    if (k == GameKey::kAction && (x != 0 || y != 0) && box.x0 <= x && x < box.x1) {
        Ref<Vsprite> tapped = itemAtHeight(y);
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
        if (item->tag == key) {
            select(item);
            break;
        }
    }
    return key;
}

// Goes on after a match, so among items with the same key the last one wins, whereas handleKey
// takes the first.
void Vmenu::selectByKey(int32_t key) {
    for (Ref<Vsprite> item = firstChild; item; item = item->nextSibling) {
        if (item->tag == key && item != selection) select(item);
    }
}

void Vmenu::highlightSelection() {
    if (!selection) selection = firstChild;
    if (selection) selection->setOpacity(kHighlighted);
}

void Vmenu::selectIndex(int32_t position) {
    dimSelection();
    Ref<Vsprite> item = firstChild;
    // Positions count from 0. One past the end leaves item null, and the selection stays where it
    // was.
    for (int32_t i = 0; item && i < position; ++i) item = item->nextSibling;
    if (item && position >= 0) {
        selection = item;
        highlightSelection();
    }
}

// Gives the item count when nothing is selected.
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
    // Must come before the assignment, or it would dim the new item instead of the old.
    dimSelection();
    selection = item;
    highlightSelection();
}

// The previous item, wrapping to the last; the last item when `item` is not one of ours.
Ref<Vsprite> Vmenu::itemBefore(const Ref<Vsprite>& item) {
    Ref<Vsprite> previous;
    for (Ref<Vsprite> each = firstChild; each; each = each->nextSibling) {
        // For the first item there is no previous one yet, so the loop runs on and ends with the
        // last.
        if (each == item && previous) return previous;
        previous = each;
    }
    return previous;
}

// The next item, wrapping to the first, which is also the answer for a stranger.
Ref<Vsprite> Vmenu::itemAfter(const Ref<Vsprite>& item) {
    // The parent is checked because the sibling of a sprite from elsewhere would lead out of this
    // menu.
    if (item && item->parent == this && item->nextSibling) return item->nextSibling;
    return firstChild;
}

Ref<Vsprite> Vmenu::itemAtHeight(int32_t y) {
    for (Ref<Vsprite> item = firstChild; item; item = item->nextSibling) {
        // The lower edge is outside: with a box from 10 to 20, y = 19 hits and y = 20 does not.
        if (item->box.y0 <= y && y < item->box.y1) return item;
    }
    return nullptr;
}
