// The overhead map: the course seen from above with the pin, the ball and its height marker,
// shown during flights that leave the terrain view, after hazards, and on the player's request,
// where it can be scrolled and zoomed.
#include <algorithm>

#include "game/golf.h"
#include "terrain/terrain_view.h"
#include "text/menu.h"
#include "text/text.h"

namespace {
constexpr Fixed kMargin = 32 * kOne;     // around ball and pin
constexpr Fixed kPanStep = 32 * kOne;    // per key
constexpr Fixed kLargestFit = 2 * kOne;  // fitMap never zooms in beyond this
constexpr Fixed kZoomInLimit = 8 * kOne;
constexpr Fixed kZoomOutLimit = kOne / 8;
constexpr Fixed kZoomIn = kOne * 3 / 2;
constexpr Fixed kZoomOut = kOne * 2 / 3;
// Around a course smaller than the view (the whole course on a wide or tall view).
constexpr uint32_t kBesideTheCourse = 0xFF1C3A1C;

Fixed saturate(int64_t v) {
    return Fixed(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

// One axis of clampMap: position p of a map whose span is `extent`, on a screen of `screen`.
int64_t clampAxis(int64_t p, int64_t extent, int64_t screen) {
    int64_t e = p + extent;
    if (p > 0 && e > screen) {
        e -= p;
        p = 0;
    }
    if (e < screen && p < 0) {
        p += screen - e;
        e = screen;
    }
    if (p >= 0 && e < screen) p = (screen - (e - p)) >> 1;
    return p;
}
}  // namespace

void Golf::showMap(GameState newState) {
    mapBall->setPositionFixed(ball->getWorldX(), ball->getWorldZ());
    state = newState;
    removeChild(view);
    setFillColor(kBesideTheCourse);
    addChild(map);
    fitMap();
    if (newState == GameState::kMap && !overlayHidden) {
        mapLegend->selectByKey('9');
        showPanel(mapLegend);
    }
    waitFrame(0);
}

void Golf::hideMap() {
    hidePanel(mapLegend);
    removeChild(map);
    setFillColor(0);
}

void Golf::closeMap() {
    // A penalty's message goes with the map it was shown on.
    if (messageText) {
        removeChild(messageText);
        messageText = nullptr;
    }
    hideMap();
    addChild(view);
    wipeAcross();
    if (!overlayHidden) {
        // Back to aiming with "5 Swing" highlighted, as at the start of a shot: the legend still
        // showed "7 Above", so the next Enter opened the map again instead of swinging.
        aimLegend->selectByKey('5');
        showPanel(aimLegend);
    }
    flushKeys();
}

namespace {
// The largest scale at which a box of w x h course units fits a region of rw x rh pixels.
int64_t fittingScale(int64_t w, int64_t h, int64_t rw, int64_t rh) {
    return std::min((rw << 15) / std::max<int64_t>(w >> 15, 1),
                    (rh << 15) / std::max<int64_t>(h >> 15, 1));
}
}  // namespace

// The smallest zoom: the whole course spans the view's shorter side, so that ball and pin far
// apart fit a landscape view too.
Fixed Golf::smallestMapScale() {
    return Fixed(std::min(getWidth(), getHeight())) << 6;
}

void Golf::fitMap() {
    Fixed bx = ball->getWorldX(), bz = ball->getWorldZ();
    Fixed px = pin->getWorldX(), pz = pin->getWorldZ();
    int64_t x0 = int64_t(std::min(bx, px)) - kMargin, x1 = int64_t(std::max(bx, px)) + kMargin;
    int64_t z0 = int64_t(std::min(bz, pz)) - kMargin, z1 = int64_t(std::max(bz, pz)) + kMargin;
    int64_t w = x1 - x0, h = z1 - z0;
    // On the interactive map the HUD panel is shown: ball and pin are framed in the part of the
    // view it leaves free, below it or beside it, whichever shows them larger.
    int32_t left = 0, top = 0;
    if (state == GameState::kMap && !overlayHidden && hud.root && hud.panel) {
        int32_t below = hud.bottom() + 2;
        int32_t beside = hud.root->getX() / kOne + hud.panel->getWidth() + 2;
        if (fittingScale(w, h, getWidth() - beside, getHeight()) >
            fittingScale(w, h, getWidth(), getHeight() - below))
            left = std::min(beside, getWidth() / 2);
        else
            top = std::min(below, getHeight() / 2);
    }
    int64_t s = fittingScale(w, h, getWidth() - left, getHeight() - top);
    s = std::min<int64_t>(std::max<int64_t>(s, smallestMapScale()), kLargestFit);

    int64_t cx = (((x0 + x1) >> 1) * s >> 15) >> 15;
    int64_t cz = (((z0 + z1) >> 1) * s >> 15) >> 15;
    map->setPosition(saturate(left + ((getWidth() - left) >> 1) - cx),
                     saturate(top + ((getHeight() - top) >> 1) - cz));
    map->setScale(Fixed(s));
    clampMap();
}

void Golf::zoomMap(Fixed factor) {
    Fixed s = std::max(map->getScale(), Fixed(1));
    Fixed scaled = std::max(mul(s, factor), smallestMapScale());
    // The ball stays where it is on the screen; a ball scrolled out of view comes back to the
    // centre.
    int64_t bx = mapBall ? mapBall->getX() : 0, by = mapBall ? mapBall->getY() : 0;
    int64_t ax = map->getX() + ((bx * s) >> 15), ay = map->getY() + ((by * s) >> 15);
    if (ax < 0 || ay < 0 || ax >= int64_t(getWidth()) << 15 || ay >= int64_t(getHeight()) << 15) {
        ax = int64_t(getWidth()) << 14;
        ay = int64_t(getHeight()) << 14;
    }
    map->setScale(scaled);
    map->setPositionFixed(saturate(ax - ((bx * scaled) >> 15)),
                          saturate(ay - ((by * scaled) >> 15)));
    clampMap();
}

void Golf::clampMap() {
    if (!map) return;
    int64_t extent = int64_t(map->getScale()) << 9;
    int64_t p = clampAxis(map->getX(), extent, int64_t(getWidth()) << 15);
    int64_t q = clampAxis(map->getY(), extent, int64_t(getHeight()) << 15);
    mapOffsetX = saturate(p);
    mapOffsetY = saturate(q);
    map->setPositionFixed(mapOffsetX, mapOffsetY);
}

void Golf::runMapView() {
    updateWind();
    for (;;) {
        int32_t k = nextKey();
        if (!overlayHidden) {
            if (!mapLegend->hasParent()) {
                mapLegend->selectByKey('9');
                showPanel(mapLegend);
            }
            k = menuKey(mapLegend, k);
            if (k == '9') hidePanel(mapLegend);
            if (k == GameKey::kSoftKey2 || k == '0') {
                overlayHidden = 1;
                hidePanel(mapLegend);
                k = GameKey::kNone;
            }
        }
        if (k == GameKey::kNone) return;
        if (!mapKey(k)) return;
    }
}

// One key of the map view; false when it left the map.
bool Golf::mapKey(int32_t k) {
    Fixed s = map->getScale();
    switch (k) {
        case GameKey::kLeft:
        case '4':
            map->moveBy(kPanStep, 0);
            break;
        case GameKey::kRight:
        case '6':
            map->moveBy(-kPanStep, 0);
            break;
        case GameKey::kUp:
        case '2':
            map->moveBy(0, kPanStep);
            break;
        case GameKey::kDown:
        case '8':
            map->moveBy(0, -kPanStep);
            break;
        case GameKey::kSoftKey2:
        case '0':
            overlayHidden = 0;
            showPanel(mapLegend);
            return true;
        case '1':
            if (s < kZoomInLimit) zoomMap(kZoomIn);
            return true;
        case '3':
            if (s > kZoomOutLimit) zoomMap(kZoomOut);
            return true;
        default:
            state = GameState::kAiming;
            closeMap();
            return false;
    }
    clampMap();
    return true;
}

void Golf::showMessage(Ref<String> text) {
    if (messageText) removeChild(messageText);
    messageText = make<Vtext>(text);
    // On the panels' teal, so that it reads over water and rough alike.
    messageText->setFillColor(kPanelColour);
    addCentred(messageText);
}
