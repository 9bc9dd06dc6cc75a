// greenhop-data view FILE ILIB X Z HEADING W H OUT.png: the terrain view of a course file (loaded
// as the game loads it, textures from the image library ILIB) from the course pixel (X, Z) at
// HEADING (0x8000 is a full turn, 0 looks north), the eye 6.23 units above the ground, rendered
// at W x H with the game's horizon and sky for that height.
#include <cstdio>
#include <string>
#include <vector>

#include "images/ilib.h"
#include "terrain/poly_terrain.h"
#include "terrain/terrain_view.h"
#include "tools/datafiles/command.h"
#include "tools/datafiles/course_inputs.h"

namespace {
constexpr Fixed kEyeHeight = 204117;  // about 6.23 units
constexpr int32_t kLargestSide = 4096;

int fail(const std::string& file, const std::string& why) {
    std::printf("greenhop-data view: %s: %s\n", file.c_str(), why.c_str());
    return 1;
}

// The game's horizon row for a view of this height.
int32_t horizonFor(int32_t height) {
    if (height >= 300) return height - 220;
    if (height >= 161) return height - 160;
    return height > 128 ? height - 128 : 0;
}

int run(const std::vector<std::string>& args) {
    int32_t x = 0, z = 0, heading = 0, width = 0, height = 0;
    if (args.size() != 8 || !parseInt(args[2], x) || !parseInt(args[3], z) ||
        !parseInt(args[4], heading) || !parseInt(args[5], width) || !parseInt(args[6], height) ||
        width < 1 || width > kLargestSide || height < 1 || height > kLargestSide || x < -0x8000 ||
        x > 0x8000 || z < -0x8000 || z > 0x8000) {
        std::fprintf(stderr,
                     "usage: greenhop-data view FILE ILIB X Z HEADING W H OUT.png (W, H 1..%d)\n",
                     kLargestSide);
        return 2;
    }
    const std::string &file = args[0], &ilib = args[1], &out = args[7];
    Ref<VpolyTerrain> terrain;
    Ref<Vilib> images;
    std::string failedFile, problem;
    if (!loadInspectedCourse(file, ilib, terrain, images, failedFile, problem))
        return fail(failedFile, problem);

    Ref<Vterrain> view = make<Vterrain>(width, height, true);
    if (view->frameBuffer.empty()) return fail(file, "no memory for the picture");
    view->terrain = terrain;
    view->textureLibrary = images;
    view->setHorizon(horizonFor(height));
    view->setSkyGradient(0xFF005995, 0xFF3399FF);
    view->setHeading(heading);
    view->setOnGround(toFixed(x), kEyeHeight, toFixed(z));
    view->updateLayout(0, 0, kOne);
    IntArray frame(width * height);
    if (frame.empty()) return fail(file, "no memory for the picture");
    view->paint(frame, width, height, 0, 0, width, height);
    if (!writePng(out, reinterpret_cast<const uint32_t*>(frame.data()), width, height, false))
        return fail(out, "cannot be written");
    return 0;
}

CommandRegistration reg("view", "FILE ILIB X Z HEADING W H OUT.png", run);
}  // namespace
