// Makes a vector file of the game (a course file of three holes, or the wind arrow) from its
// text source, reads it back the way the game does, checks it and draws previews.
//
//   course_maker [--max-colours N] [--outline] <source.txt> <out file> <preview.png>
//
// --outline writes each fill's outline as it is instead of cutting the map along its rows: for a
// small shape that the game turns (the wind arrow), whose row cuts would no longer fall on
// row lines once turned.
//
// The preview of a course is its top view; beside it <preview>_relief.png shows the heights.
// It fails when the source has errors, when the file would hold more fill colours than the
// game's palette takes (47 by default), when a tee or pin of the source does not lie on tee
// ground or a green, or when the game's reading of the file differs from the source away
// from the borders between regions.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "tools/courses/course_painter.h"
#include "tools/courses/course_preview.h"
#include "tools/courses/course_source.h"
#include "tools/courses/crossing_map.h"
#include "tools/courses/height_map.h"
#include "tools/courses/outline.h"
#include "tools/courses/row_cuts.h"
#include "tools/courses/surface_key.h"
#include "tools/courses/swf_reader.h"
#include "tools/courses/swf_writer.h"

namespace {

bool readText(const std::string& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    text = s.str();
    return true;
}

bool writeBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

// Fill styles in a stable order: by surface kind, then height (raw fills by value).
std::vector<uint32_t> fillColours(const std::vector<BorderPath>& paths) {
    std::vector<uint32_t> colours;
    for (const BorderPath& p : paths) {
        for (uint32_t c : {p.fill0, p.fill1}) {
            if (c != 0 && std::find(colours.begin(), colours.end(), c) == colours.end())
                colours.push_back(c);
        }
    }
    std::sort(colours.begin(), colours.end(), [](uint32_t a, uint32_t b) {
        const SurfaceCode ca = decodeSurfaceColour(a), cb = decodeSurfaceColour(b);
        if (ca.kind != cb.kind) return ca.kind < cb.kind;
        if (ca.height != cb.height) return ca.height < cb.height;
        return a < b;
    });
    return colours;
}

SwfShape shapeOf(const std::vector<BorderPath>& paths, const std::vector<uint32_t>& colours) {
    std::map<uint32_t, int> style;
    for (size_t i = 0; i < colours.size(); ++i) style[colours[i]] = static_cast<int>(i + 1);
    SwfShape shape{colours, {}};
    for (const BorderPath& p : paths) {
        shape.paths.push_back(
            {p.points, p.fill0 ? style[p.fill0] : 0, p.fill1 ? style[p.fill1] : 0});
    }
    return shape;
}

// Compares the game's reading of the file with the source at every pixel centre. A pixel
// that differs is harmless next to a border (the game's crossings sample the border once a
// row); one whose whole neighbourhood is a single region in the source is a fault.
struct Fidelity {
    int differing = 0;
    int far = 0;
    int farX = -1, farY = -1;
};

Fidelity compare(const CoursePainter& painter, const CrossingMap& map) {
    Fidelity f;
    const int w = map.width(), h = map.height();
    std::vector<uint32_t> truth(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) truth[y * w + x] = painter.colourAt({x + 0.5, y + 0.5});
    }
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const uint32_t want = truth[y * w + x];
            if (map.colourAt(x + 0.5, y + 0.5) == want) continue;
            ++f.differing;
            bool uniform = true;
            for (int dy = -2; dy <= 2 && uniform; ++dy) {
                for (int dx = -2; dx <= 2 && uniform; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    if (nx >= 0 && ny >= 0 && nx < w && ny < h && truth[ny * w + nx] != want)
                        uniform = false;
                }
            }
            if (uniform && ++f.far == 1) f.farX = x, f.farY = y;
        }
    }
    return f;
}

bool checkHoles(const CourseSource& source, const CrossingMap& map, const std::string& name) {
    bool ok = true;
    for (const CourseHole& h : source.holes) {
        const int tee = decodeSurfaceColour(map.colourAt(h.tee.x, h.tee.y)).kind;
        const int pin = decodeSurfaceColour(map.colourAt(h.pin.x, h.pin.y)).kind;
        if (tee != static_cast<int>(Surface::Tee)) {
            std::fprintf(stderr, "%s: hole %d: the tee is not on tee ground\n", name.c_str(),
                         h.number);
            ok = false;
        }
        if (pin != static_cast<int>(Surface::Green)) {
            std::fprintf(stderr, "%s: hole %d: the pin is not on a green\n", name.c_str(),
                         h.number);
            ok = false;
        }
    }
    return ok;
}

std::string reliefPath(const std::string& preview) {
    const size_t dot = preview.rfind(".png");
    return (dot == std::string::npos ? preview : preview.substr(0, dot)) + "_relief.png";
}

// A vector file without surfaces (the arrow): its regions in their own colours, enlarged.
RgbImage plainView(const CrossingMap& map) {
    const int scale = std::max(1, 256 / std::max(map.width(), map.height()));
    RgbImage image(map.width() * scale, map.height() * scale, 0x1A7F9E);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const uint32_t c = map.colourAt((x + 0.5) / scale, (y + 0.5) / scale);
            if (c != 0) image.set(x, y, c);
        }
    }
    return image;
}

}  // namespace

// Every fill layer's outline as one closed border in 1/16 pixel, the fill inside it and
// nothing outside. Clockwise on the map (y down), the inside lies on the right of travel.
std::vector<BorderPath> outlinePaths(const CourseSource& source) {
    std::vector<BorderPath> paths;
    for (const Layer& layer : source.layers) {
        if (layer.kind != LayerKind::Fill) continue;
        const Polygon polygon = outlinePolygon(layer.outline);
        if (polygon.size() < 3) continue;
        BorderPath path;
        for (const Point& p : polygon)
            path.points.push_back(
                {static_cast<int>(std::lround(p.x * 16)), static_cast<int>(std::lround(p.y * 16))});
        path.points.push_back(path.points.front());
        if (signedArea(polygon) > 0)
            path.fill1 = layer.colour;
        else
            path.fill0 = layer.colour;
        paths.push_back(path);
    }
    return paths;
}

int main(int argc, char** argv) {
    int maxColours = 47;
    bool outlines = false;
    int arg = 1;
    for (;;) {
        if (argc > arg + 1 && std::string(argv[arg]) == "--max-colours") {
            maxColours = std::atoi(argv[arg + 1]);
            arg += 2;
        } else if (argc > arg && std::string(argv[arg]) == "--outline") {
            outlines = true;
            arg += 1;
        } else {
            break;
        }
    }
    if (argc - arg != 3) {
        std::fprintf(stderr,
                     "usage: course_maker [--max-colours N] [--outline] <source.txt> <out file> "
                     "<preview.png>\n");
        return 2;
    }
    const std::string sourcePath = argv[arg], outPath = argv[arg + 1], previewPath = argv[arg + 2];
    std::string text;
    if (!readText(sourcePath, text)) {
        std::fprintf(stderr, "course_maker: cannot read %s\n", sourcePath.c_str());
        return 1;
    }
    CourseParse parse = parseCourseSource(text);
    const CoursePainter painter(parse.source, parse.errors);
    for (const std::string& e : parse.errors)
        std::fprintf(stderr, "%s: %s\n", sourcePath.c_str(), e.c_str());
    if (!parse.errors.empty()) return 1;

    const std::vector<BorderPath> paths =
        outlines ? outlinePaths(parse.source)
                 : cutRows(painter, static_cast<int>(parse.source.frameHeight));
    const std::vector<uint32_t> colours = fillColours(paths);
    bool ok = true;
    if (static_cast<int>(colours.size()) > maxColours) {
        std::fprintf(stderr, "%s: %zu fill colours, more than the %d the game takes:\n",
                     sourcePath.c_str(), colours.size(), maxColours);
        for (uint32_t c : colours) {
            const SurfaceCode code = decodeSurfaceColour(c);
            std::fprintf(stderr, "  %s %d\n", surfaceName(static_cast<Surface>(code.kind)),
                         code.height - parse.source.ground);
        }
        ok = false;
    }
    const int width = static_cast<int>(parse.source.frameWidth),
              height = static_cast<int>(parse.source.frameHeight);
    const std::vector<uint8_t> bytes =
        writeSwfFile(width * 16, height * 16, shapeOf(paths, colours));
    if (!writeBytes(outPath, bytes)) {
        std::fprintf(stderr, "course_maker: cannot write %s\n", outPath.c_str());
        return 1;
    }

    CrossingMap map(width, height);
    readSwfInto(bytes, map);
    const Fidelity fidelity = compare(painter, map);
    ok = checkHoles(parse.source, map, sourcePath) && ok;
    if (fidelity.far > 0 || map.outOfRange() > 0) {
        std::fprintf(stderr,
                     "%s: the game would read %d pixels wrongly away from borders (first at %d, "
                     "%d); %d crossings out of range\n",
                     sourcePath.c_str(), fidelity.far, fidelity.farX, fidelity.farY,
                     map.outOfRange());
        ok = false;
    }
    if (parse.source.base) {
        std::vector<int> heightBytes;
        for (uint32_t c : map.palette()) heightBytes.push_back(decodeSurfaceColour(c).height);
        const HeightMap heights(map, heightBytes);
        const CoursePreview preview(map, heights, parse.source.holes);
        preview.topView().writePng(previewPath);
        preview.reliefView().writePng(reliefPath(previewPath));
    } else {
        plainView(map).writePng(previewPath);
    }
    size_t points = 0;
    for (const BorderPath& p : paths) points += p.points.size();
    std::printf(
        "course_maker: %s: %zu colours, %zu paths, %zu points, %zu crossings, %zu bytes, %d pixels "
        "differ at borders\n",
        outPath.c_str(), colours.size(), paths.size(), points, map.crossingCount(), bytes.size(),
        fidelity.differing);
    return ok ? 0 : 1;
}
