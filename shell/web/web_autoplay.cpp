#include "shell/web/web_autoplay.h"

#include <emscripten.h>

#include <algorithm>

#include "game/autoplay.h"
#include "game/golf.h"
#include "scene/sprite.h"
#include "shell/entry.h"
#include "shell/input.h"
#include "shell/web/web_keys.h"
#include "text/menu.h"

// The computer player's presses, handed to the page as DOM events on its own listeners.
EM_JS(void, pageAutoplayKey, (const char* key), { greenhopPage.autoplayKey(UTF8ToString(key)); });
EM_JS(void, pageAutoplayTap, (int32_t x, int32_t y), { greenhopPage.autoplayTap(x, y); });

namespace {
// Keys as key events, taps as pointer events.
class PageInput : public AutoplayInput {
  public:
    void key(int32_t virtualKey) override {
        if (const char* name = domKeyForVirtualKey(virtualKey)) pageAutoplayKey(name);
    }
    void character(int32_t code) override {
        char name[2] = {char(code), 0};
        pageAutoplayKey(name);
    }
    void tap(int32_t x, int32_t y) override { pageAutoplayTap(x, y); }
};

// The player's presses as the taps a person would make on a touch screen with the Pocket PC
// layout: the golfer to swing and to stop the meter, beside the ball to aim, the menu item that
// the key would choose, and anywhere else for the action key.
class PageTouchInput : public AutoplayInput {
  public:
    void key(int32_t virtualKey) override {
        int32_t code = gameKeyForVirtualKey(virtualKey);
        press(code ? code : virtualKey);
    }
    void character(int32_t code) override { press(code); }
    void tap(int32_t x, int32_t y) override { pageAutoplayTap(x, y); }

  private:
    static void tapCentre(const Rect& r) { pageAutoplayTap((r.x0 + r.x1) / 2, (r.y0 + r.y1) / 2); }

    void press(int32_t code) {
        Golf& game = *gGame;
        bool aiming =
            game.state == GameState::kAiming && !(game.clubMenu && game.clubMenu->hasParent());
        if (aiming || game.state == GameState::kPowerMeter) {
            int32_t x = 0, y = 0;
            if (code == Viewport::kActionKey && golferTapPoint(game, x, y))
                return pageAutoplayTap(x, y);
            if ((code == 1 || code == 2) && game.ball && game.aimLegend) {
                // Below the key list, left or right of the ball.
                y = game.aimLegend->box.y1 + 8;
                x = code == 1 ? std::max(game.ball->box.x0 - 6, 1)
                              : std::min(game.ball->box.x1 + 6, game.getWidth() - 1);
                return pageAutoplayTap(x, y);
            }
        }
        for (const Ref<Vmenu>& menu :
             {game.clubMenu, game.mainMenu, game.mapLegend, game.aimLegend}) {
            if (!menu || !menu->hasParent()) continue;
            for (Ref<Vsprite> item = menu->firstChild; item; item = item->nextSibling) {
                if (item->tag == code) return tapCentre(item->box);
            }
            if (Ref<Vsprite> selection = menu->getSelection()) return tapCentre(selection->box);
        }
        // The action key anywhere else: a tap in the middle of the view.
        pageAutoplayTap(game.getWidth() / 2, game.getHeight() / 2);
    }
};

Autoplayer* gPlayer = nullptr;
AutoplayInput* gInput = nullptr;
}  // namespace

// The first point found from the middle of the box outwards, row by row.
bool golferTapPoint(Golf& game, int32_t& x, int32_t& y) {
    if (!game.golfer) return false;
    const Rect& r = game.golfer->box;
    int32_t midX = (r.x0 + r.x1) / 2, midY = (r.y0 + r.y1) / 2;
    for (int32_t dy = 0; dy <= (r.y1 - r.y0) / 2; ++dy) {
        for (int32_t row : {midY - dy, midY + dy}) {
            for (int32_t dx = 0; dx <= (r.x1 - r.x0) / 2; ++dx) {
                for (int32_t column : {midX - dx, midX + dx}) {
                    if (game.golfer->hitTest(column, row)) {
                        x = column, y = row;
                        return true;
                    }
                }
            }
        }
    }
    return false;
}

void startAutoplay(int32_t holes, bool touch) {
    gPlayer = new Autoplayer(holes);
    if (touch)
        gInput = new PageTouchInput();
    else
        gInput = new PageInput();
}

void autoplayFrame() {
    if (!gPlayer || !gGame) return;
    if (!gPlayer->onFrame(*gGame, *gInput)) {
        delete gPlayer;
        gPlayer = nullptr;
    }
}
