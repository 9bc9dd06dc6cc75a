// The panels of rounds and practice that the main menu and the hole start show: the question
// before a new game throws a round away, the practice screen, the hand-over between players and
// the player's name beside the HUD. Built once at setup (the hand-over at each turn); the game
// runs their loops.
#pragma once

#include <cstdint>

#include "runtime/object.h"

class Vfont;
class Vmenu;
class Vsprite;
class Vtext;

class RoundPanels {
  public:
    // The panels that stay, in the panel colour and the default font.
    void build(uint32_t panelColour);
    // The hand-over to `player` (from 0) on `holeIndex`, at least `width` wide and `height` tall.
    void buildHandOver(int32_t player, int32_t holeIndex, int32_t width, int32_t height);
    // The default font's card does not fit: the small screens' font, loaded once.
    Ref<Vfont> smallFont();

    Ref<Vsprite> questionPanel;
    Ref<Vmenu> question;  // "Keep this round" (the default), "New game"
    Ref<Vsprite> practicePanel;
    Ref<Vtext> practiceText;
    Ref<Vsprite> handOverPanel;
    Ref<Vtext> playerLabel;

  private:
    uint32_t panelColour_ = 0;
    Ref<Vfont> smallFont_;
};
