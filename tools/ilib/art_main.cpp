// greenhop-art: draws the source art of the game's image library as PNG files.
//
//     greenhop-art OUT_DIR
//
// Writes title.png, the seven textures, flag.png, tree.png, bush.png, ball.png, shadow.png and
// the golfer frames male_00.png ... male_22.png and female_00.png ... female_22.png, each with
// its hot spot in an "anchor" text chunk. The picture list in data/art says which file becomes
// which picture.
#include <cstdio>
#include <string>

#include "tools/ilib/art_golfer.h"
#include "tools/ilib/art_props.h"
#include "tools/ilib/art_textures.h"
#include "tools/ilib/art_title.h"
#include "tools/ilib/png_file.h"

namespace {

bool save(const std::string& dir, const std::string& name, const art::Drawn& d) {
    std::string error;
    if (!ilib::writePng(dir + "/" + name, d.image, d.anchor, error)) {
        std::fprintf(stderr, "greenhop-art: %s\n", error.c_str());
        return false;
    }
    return true;
}

bool saveGolfer(const std::string& dir, const std::string& prefix, const art::Figure& figure) {
    std::vector<art::Drawn> frames = art::drawGolfer(figure);
    for (size_t i = 0; i < frames.size(); ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "%s_%02zu.png", prefix.c_str(), i);
        if (!save(dir, name, frames[i])) return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: greenhop-art OUT_DIR\n");
        return 1;
    }
    std::string dir = argv[1];
    const char* textures[] = {"deep_rough", "fairway", "water", "green", "tee", "sand", "rough"};
    bool ok = save(dir, "title.png", art::drawTitle());
    for (int kind = 1; kind <= 7 && ok; ++kind) {
        ok = save(dir, std::string(textures[kind - 1]) + ".png", {art::drawTexture(kind), {0, 0}});
    }
    ok = ok && save(dir, "flag.png", art::drawFlag()) && save(dir, "tree.png", art::drawTree()) &&
         save(dir, "bush.png", art::drawBush()) && save(dir, "ball.png", art::drawBall()) &&
         save(dir, "shadow.png", art::drawBallShadow()) &&
         saveGolfer(dir, "male", art::maleFigure()) &&
         saveGolfer(dir, "female", art::femaleFigure());
    return ok ? 0 : 1;
}
