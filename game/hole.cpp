// Laying out a hole: the course file in the terrain, the terrain view and its camera, the tee,
// pin, ball, shadow, golfer and props, the markers on the overhead map, and before every shot
// the golfer and camera at the ball, aimed at the pin.
#include <algorithm>

#include "game/golf.h"
#include "game/layout.h"
#include "game/pictures.h"
#include "game/rules.h"
#include "game/tables.h"
#include "game/tee_props.h"
#include "runtime/stream.h"
#include "terrain/phob.h"
#include "terrain/poly_terrain.h"
#include "terrain/terrain_view.h"
#include "terrain/vector.h"
#include "text/menu.h"
#include "text/text.h"
#include "vector/swf.h"

namespace {
constexpr Fixed kFigureHeight = 2 * kYard;  // pin and golfer
constexpr Fixed kPinMinScale = kOne / 6;
constexpr Fixed kMapMarkerScale = kOne / 4;
constexpr Fixed kShadowOpacity = kOne / 2;
constexpr int32_t kDegree = 91;

bool sameName(const Ref<String>& a, const Ref<String>& b) {
    if (!a || !b) return false;
    return a == b || a->equals(b.get());
}

Fixed toWorld(int32_t coursePixel) {
    return toFixed(coursePixel);
}
}  // namespace

Ref<Vsprite> Golf::addTerrainSprite(Ref<Vsprite> sprite, int32_t image, Fixed x, Fixed z,
                                    Fixed height, Fixed minScale) {
    sprite->setImage(images, image);
    // A missing picture has no height; it is then scaled as if it were one pixel tall.
    int64_t pictureHeight = std::max(sprite->getHeight(), int32_t(1));
    sprite->setScale(Fixed((int64_t(height) << 15) / (pictureHeight << 15)));
    sprite->setMinScale(minScale);
    sprite->setWorldPosition(x, terrain ? terrain->heightAt(x, z) : 0, z);
    if (view) view->addChild(sprite);
    return sprite;
}

Ref<Vsprite> Golf::addCourseSprite(int32_t image, int32_t x, int32_t y, Fixed height,
                                   Fixed minScale) {
    return addTerrainSprite(make<Vsprite>(), image, toWorld(x), toWorld(y), height, minScale);
}

Ref<Vsprite> Golf::addPropNearBall(int32_t image, Fixed a, Fixed b, Fixed height, Fixed minScale) {
    Fixed x = ball->getWorldX() + view->rotatedX(a, b);
    Fixed z = ball->getWorldZ() + view->rotatedZ(a, b);
    return addTerrainSprite(make<Vsprite>(), image, x, z, height, minScale);
}

Ref<Vsprite> Golf::addMapSprite(Ref<Vsprite> container, int32_t image, int32_t x, int32_t y,
                                int32_t tag, Fixed minScale) {
    Ref<Vsprite> sprite = make<Vsprite>();
    sprite->setImage(images, image);
    sprite->setPosition(x, y);
    sprite->setTag(tag);
    sprite->setMinScale(minScale);
    if (container) container->addChild(sprite);
    return sprite;
}

void Golf::loadCourse(Ref<String> name) {
    if (sameName(courseName, name)) return;
    courseName = name;
    if (terrain)
        terrain->removeFromParent();
    else
        terrain = make<VpolyTerrain>();

    physics->setTerrain(terrain);
    setGravity(kCourseGravity);
    if (view) {
        view->terrain = terrain;
        view->textureLibrary = images;
    }

    terrain->setDepth(0x7FFFFF);
    vectorReader->load(terrain, name, kCoursePixels, kCoursePixels, 12110, 48, 0);
    terrain->applySurfaceKey(images);

    map = make<Vsprite>();
    map->setDepth(0x7FFFFF);
    terrain->setScale(kOne);
    map->addChild(terrain);
    map->setScale(Fixed(std::max(getWidth(), getHeight())) << 6);
}

void Golf::createTerrainView() {
    if (view) {
        removeChild(view);
        view->freeFrameBuffer();
    }
    view = make<Vterrain>(getWidth(), getHeight(), true);
    courseName = nullptr;
    layoutTerrainView();
    view->setDepth(0x7FFFFF);
}

void Golf::layoutTerrainView() {
    if (!view) return;
    TerrainLayout layout = terrainLayoutFor(getHeight());
    cameraHeight = layout.cameraHeight;
    view->moveForward(kCameraDistance);
    view->setHeightAboveGround(cameraHeight);
    view->moveForward(-kCameraDistance);
    view->setHorizon(layout.horizon);
    view->setSkyGradient(kSkyTop, kSkyBottom);
}

void Golf::redrawTerrainView() {
    if (view) view->redraw();
}

void Golf::wipeAcross() {
    // The layout pass marks the view dirty when its camera moved; the wipe's own pass then
    // finds nothing new. Band by band the view would be rendered 8 columns at a time.
    updateLayout(0, 0, kOne);
    if (view && view->parent.get() == this) view->redraw();
    Viewport::wipeAcross();
}

void Golf::startHole() {
    // The round against par counts the holes finished before this one.
    hud.showHole(holeIndex + 1, practiceHole >= 0 ? 0 : strokesOverPar(card, currentPlayer()));
    hud.showResult(nullptr);
    strokes = 0;
    state = GameState::kAiming;

    if (!view) createTerrainView();
    view->removeAllChildren();
    removeChild(view);
    if (map) {
        map->removeAllChildren();
        removeChild(map);
    }
    Ref<String> file = courseFileTable[holeIndex];
    if (map && sameName(courseName, file))
        map->addChild(terrain);
    else
        loadCourse(file);
    addChild(view);

    const HoleRow& hole = holeTable[holeIndex];
    shadow = addCourseSprite(Picture::kShadow, hole.teeX, hole.teeY, kBallHeight, kBallMinScale);
    shadow->setOpacity(kShadowOpacity);
    ball = addCourseSprite(Picture::kBall, hole.teeX, hole.teeY, kBallHeight, kBallMinScale);

    mapShadow = addMapSprite(map, Picture::kShadow, hole.teeX, hole.teeY, 0, kBallMinScale);
    mapShadow->setScale(kMapMarkerScale);
    mapShadow->setOpacity(kShadowOpacity);
    mapBall = addMapSprite(map, Picture::kBall, hole.teeX, hole.teeY, 0, kBallMinScale);
    mapBall->setScale(kMapMarkerScale);

    pin = addCourseSprite(Picture::kFlag, hole.pinX, hole.pinY, kFigureHeight, kPinMinScale);
    pin->snapFlag = true;
    pin->shadowFlag = true;
    Ref<Vsprite> mapPin = addMapSprite(map, Picture::kFlag, hole.pinX, hole.pinY, 0, kPinMinScale);
    mapPin->snapFlag = true;
    mapPin->setScale(kPinMinScale);

    // Either figure is scaled by the male putter stance, so both stand at one size.
    golfer = addCourseSprite(Picture::kMaleGolfer + GolferFrame::kPutterStance, hole.teeX,
                             hole.teeY, kFigureHeight, kOne);
    golfer->setMaxScale(kOne);
    golfer->shadowFlag = true;

    prepareShot();

    // Two props beside the tee, placed relative to the ball and turned with the camera, on the
    // side where they hide no hazard along the line to the pin.
    int32_t side = teePropSide(*terrain, ball->getWorldX(), ball->getWorldZ(), pin->getWorldX(),
                               pin->getWorldZ(), view->getHeading());
    addPropNearBall(Picture::kTree, side * 4 * kYard, -8 * kFoot, 20 * kFoot, 1);
    addPropNearBall(Picture::kBush, side * 10 * kFoot, -10 * kFoot, kYard, 1);

    wipeAcross();
    if (!overlayHidden && !aimLegend->hasParent()) {
        aimLegend->selectByKey('5');
        showPanel(aimLegend);
    }
    flushKeys();
}

void Golf::prepareShot() {
    Fixed bx = ball->getWorldX(), by = ball->getWorldY(), bz = ball->getWorldZ();
    golfer->setWorldPosition(bx, by, bz);
    view->setWorldPosition(bx, by, bz);
    view->lookAt(pin->getWorldX(), pin->getWorldZ());

    // The first aim is 1 to 4 degrees off the pin, to either side.
    int32_t r = (currentTimeMillis() & 7) - 4;
    if (r == 0) r = 4;
    view->setHeading(view->getHeading() + r * kDegree);

    view->setHeightAboveGround(cameraHeight);
    minCameraHeight = view->getWorldY();
    view->moveForward(-kCameraDistance);
    aimHeading = view->getHeading();
    state = GameState::kAiming;

    pinDistance = groundDistance(bx, bz, pin->getWorldX(), pin->getWorldZ());
    pickClubForDistance(pinDistance);
    hud.showShot(strokes + 1);
    hud.showDistance(pinDistance, club == kPutter);
}
