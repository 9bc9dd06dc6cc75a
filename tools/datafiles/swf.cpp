// greenhop-data swf FILE W H ANGLE OUT.png: loads a vector shape file the way the game does, into a
// new W x H polygon turned by ANGLE (0x8000 is a full turn), paints it at scale 1.0 over opaque
// black and writes the picture as an RGB PNG. Prints "colours N edges E".
#include "vector/swf.h"

#include <cstdio>
#include <string>
#include <vector>

#include "tools/datafiles/command.h"
#include "vector/polygon.h"

namespace {
constexpr int32_t kEdgeCapacity = 12110;  // as for a course
constexpr int32_t kColours = 48;

int fail(const std::string& file, const std::string& why) {
    std::printf("greenhop-data swf: %s: %s\n", file.c_str(), why.c_str());
    return 1;
}

// Why the file cannot be read as an uncompressed SWF file, or null.
const char* signatureProblem(const std::string& file) {
    FILE* f = std::fopen(file.c_str(), "rb");
    if (!f) return "cannot be opened";
    unsigned char head[8] = {};
    size_t got = std::fread(head, 1, sizeof head, f);
    std::fclose(f);
    if (got >= 3 && head[0] == 'C' && head[1] == 'W' && head[2] == 'S')
        return "compressed SWF files are not supported";
    if (got < sizeof head || head[0] != 'F' || head[1] != 'W' || head[2] != 'S')
        return "not an uncompressed SWF file";
    return nullptr;
}

int run(const std::vector<std::string>& args) {
    int32_t width = 0, height = 0, angle = 0;
    if (args.size() != 5 || !parseInt(args[1], width) || !parseInt(args[2], height) ||
        !parseInt(args[3], angle) || width < 1 || width > Vpolyn::kMaxWidth || height < 1 ||
        height > Vpolyn::kMaxRows) {
        std::fprintf(stderr, "usage: greenhop-data swf FILE W H ANGLE OUT.png (W 1..%d, H 1..%d)\n",
                     Vpolyn::kMaxWidth, Vpolyn::kMaxRows);
        return 2;
    }
    const std::string& file = args[0];
    if (const char* problem = signatureProblem(file)) return fail(file, problem);

    std::string name = useFolderOf(file);
    Ref<Vpolyn> polygon = make<Vpolyn>();
    Ref<Vswf> reader = make<Vswf>();
    Ref<String> fileName = make<String>(name.c_str(), 0, int32_t(name.size()));
    reader->load(polygon, fileName, width, height, kEdgeCapacity, kColours, angle);
    int32_t edges = polygon->finishEdges();  // already finished: the count of words in use

    polygon->computeBox(0, 0, kOne);
    IntArray frame(width * height);
    if (frame.length() != width * height) return fail(file, "no memory for the picture");
    for (int32_t& p : frame) p = int32_t(0xFF000000u);
    polygon->paint(frame, width, height, 0, 0, width, height);
    std::printf("colours %d edges %d\n", polygon->colorCount(), edges);
    if (!writePng(args[4], reinterpret_cast<const uint32_t*>(frame.data()), width, height, false))
        return fail(args[4], "cannot be written");
    return 0;
}

CommandRegistration reg("swf", "FILE W H ANGLE OUT.png", run);
}  // namespace
