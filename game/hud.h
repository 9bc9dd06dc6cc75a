// The HUD: the panel at the top left with the hole and the round against par, the shot about to
// be played, the distance to the pin, the club, the wind and its arrow; and beneath the panel,
// once a shot has come to rest, how far it went. One group sprite holds both, so the HUD is
// shown, hidden and moved as a whole; where its parts lie inside it is decided in layout().
#pragma once

#include <cstdint>

#include "runtime/fixed.h"
#include "runtime/object.h"
#include "runtime/string.h"

class Vpolyn;
class Vsprite;
class Vswf;
class Vtext;

class Hud {
  public:
    Hud();
    ~Hud();

    // Builds the panel in the default font (setup, once). A small screen raises the wind arrow
    // two pixels more beside its line.
    void build(bool smallScreen, uint32_t panelColour);

    // The texts of the panel.
    void showHole(int32_t hole, int32_t strokesOverPar);
    void showShot(int32_t shot);
    void showDistance(Fixed distance, bool putter);
    void showClub(Ref<String> name);
    void showWind(int32_t strength);
    // Turns the arrow to `angle` (0x8000 a turn, in 32 steps); redraws it only when it moves.
    void turnArrow(int32_t angle);
    // The line beneath the panel; a null text takes it away.
    void showResult(Ref<String> text);

    // Places the panel's parts inside the group: the score at the right of the hole line, the
    // wind arrow beside the wind line, the result line beneath the panel.
    void layout();
    // The first view row below the HUD, below the result line while that is shown.
    int32_t bottom() const;

    // The group sprite the game shows and hides (at (2, 2) of the view) and its parts.
    Ref<Vsprite> root;
    Ref<Vsprite> panel;
    Ref<Vtext> holeLabel;
    Ref<Vtext> parLabel;
    Ref<Vtext> shotLabel;
    Ref<Vtext> distanceLabel;
    Ref<Vtext> clubLabel;
    Ref<Vtext> windLabel;
    Ref<Vpolyn> windArrow;
    Ref<Vswf> arrowReader;
    Ref<Vsprite> resultPanel;
    Ref<Vtext> resultText;

  private:
    bool smallScreen_ = false;
};
