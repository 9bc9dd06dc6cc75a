/*
 * Builds the list of files the game cannot do without and tests each with the reader that loads
 * its kind. dataFileProblems walks the list and turns every non-empty reason from dataFileProblem
 * into a line of text, and dataProblemsMessage joins such lines for display. Names are looked up
 * in the data folder, so the base path has to be set before a check runs.
 */
#include "shell/data_check.h"

#include <algorithm>

#include "game/tables.h"
#include "images/ilib.h"
#include "runtime/stream.h"
#include "text/font.h"
#include "vector/polygon.h"
#include "vector/swf.h"

namespace {
// dataFileProblems compares a reason with this text by content: an equal reason gives the
// "missing" wording, any other non-empty one "damaged".
constexpr const char* kMissing = "missing";

Ref<String> gameText(const std::string& text) {
    return make<String>(text.c_str(), 0, int32_t(text.size()));
}

bool isFont(const std::string& name) {
    return name == "f10.bin" || name == "f13.bin" || name == "f16.bin";
}

bool isVectorFile(const std::string& name) {
    if (name == "arrow") return true;
    return std::any_of(std::begin(courseFileTable), std::end(courseFileTable),
                       [&](const Ref<String>& course) { return name == course->text(); });
}

std::string fontProblem(const std::string& name) {
    Ref<Vfont> font = make<Vfont>();
    if (!font->load(gameText(name))) return kMissing;
    // The range is clamped to 0..255, so a font lying wholly above 255 never enters the loop and
    // counts as having no glyphs. One character of positive width is enough to pass.
    for (int32_t c = std::max(font->firstChar(), 0); c <= std::min(font->lastChar(), 255); ++c)
        if (font->charWidth(c) > 0) return "";
    return "holds no glyphs";
}

// A course or the wind arrow: some shape must fill some part of it.
std::string shapesProblem(const std::string& name) {
    Ref<Vswf> reader = make<Vswf>();
    Ref<Vpolyn> shapes = make<Vpolyn>();
    const bool arrow = name == "arrow";
    const int32_t side = arrow ? 24 : kCoursePixels;
    reader->load(shapes, gameText(name), side, side, arrow ? 48 : 12110, arrow ? 2 : 48, 0);
    return shapes->regionsInUse() > 1 ? "" : "holds no shapes";
}
}  // namespace

std::vector<std::string> requiredDataFiles() {
    std::vector<std::string> names = {"golf.bin", "f10.bin", "f13.bin", "f16.bin"};
    for (const Ref<String>& course : courseFileTable) {
        // A course file that the table names twice is listed, and so reported, once.
        if (std::find(names.begin(), names.end(), course->text()) == names.end())
            names.push_back(course->text());
    }
    names.push_back("arrow");
    names.push_back("help.txt");
    return names;
}

std::string dataFileProblem(const std::string& name) {
    Ref<InputStream> stream = InputStream::open(gameText(name));
    if (!stream) return kMissing;
    // Asked while the stream is still open; the checks below open the file again by name.
    const bool refused = stream->refused();
    stream->close();
    if (refused) return "not a regular file of at most 4 MiB";
    if (name == "golf.bin") {
        Ref<Vilib> library = make<Vilib>(nullptr, lit("golf"), 0);
        return library->pictureCount() > 0 ? "" : "holds no pictures";
    }
    if (isFont(name)) return fontProblem(name);
    if (isVectorFile(name)) return shapesProblem(name);
    // What is left, such as help.txt, has only to open without being refused; its content is not
    // looked at.
    return "";
}

std::vector<std::string> dataFileProblems(const std::string& searched) {
    std::vector<std::string> lines;
    for (const std::string& name : requiredDataFiles()) {
        std::string problem = dataFileProblem(name);
        if (problem == kMissing)
            lines.push_back("missing data file \"" + name + "\" (searched " + searched + ")");
        else if (!problem.empty())
            lines.push_back("damaged data file \"" + name + "\" in " + basePath() + " (" + problem +
                            ")");
    }
    return lines;
}

std::string dataProblemsMessage(const std::vector<std::string>& lines) {
    std::string text = "The game's data files are missing or damaged:\n\n";
    for (const std::string& line : lines) text += line + "\n";
    return text;
}
