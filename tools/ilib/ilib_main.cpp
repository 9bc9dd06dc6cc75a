// greenhop-ilib: builds the game's image library from a picture list and its PNG sources.
//
//     greenhop-ilib LIST ART_DIR OUT_FILE [PREVIEW_DIR] [--run-length-only]
//
// Every picture is encoded in the kind the list asks for ('r' run-length, 'j' compressed colour
// with alpha runs), checked against its source, and written in list order. With PREVIEW_DIR the
// tool also writes there pictures.png (all pictures as the game decodes them, on a checker,
// numbered), pictures_x3.png (the same, three times larger, hot spots marked),
// pictures_{title,props,male,female}_x4.png (close-ups), pictures_scenes.png (mock game views,
// pixel-doubled: two tee shots, a finish, a putt) and pictures.txt (size, hot spot, kind, bytes).
// --run-length-only writes every picture in the run-length kind, whatever the list says.
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "game/pictures.h"
#include "tools/ilib/contact_sheet.h"
#include "tools/ilib/library_writer.h"
#include "tools/ilib/picture_encoder.h"
#include "tools/ilib/picture_list.h"
#include "tools/ilib/scene_preview.h"

namespace {

using namespace ilib;

struct Options {
    std::string list, artDir, outFile, previewDir;
    bool runLengthOnly = false;
};

bool parseArguments(int argc, char** argv, Options& o) {
    std::vector<std::string> plain;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--run-length-only") {
            o.runLengthOnly = true;
        } else {
            plain.push_back(a);
        }
    }
    if (plain.size() < 3 || plain.size() > 4) return false;
    o.list = plain[0];
    o.artDir = plain[1];
    o.outFile = plain[2];
    if (plain.size() == 4) o.previewDir = plain[3];
    return true;
}

int fail(const std::string& message) {
    std::fprintf(stderr, "greenhop-ilib: %s\n", message.c_str());
    return 1;
}

size_t recordBytes(const EncodedPicture& e) {
    if (e.kind == kRunLengthKind) return e.runLength.size();
    return e.compressed.body.size() + e.compressed.alphaRuns.size();
}

bool writePreviews(const Options& o, const std::vector<PictureResult>& results,
                   std::string& error) {
    std::vector<SheetEntry> entries;
    std::ofstream text(o.previewDir + "/pictures.txt");
    for (size_t i = 0; i < results.size(); ++i) {
        const EncodedPicture& e = results[i].encoded;
        entries.push_back({int(i), &results[i].decoded, Anchor{e.anchorX, e.anchorY}});
        text << i << " " << char(e.kind) << " " << e.width << "x" << e.height << " anchor "
             << e.anchorX << "," << e.anchorY << " bytes " << recordBytes(e);
        if (e.kind == kCompressedKind) text << " colour-rms " << results[i].colourError;
        text << "\n";
    }
    if (!writeContactSheet(o.previewDir + "/pictures.png", entries, SheetStyle{1, false, 1000},
                           error)) {
        return false;
    }
    if (!writeContactSheet(o.previewDir + "/pictures_x3.png", entries, SheetStyle{3, true, 2400},
                           error)) {
        return false;
    }
    // Close-ups of groups of pictures, four times larger, for judging the details.
    const struct {
        const char* name;
        size_t first, last;
    } groups[] = {{"pictures_title_x4.png", Picture::kTitle, Picture::kTitle},
                  {"pictures_props_x4.png", Picture::kFirstTexture, Picture::kShadow},
                  {"pictures_male_x4.png", Picture::kMaleGolfer, Picture::kFemaleGolfer - 1},
                  {"pictures_female_x4.png", Picture::kFemaleGolfer, Picture::kCount - 1}};
    for (const auto& g : groups) {
        if (g.last >= entries.size()) continue;
        std::vector<SheetEntry> part(entries.begin() + g.first, entries.begin() + g.last + 1);
        // The tree is big enough at 1:1.
        if (g.first == Picture::kFirstTexture)
            part.erase(part.begin() + (Picture::kTree - Picture::kFirstTexture));
        if (!writeContactSheet(o.previewDir + "/" + g.name, part, SheetStyle{4, true, 2000},
                               error)) {
            return false;
        }
    }
    if (results.size() < 59) return true;
    std::vector<ScenePicture> scene;
    for (const SheetEntry& e : entries) scene.push_back({e.picture, e.anchor});
    return writeScenePreview(o.previewDir + "/pictures_scenes.png", scene, error);
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (!parseArguments(argc, argv, o)) {
        return fail("usage: greenhop-ilib LIST ART_DIR OUT_FILE [PREVIEW_DIR] [--run-length-only]");
    }
    std::string error;
    std::vector<PictureEntry> list = readPictureList(o.list, error);
    if (!error.empty()) return fail(error);

    std::vector<PictureResult> results(list.size());
    std::vector<EncodedPicture> encoded;
    for (size_t i = 0; i < list.size(); ++i) {
        std::optional<PngPicture> png = readPng(o.artDir + "/" + list[i].file, error);
        if (!png) return fail(error);
        std::optional<Anchor> anchor = list[i].anchor ? list[i].anchor : png->anchor;
        if (!anchor) return fail(list[i].file + ": no anchor in the list or the picture");
        char kind = o.runLengthOnly ? 'r' : list[i].kind;
        if (!encodePicture(png->image, kind, *anchor, results[i], error)) {
            return fail(list[i].file + ": " + error);
        }
        encoded.push_back(results[i].encoded);
    }

    std::vector<uint8_t> bytes = writeLibrary(encoded, error);
    if (!error.empty()) return fail(error);
    std::FILE* out = std::fopen(o.outFile.c_str(), "wb");
    if (!out || std::fwrite(bytes.data(), 1, bytes.size(), out) != bytes.size()) {
        if (out) std::fclose(out);
        return fail("cannot write " + o.outFile);
    }
    std::fclose(out);
    if (!o.previewDir.empty() && !writePreviews(o, results, error)) return fail(error);
    std::printf("greenhop-ilib: %zu pictures, %zu bytes\n", list.size(), bytes.size());
    return 0;
}
