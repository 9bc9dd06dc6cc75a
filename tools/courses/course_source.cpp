/*
 * Reads course text into a CourseSource and gathers errors instead of giving up at the first. The
 * text is cut into statements; the first word of each picks a branch in readStatement, and a
 * StatementReader hands out the remaining words in order. Its reading methods return false once
 * they have recorded a message, so && chains and early returns can stop there. Frame, ground and
 * base values go straight into the source, but holes and layers are added only when read whole. A
 * caller therefore has to look at the errors before using the source.
 */
#include "tools/courses/course_source.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <sstream>

namespace {

// The line is where the statement starts; errors in its continuation lines are reported under it
// too.
struct Statement {
    std::vector<std::string> words;
    int line = 0;
};

// Splits the text into statements: '#' starts a comment, a line that begins with a space or
// a tab continues the statement before it.
std::vector<Statement> splitStatements(const std::string& text) {
    std::vector<Statement> out;
    std::istringstream in(text);
    std::string raw;
    int line = 0;
    while (std::getline(in, raw)) {
        ++line;
        if (const size_t hash = raw.find('#'); hash != std::string::npos) raw.erase(hash);
        std::istringstream words(raw);
        std::vector<std::string> list;
        for (std::string w; words >> w;) list.push_back(w);
        // Skipped before the continuation test, so a blank or comment-only line does not end a
        // statement. It also ensures that raw has a first character to look at below.
        if (list.empty()) continue;
        const bool continues = raw[0] == ' ' || raw[0] == '\t';
        // An indented line with no statement before it starts one of its own.
        if (continues && !out.empty()) {
            out.back().words.insert(out.back().words.end(), list.begin(), list.end());
        } else {
            out.push_back({list, line});
        }
    }
    return out;
}

bool toNumber(const std::string& word, double& value) {
    if (word.empty()) return false;
    char* end = nullptr;
    errno = 0;
    value = std::strtod(word.c_str(), &end);
    // The whole word must be used up, so 12px fails. errno catches values out of range, isfinite
    // the words inf and nan.
    return errno == 0 && end && *end == '\0' && std::isfinite(value);
}

bool toInteger(const std::string& word, int& value) {
    double d = 0;
    // Going through double lets 3.0 and 1e2 pass as 3 and 100, while 2.5 fails. The limit keeps
    // the cast within int, and value stays untouched on failure.
    if (!toNumber(word, d) || d != std::floor(d) || std::fabs(d) > 100000) return false;
    value = static_cast<int>(d);
    return true;
}

// A cursor over the words of one statement. A failed number, integer or keyword leaves the cursor
// on the bad word, so that fail can quote it; past the end they see an empty word, which does not
// parse as a number. The statement and the error list are held by reference and must outlive the
// reader.
class StatementReader {
  public:
    StatementReader(const Statement& s, std::vector<std::string>& errors)
        : s_(s), errors_(errors) {}

    bool done() const { return next_ >= s_.words.size(); }
    const std::string& peek() const {
        static const std::string none;
        return done() ? none : s_.words[next_];
    }
    std::string word() { return done() ? std::string() : s_.words[next_++]; }

    bool number(double& v, const char* what) {
        if (toNumber(peek(), v)) return ++next_, true;
        return fail(std::string("expected a number for ") + what);
    }
    bool integer(int& v, const char* what) {
        if (toInteger(peek(), v)) return ++next_, true;
        return fail(std::string("expected a whole number for ") + what);
    }
    bool keyword(const char* k) {
        if (peek() == k) return ++next_, true;
        return fail(std::string("expected '") + k + "'");
    }
    // The result is false in every case, so a caller can report and give up in one return.
    bool fail(const std::string& message) {
        errors_.push_back("line " + std::to_string(s_.line) + ": " + message +
                          (done() ? " at the end" : " at '" + peek() + "'"));
        return false;
    }
    bool finish() { return done() || fail("unexpected words"); }

  private:
    const Statement& s_;
    std::vector<std::string>& errors_;
    size_t next_ = 0;
};

// Keeps the painter's tables small whatever the source says.
constexpr double kFarthest = 4096;

// Applies to all values alike: coordinates, radii, strip widths and the ellipse's angle.
bool withinReach(StatementReader& r, const Outline& o) {
    for (double v : o.values) {
        if (std::fabs(v) > kFarthest) return r.fail("numbers of an outline lie within -4096..4096");
    }
    return true;
}

// Takes the rest of the statement as an outline. The kind sets how many numbers make a point and
// how many points are needed: a strip of 6 numbers has two points and passes, while a polygon of 7
// fails the grouping and one of 4 the minimum.
bool readOutline(StatementReader& r, Outline& o) {
    const std::string kind = r.word();
    size_t group = 2;
    size_t minimum = 3;
    if (kind == "ellipse") {
        o.kind = OutlineKind::Ellipse;
        // The angle is an optional fifth number and stays 0 when left out; finish rejects a sixth.
        o.values.assign(5, 0);
        for (int i = 0; i < 4; ++i) {
            if (!r.number(o.values[i], "the ellipse")) return false;
        }
        if (!r.done() && !r.number(o.values[4], "the ellipse's angle")) return false;
        if (o.values[2] <= 0 || o.values[3] <= 0) return r.fail("ellipse radii must be positive");
        return withinReach(r, o) && r.finish();
    }
    if (kind == "blob") {
        o.kind = OutlineKind::Blob;
    } else if (kind == "polygon") {
        o.kind = OutlineKind::Polygon;
    } else if (kind == "strip") {
        o.kind = OutlineKind::Strip;
        group = 3;
        minimum = 2;
    } else {
        // The kind has already been consumed, so the message carries it; fail alone would quote
        // the word after it.
        return r.fail("expected an outline (ellipse, blob, polygon or strip) '" + kind + "'");
    }
    // Reads to the end of the statement, so these kinds need no finish.
    while (!r.done()) {
        double v = 0;
        if (!r.number(v, "a point")) return false;
        o.values.push_back(v);
    }
    if (o.values.size() % group != 0)
        return r.fail("points come in groups of " + std::to_string(group));
    if (o.values.size() / group < minimum) {
        return r.fail("at least " + std::to_string(minimum) + " points are needed");
    }
    if (o.kind == OutlineKind::Strip) {
        for (size_t i = 2; i < o.values.size(); i += 3) {
            if (o.values[i] <= 0) return r.fail("strip widths must be positive");
        }
    }
    return withinReach(r, o);
}

bool readLevel(StatementReader& r, int& level) {
    return r.integer(level, "the level");
}

void readStatement(const Statement& s, CourseParse& out) {
    StatementReader r(s, out.errors);
    CourseSource& src = out.source;
    const std::string head = r.word();
    if (head == "frame") {
        // The range is tested only after both numbers are read and nothing follows, so a misread
        // frame gives one message, not two.
        if (r.number(src.frameWidth, "the width") && r.number(src.frameHeight, "the height") &&
            r.finish() &&
            (src.frameWidth < 1 || src.frameHeight < 1 || src.frameWidth > 512 ||
             src.frameHeight > 512)) {
            r.fail("the frame must be 1..512 pixels each way");
        }
        return;
    }
    if (head == "ground") {
        if (r.integer(src.ground, "the ground height") && r.finish() &&
            (src.ground < 1 || src.ground > 255)) {
            r.fail("the ground height is a byte 1..255");
        }
        return;
    }
    if (head == "base") {
        // Peeked first, so that a failure quotes the unknown name, and consumed once it is known.
        const auto surface = surfaceByName(r.peek());
        if (!surface) return void(r.fail("expected a surface"));
        r.word();
        src.base = surface;
        if (!r.done()) readLevel(r, src.baseLevel);
        r.finish();
        return;
    }
    if (head == "hole") {
        CourseHole h;
        h.line = s.line;
        if (r.integer(h.number, "the hole number") && r.keyword("tee") &&
            r.number(h.tee.x, "the tee") && r.number(h.tee.y, "the tee") && r.keyword("pin") &&
            r.number(h.pin.x, "the pin") && r.number(h.pin.y, "the pin") && r.finish()) {
            src.holes.push_back(h);
        }
        return;
    }
    Layer layer;
    layer.line = s.line;
    if (head == "hill") {
        layer.kind = LayerKind::Hill;
        if (!r.integer(layer.offset, "the hill's height")) return;
        // Both parts are optional: "hill 8 rings 4 to 0.3" asks for four rings, the innermost at
        // 0.3 of the size. Without "to", innerScale stays 0, a value the text cannot give, and so
        // marks the default.
        if (r.peek() == "rings") {
            r.word();
            if (!r.integer(layer.rings, "the ring count")) return;
            if (layer.rings < 1 || layer.rings > 16) return void(r.fail("rings must be 1..16"));
            if (r.peek() == "to") {
                r.word();
                if (!r.number(layer.innerScale, "the inner ring's size")) return;
                if (layer.innerScale <= 0 || layer.innerScale >= 1) {
                    return void(r.fail("the inner ring's size lies between 0 and 1"));
                }
            }
        }
    } else if (head == "fill") {
        layer.kind = LayerKind::Fill;
        const std::string hex = r.word();
        char* end = nullptr;
        const unsigned long v = std::strtoul(hex.c_str(), &end, 16);
        // Colour 0 stands for a point where nothing is painted, so a fill may not use it.
        if (hex.size() != 6 || *end != '\0' || v == 0) {
            return void(r.fail("expected a colour RRGGBB (not 000000)"));
        }
        layer.colour = static_cast<uint32_t>(v);
    } else if (const auto surface = surfaceByName(head)) {
        layer.surface = *surface;
        // Unlike in a base statement the level is required here; when it is missing, the error
        // quotes the outline's name.
        if (!readLevel(r, layer.level)) return;
    } else {
        r.fail("unknown statement '" + head + "'");
        return;
    }
    // Layers keep the order of the text, which is the order of painting. A broken outline leaves
    // its layer out.
    if (readOutline(r, layer.outline)) src.layers.push_back(layer);
}

}  // namespace

// A bad statement does not stop those after it, so one call reports on the whole text.
CourseParse parseCourseSource(const std::string& text) {
    CourseParse out;
    for (const Statement& s : splitStatements(text)) readStatement(s, out);
    return out;
}
