// greenhop-data course FILE ILIB OUT.png: loads a course file the way the game does (surface key
// and height map, textures from the image library ILIB), writes the terrain's own top view at
// 512 x 512 and prints one line per palette entry: its kind, height byte, friction and bounce.
#include <cstdio>
#include <string>
#include <vector>

#include "images/ilib.h"
#include "terrain/course_loader.h"
#include "terrain/poly_terrain.h"
#include "tools/datafiles/command.h"
#include "tools/datafiles/course_inputs.h"

namespace {
int fail(const std::string& file, const std::string& why) {
    std::printf("greenhop-data course: %s: %s\n", file.c_str(), why.c_str());
    return 1;
}

int run(const std::vector<std::string>& args) {
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: greenhop-data course FILE ILIB OUT.png\n");
        return 2;
    }
    const std::string &file = args[0], &ilib = args[1], &out = args[2];
    Ref<VpolyTerrain> terrain;
    Ref<Vilib> images;
    std::string failedFile, problem;
    if (!loadInspectedCourse(file, ilib, terrain, images, failedFile, problem))
        return fail(failedFile, problem);

    terrain->computeBox(0, 0, kOne);
    IntArray frame(kCourseSize * kCourseSize);
    if (frame.empty()) return fail(file, "no memory for the picture");
    terrain->paint(frame, kCourseSize, kCourseSize, 0, 0, kCourseSize, kCourseSize);
    if (!writePng(out, reinterpret_cast<const uint32_t*>(frame.data()), kCourseSize, kCourseSize,
                  false))
        return fail(out, "cannot be written");
    for (int32_t i = 0; i < terrain->colorCount(); ++i) {
        std::printf("index %d kind %d height %d friction %d bounce %d\n", i, terrain->kindOf(i),
                    terrain->paletteColor(i), terrain->frictionOf(i), terrain->bounceOf(i));
    }
    return 0;
}

CommandRegistration reg("course", "FILE ILIB OUT.png", run);
}  // namespace
