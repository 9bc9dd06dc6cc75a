// A course file ("holes_1-3" ... "holes_16-18") read into the course terrain as the game does:
// the surface key, the height map, height and surface queries, the top view of the map, a small
// terrain-view render with a ball and its shadow, and a ball rolling over the ground.
//
// The textures come from one of three image libraries (chosen by the input's byte sum): proper
// 32 x 32 textures, pictures of every wrong size and kind, or no library file at all, since a
// player's image library may be damaged too.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_support.h"
#include "images/ilib.h"
#include "scene/viewport.h"
#include "terrain/course_loader.h"
#include "terrain/phob.h"
#include "terrain/poly_terrain.h"
#include "terrain/terrain_view.h"
#include "terrain/vector.h"
#include "vector/swf.h"

namespace {
constexpr int32_t kViewWidth = 48;
constexpr int32_t kViewHeight = 40;
constexpr int32_t kBall = 8;

std::vector<PictureSpec> goodTextures() {
    std::vector<PictureSpec> pictures;
    const uint32_t hues[] = {0x000000, 0x206020, 0x40A040, 0x2040C0,
                             0x60D060, 0x606060, 0xD0C080, 0x305030};
    for (uint32_t hue : hues) pictures.push_back(texture(hue));
    PictureSpec ball;
    ball.width = 4;
    ball.height = 4;
    ball.colours.assign(16, 0xF0F0F0);
    ball.colours[0] = 0xFFFFFFFF;
    pictures.push_back(ball);
    return pictures;
}

// Pictures the terrain cannot use as they are: too small, empty, too large, of another kind,
// with data that ends early.
std::vector<PictureSpec> badTextures() {
    std::vector<PictureSpec> pictures;
    auto sized = [](int32_t w, int32_t h) {
        PictureSpec p;
        p.width = w;
        p.height = h;
        p.colours.assign(size_t(w) * h, 0x808080);
        return p;
    };
    pictures.push_back(sized(0, 0));
    pictures.push_back(sized(1, 1));
    pictures.push_back(sized(31, 33));
    pictures.push_back(sized(64, 16));
    PictureSpec compressed;
    compressed.type = 'x';
    compressed.width = 32;
    compressed.height = 32;
    pictures.push_back(compressed);
    PictureSpec cut = texture(0x2040C0);
    cut.colours.resize(100);
    cut.height = 32;
    pictures.push_back(cut);
    pictures.push_back(sized(2, 600));
    pictures.push_back(sized(32, 1));
    return pictures;
}

Ref<Vilib> library(const char* name, const std::vector<PictureSpec>& pictures) {
    if (!pictures.empty()) writeFuzzFile(std::string(name) + ".bin", libraryFile(pictures));
    return make<Vilib>(nullptr, lit(name), 0);
}

void query(VpolyTerrain& terrain) {
    const Fixed at[] = {INT32_MIN,
                        -1,
                        0,
                        0x7FFF,
                        0x12345,
                        toFixed(256) + 0x4321,
                        toFixed(510),
                        toFixed(511) + 0x7FFF,
                        toFixed(512),
                        0xFF0000,
                        INT32_MAX};
    for (Fixed z : at) {
        for (Fixed x : at) {
            terrain.heightAt(x, z);
            terrain.textureAt(x, z);
            int32_t index = terrain.surfaceIndexAt(x, z);
            terrain.frictionOf(index);
            terrain.bounceOf(index);
            terrain.kindOf(index);
        }
    }
    for (int32_t index = -1; index <= Vpolyn::kMaxColors; ++index) terrain.paletteColor(index);
}

// The overhead map: the whole course shrunk into the view, and a corner enlarged.
void paintTopView(const Ref<VpolyTerrain>& terrain) {
    Ref<Viewport> root = make<Viewport>();
    root->setSize(kViewWidth, kViewHeight);
    root->addChild(terrain);
    const struct {
        Fixed scale, x, y;
    } views[] = {{kOne / 11, 0, 0},
                 {2 * kOne, toFixed(-1000) + 0x4000, toFixed(-900)},
                 {kOne, toFixed(-490), toFixed(-500)}};
    for (const auto& v : views) {
        terrain->setScale(v.scale)->setPositionFixed(v.x, v.y);
        root->repaint();
    }
    dismantle(root);
}

// The camera at a few places on and off the course, looking about, with the ball in front.
void renderView(const Ref<VpolyTerrain>& terrain, const Ref<Vilib>& images) {
    Ref<Viewport> root = make<Viewport>();
    root->setSize(kViewWidth, kViewHeight);
    Ref<Vterrain> view = make<Vterrain>(kViewWidth, kViewHeight, true);
    view->terrain = terrain;
    view->textureLibrary = images;
    view->setDepth(0x7FFFFF);
    view->setHorizon(kViewHeight / 2);
    view->setSkyGradient(0xFF3399FF, 0xFFB0E0FF);
    Ref<Vsprite> ball = make<Vsprite>();
    ball->setImage(images, kBall)->setScale(kOne);
    ball->shadowFlag = true;
    view->addChild(ball);
    root->addChild(view);
    const struct {
        Fixed x, z;
        int32_t heading;
    } cameras[] = {{toFixed(256), toFixed(400), 0},
                   {toFixed(10), toFixed(500), 0x1234},
                   {toFixed(-40), toFixed(600), 0x6000},
                   {toFixed(511), toFixed(1), 0x4000}};
    for (const auto& c : cameras) {
        view->setHeading(c.heading);
        view->setOnGround(c.x, toFixed(6), c.z);
        view->groundHeight();
        Fixed bx = c.x + view->rotatedX(0, -toFixed(30));
        Fixed bz = c.z + view->rotatedZ(0, -toFixed(30));
        ball->setWorldPosition(bx, terrain->heightAt(bx, bz) + 0x2000, bz);
        root->repaint();
        view->lookAt(toFixed(300), toFixed(100));
        view->moveForward(toFixed(5));
        root->repaint();
    }
    dismantle(root);
}

// A shot from a few places: flying, bouncing and rolling until it rests or leaves the map.
void rollBall(const Ref<VpolyTerrain>& terrain) {
    Ref<Vphob> ball = make<Vphob>();
    ball->setTerrain(terrain);
    const Fixed starts[][2] = {{toFixed(256), toFixed(256)}, {toFixed(3), toFixed(508)}};
    for (const auto& s : starts) {
        ball->setPosition(s[0], terrain->heightAt(s[0], s[1]) + 0x1000, s[1]);
        ball->setVelocity(toFixed(20), toFixed(25), -toFixed(30));
        for (int32_t step = 0; step < 400; ++step) {
            ball->step(16 << 5);
            Ref<Vector> p = ball->getPosition();
            if ((p->x | p->z) & 0xFF000000) break;  // off the map, as the game stops there
        }
    }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Ref<Vilib> libraries[] = {library("good", goodTextures()), library("bad", badTextures()),
                                     library("missing", {})};
    static Ref<Vswf> reader = make<Vswf>();
    static Ref<VpolyTerrain> terrain = make<VpolyTerrain>();  // reused, as the game does
    uint32_t sum = 0;
    for (size_t i = 0; i < size; ++i) sum += data[i];
    const Ref<Vilib>& images = libraries[sum % 3];

    writeFuzzFile("course", data, size);
    loadCourseFile(terrain, reader, lit("course"), images);
    query(*terrain);
    paintTopView(terrain);
    renderView(terrain, images);
    rollBall(terrain);
    return 0;
}
