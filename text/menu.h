// The list widget of the game: a sprite whose children are its items, stacked one below the
// other, one of them selected (drawn at full opacity, the others at half).
//
// Every item carries a key code in its tag. handleKey moves the selection on up (3), down (4),
// a stylus tap (5 with the tap point) or an item's own key, and answers the action key (5) or
// line feed (10) with the selected item's key, which the game treats as the command. Up and
// down are consumed (answer 0); keys no item has pass through unchanged.
#pragma once

#include <cstdint>

#include "runtime/string.h"
#include "scene/sprite.h"
#include "text/text.h"

// Fill colour of every new menu; the game's setup sets 0x80008080 before building its menus.
uint32_t defaultPanelColor();
void setDefaultPanelColor(uint32_t colour);

// When set (on a Pocket PC), an item text whose second character is a space is shown without
// its first two characters: "1 Club" reads "Club" but still answers to '1'.
bool stripKeyPrefix();
void setStripKeyPrefix(bool strip);

// Height of every row of a menu built from now on, in pixels; an item lower than that is
// centred in its row, and a tap anywhere in the row picks it. 0 (the default): rows as tall as
// their items. The shell sets it for a touch screen, so rows are a finger tall.
int32_t menuRowHeight();
void setMenuRowHeight(int32_t height);

class Vmenu : public Vsprite {
  public:
    static constexpr Fixed kDimmed = 0x4000;
    static constexpr Fixed kHighlighted = 0x8000;

    // Filled with the default panel colour, no items and no selection.
    Vmenu();
    ~Vmenu() override;

    // A text item in the default text colour answering to `key`, added below the others.
    virtual Ref<Vtext> addItemWithKey(Ref<String> text, int32_t key);
    // addItemWithKey with the text's first character (a signed byte) as the key.
    virtual Ref<Vtext> addItem(Ref<String> text);
    // Adds any sprite as an item; the first one becomes the selection, later ones are dimmed.
    virtual void addItemSprite(Ref<Vsprite> sprite);
    virtual void dimSelection();
    virtual Ref<Vsprite> getSelection();
    // Answers a game key; (x, y) is the stylus point for a tap, (0, 0) for none.
    virtual int32_t handleKey(int32_t key, int32_t x, int32_t y);
    // Selects the item carrying the key (the last one when several do).
    virtual void selectByKey(int32_t key);
    // Shows the selection at full opacity (taking the first item when there is none).
    virtual void highlightSelection();
    // Selects the item at that position (0 = first); past the end everything stays dimmed.
    virtual void selectIndex(int32_t position);
    // Items before the selection; the item count when there is none.
    virtual int32_t getSelectedIndex();

    int32_t itemCount();
    // Lays the items out again in as many columns as it takes to keep the menu within
    // `maxHeight` (one column when it fits or when not even two rows would), left to right,
    // each column as wide as its widest item.
    void fitHeight(int32_t maxHeight);

    Ref<Vsprite> selection;
    int32_t rowHeight = 0;   // from menuRowHeight at construction
    bool inColumns = false;  // fitHeight laid the items out in more than one column

  private:
    void select(const Ref<Vsprite>& item);
    Ref<Vsprite> itemBefore(const Ref<Vsprite>& item);
    Ref<Vsprite> itemAfter(const Ref<Vsprite>& item);
    Ref<Vsprite> itemAt(int32_t x, int32_t y);
    int32_t rowOf(const Ref<Vsprite>& item) const;
    void layOut(int32_t rowsPerColumn);
};
