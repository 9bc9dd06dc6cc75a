/*
 * Builds a small flash course in memory, writes it to a temporary folder and checks what the
 * terrain makes of it, whole, missing, cut short or corrupted. SwfWriter turns numbers into
 * records, outline adds one region, and courseFile wraps three of them in a file of 127 bytes. The
 * fixture then loads such bytes through one terrain and one reader per test, so a load in a loop
 * starts from whatever the previous one left behind. useEverything drives the result through
 * lookups, drawing and ball flight; the last tests run the data tool on the same files and read
 * its output.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "terrain/course_loader.h"
#include "terrain/phob.h"
#include "terrain/poly_terrain.h"
#include "terrain/terrain_view.h"
#include "tests/terrain/terrain_fixtures.h"
#include "vector/swf.h"

namespace {
// Writes SWF records, bit fields most significant bit first.
class SwfWriter {
  public:
    // Each bit enters current_ from the right and a full byte is flushed at once, so used_ stays
    // within 0 to 7 between calls. bits(16, 5) leaves 10000 waiting for three more bits.
    void bits(uint32_t value, int32_t n) {
        for (int32_t i = n - 1; i >= 0; --i) {
            current_ = uint8_t((current_ << 1) | ((value >> i) & 1));
            if (++used_ == 8) flush();
        }
    }
    // Keeps the low n bits of the two's complement form: -20 in 16 bits becomes 0xFFEC. n must
    // stay below 32, or the shift is undefined.
    void signedBits(int32_t value, int32_t n) { bits(uint32_t(value) & ((1u << n) - 1), n); }
    // Pads the open byte with zeros and adds nothing when the writer already stands on a byte
    // boundary.
    void align() {
        if (used_ > 0) bits(0, 8 - used_);
    }
    void u8(uint32_t v) {
        align();
        bytes.push_back(uint8_t(v));
    }
    // Whole-byte numbers are little-endian, unlike the bit fields.
    void u16(uint32_t v) {
        u8(v & 0xFF);
        u8(v >> 8);
    }
    void u32(uint32_t v) {
        u16(v & 0xFFFF);
        u16(v >> 16);
    }
    // Five bits give the field width, then come four 16-bit values: 69 bits, padded to 9 bytes.
    void rect(int32_t x0, int32_t x1, int32_t y0, int32_t y1) {
        align();
        bits(16, 5);
        for (int32_t v : {x0, x1, y0, y1}) signedBits(v, 16);
        align();
    }
    std::vector<uint8_t> bytes;

  private:
    void flush() {
        bytes.push_back(current_);
        current_ = 0;
        used_ = 0;
    }
    uint8_t current_ = 0;
    int32_t used_ = 0;
};

// The widest course distance, 512 * 20 = 10240, fits the signed 16-bit fields used for positions
// and deltas.
constexpr int32_t kTwips = 20;  // per course pixel

// A closed outline through the points (course pixels), fill0 on the outside of a clockwise
// screen traversal and fill1 inside.
void outline(SwfWriter& w, const std::vector<std::pair<int32_t, int32_t>>& points, int32_t fill0,
             int32_t fill1) {
    // Style change: move to and both fills.
    w.bits(0, 1);
    // The flags say no new styles, no line style, then fill1, fill0 and a move. The values follow
    // in the opposite order: move, fill0, fill1.
    w.bits(0b00111, 5);
    int32_t x = points[0].first * kTwips, y = points[0].second * kTwips;
    w.bits(16, 5);
    w.signedBits(x, 16);
    w.signedBits(y, 16);
    // Two bits must match the fill index width that courseFile declares; they hold 0 for no fill
    // and 1 to 3 for its three styles.
    w.bits(uint32_t(fill0), 2);
    w.bits(uint32_t(fill1), 2);
    // Runs one past the last point so that the modulo brings back point 0 and closes the outline:
    // four points give four edges.
    for (size_t i = 1; i <= points.size(); ++i) {
        auto [px, py] = points[i % points.size()];
        // Edges are relative to the pen position: from (200, 200) to (300, 200) is 2000, 0 in
        // twips.
        int32_t dx = px * kTwips - x, dy = py * kTwips - y;
        x += dx;
        y += dy;
        w.bits(1, 1);   // edge
        w.bits(1, 1);   // straight
        // The format stores the delta width minus two, so 14 stands for 16 bits.
        w.bits(14, 4);  // 16-bit deltas
        w.bits(1, 1);   // general line
        w.signedBits(dx, 16);
        w.signedBits(dy, 16);
    }
}

// A three-surface course: rough everywhere, a green square and a water triangle.
std::vector<uint8_t> courseFile() {
    // The shape gets its own writer because its byte length has to be written in front of it.
    SwfWriter shape;
    shape.u16(1);  // shape id
    shape.rect(0, 512 * kTwips, 0, 512 * kTwips);
    shape.u8(3);  // fill styles
    // The tests expect these colours, in order, as kinds 1, 4 and 3 with heights 0x70, 0xA0 and
    // 0x70; changing one changes those expectations and the inspector's listing.
    for (uint32_t colour : {0x700000u, 0x0060A0u, 0x000070u}) {
        // Type 0 is a solid fill, followed by red, green and blue without alpha.
        shape.u8(0);
        shape.u8(colour >> 16);
        shape.u8((colour >> 8) & 0xFF);
        shape.u8(colour & 0xFF);
    }
    shape.u8(0);       // line styles
    shape.bits(2, 4);  // fill index bits
    shape.bits(0, 4);  // line index bits
    outline(shape, {{0, 0}, {512, 0}, {512, 512}, {0, 512}}, 0, 1);
    // The rough is fill 1 on the outside here, so the square replaces it instead of lying over
    // nothing.
    outline(shape, {{200, 200}, {300, 200}, {300, 300}, {200, 300}}, 1, 2);
    outline(shape, {{100, 380}, {160, 440}, {40, 440}}, 1, 3);
    shape.bits(0, 6);  // end of shape
    shape.align();

    SwfWriter file;
    for (char c : {'F', 'W', 'S'}) file.u8(uint8_t(c));
    file.u8(6);
    file.u32(0);  // length, patched below
    file.rect(0, 512 * kTwips, 0, 512 * kTwips);
    // The frame rate has its fraction in the low byte, so this is 12 frames a second; one frame
    // follows.
    file.u16(12 << 8);
    file.u16(1);
    // The tag code sits above six length bits; 63 there means that the real length follows as 32
    // bits.
    file.u16((2 << 6) | 63);  // DefineShape, long length form
    file.u32(uint32_t(shape.bytes.size()));
    file.bytes.insert(file.bytes.end(), shape.bytes.begin(), shape.bytes.end());
    file.u16(0);  // end tag
    uint32_t length = uint32_t(file.bytes.size());
    // The length counts the whole file, header included, so it is known only now; it goes into
    // bytes 4 to 7, lowest first.
    for (int32_t i = 0; i < 4; ++i) file.bytes[4 + i] = uint8_t(length >> (8 * i));
    return file.bytes;
}

class CourseFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        folder_ = makeTempFolder();
        images_ = writeTextureLibrary(folder_);
        terrain_ = make<VpolyTerrain>();
        reader_ = make<Vswf>();
    }

    void load(const std::vector<uint8_t>& bytes) {
        writeFileBytes(folder_ + "course", bytes);
        loadCourseFile(terrain_, reader_, lit("course"), images_);
    }

    // Everything the game asks of a loaded course, over the whole map and beyond.
    void useEverything() {
        // The odd 77 and 91 added to each step shift the fraction from sample to sample, so
        // lookups don't all fall on whole pixels.
        for (Fixed z = -toFixed(4); z < toFixed(520); z += toFixed(3) + 77) {
            for (Fixed x = -toFixed(4); x < toFixed(520); x += toFixed(3) + 91) {
                // Heights are bytes with 12 fraction bits. A failed ASSERT leaves only this
                // function, which is why looping callers test HasFatalFailure.
                Fixed h = terrain_->heightAt(x, z);
                ASSERT_GE(h, 0);
                ASSERT_LE(h, 255 << 12);
                int32_t kind = terrain_->textureAt(x, z);
                ASSERT_GE(kind, 0);
                ASSERT_LE(kind, 7);
            }
        }
        Ref<Vterrain> view = make<Vterrain>(96, 80, true);
        view->terrain = terrain_;
        view->textureLibrary = images_;
        view->setHorizon(20);
        view->setSkyGradient(0xFF005995, 0xFF3399FF);
        for (int32_t heading : {0, 0x2000, 0x5000}) {
            view->setHeading(heading);
            view->setOnGround(toFixed(256), 204117, toFixed(480));
            view->redraw();
            view->dirty = 1;
            view->redraw();
        }
        // Nothing is asserted about the flight, the box or the painted map: they only have to
        // finish on whatever terrain was loaded.
        Ref<Vphob> ball = make<Vphob>();
        ball->setTerrain(terrain_);
        ball->setPosition(toFixed(250), toFixed(40), toFixed(470));
        ball->setVelocity(toFixed(3), toFixed(10), -toFixed(60));
        for (int32_t frame = 0; frame < 120; ++frame) ball->step(512);
        terrain_->computeBox(0, 0, kOne / 4);
        IntArray map(128 * 128);
        terrain_->paint(map, 128, 128, 0, 0, 128, 128);
    }

    std::string folder_;
    Ref<Vilib> images_;
    Ref<VpolyTerrain> terrain_;
    Ref<Vswf> reader_;
};
}  // namespace

TEST_F(CourseFileTest, LoadsSurfacesAndHeights) {
    load(courseFile());
    EXPECT_FALSE(reader_->ended());
    // The three fills plus index 0, the outside.
    ASSERT_EQ(terrain_->colorCount(), 4);
    // A height of -1 marks points off the course, where the terrain's own default is expected.
    // (100, 425) lies in the triangle, (250, 250) in the square.
    struct Case {
        int32_t x, z;
        int32_t kind;
        Fixed height;
    } cases[] = {{250, 250, 4, 0xA0 << 12}, {100, 100, 1, 0x70 << 12}, {100, 425, 3, 0x70 << 12},
                 {450, 60, 1, 0x70 << 12},  {-5, 100, 7, -1},          {100, 600, 7, -1}};
    for (const Case& c : cases) {
        EXPECT_EQ(terrain_->textureAt(toFixed(c.x), toFixed(c.z)), c.kind) << c.x << "," << c.z;
        Fixed expected = c.height < 0 ? terrain_->defaultHeight : c.height;
        EXPECT_EQ(terrain_->heightAt(toFixed(c.x), toFixed(c.z)), expected) << c.x << "," << c.z;
    }
    useEverything();
}

TEST_F(CourseFileTest, ReloadingAnotherFileReusesTheTerrain) {
    load(courseFile());
    // Keeps a handle to the first load's storage, to show below that later loads write into the
    // same array.
    ByteArray map = terrain_->heightMap;
    writeFileBytes(folder_ + "missing-next-time", {});
    loadCourseFile(terrain_, reader_, lit("no such course"), images_);
    EXPECT_TRUE(terrain_->heightMap.sameStorage(map));
    EXPECT_EQ(terrain_->colorCount(), 1);  // only the outside is left
    // This point was 0xA0 high in the first course; the default shows that a failed load leaves no
    // old heights behind.
    EXPECT_EQ(terrain_->heightAt(toFixed(250), toFixed(250)), 128 << 12);
    load(courseFile());
    EXPECT_EQ(terrain_->textureAt(toFixed(250), toFixed(250)), 4);
    useEverything();
}

TEST_F(CourseFileTest, TruncatedFilesNeverCrashTheCourse) {
    const std::vector<uint8_t> whole = courseFile();
    // Tries each length from 0 to 126 bytes, so cuts fall in the header, the styles and the middle
    // of bit fields.
    for (size_t length = 0; length < whole.size(); ++length) {
        SCOPED_TRACE(length);
        load(std::vector<uint8_t>(whole.begin(), whole.begin() + long(length)));
        useEverything();
        if (HasFatalFailure()) return;
    }
}

TEST_F(CourseFileTest, CorruptedBytesNeverCrashTheCourse) {
    const std::vector<uint8_t> whole = courseFile();
    // A fixed seed makes a failing variant repeatable by its number.
    uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        // The low bits of such a generator repeat after short periods, so they are dropped.
        return seed >> 8;
    };
    for (int32_t variant = 0; variant < 300; ++variant) {
        SCOPED_TRACE(variant);
        std::vector<uint8_t> bytes = whole;
        int32_t changes = 1 + int32_t(next() % 4);
        for (int32_t i = 0; i < changes; ++i) {
            size_t at = 8 + next() % (bytes.size() - 8);  // past the header: reach the shapes
            // Every third variant writes 0xFF, which drives counts, widths and flags to their
            // largest values; the others write arbitrary bytes.
            bytes[at] = uint8_t(variant % 3 == 0 ? 0xFF : next());
        }
        load(bytes);
        useEverything();
        if (HasFatalFailure()) return;
    }
}

#if defined(GREENHOP_DATA_TOOL)
namespace {
// Runs the inspector; its standard output goes to `output`.
int runInspector(const std::string& arguments, std::string& output) {
    std::string command = std::string(GREENHOP_DATA_TOOL) + " " + arguments + " 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return -1;
    char chunk[256];
    output.clear();
    while (size_t n = fread(chunk, 1, sizeof chunk, pipe)) output.append(chunk, n);
    int status = pclose(pipe);
    // A tool killed by a signal gives -1, so a crash can't pass for the exit codes 0 or 1 that the
    // tests expect.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
}  // namespace

TEST_F(CourseFileTest, InspectorListsTheSurfacesAndDrawsTheCourse) {
    writeFileBytes(folder_ + "course", courseFile());
    std::string output;
    ASSERT_EQ(runInspector(
                  "course " + folder_ + "course " + folder_ + "textures.bin " + folder_ + "top.png",
                  output),
              0);
    // Heights are whole units here: 112 is 0x70, 160 is 0xA0, and the outside has the default 128.
    EXPECT_EQ(output,
              "index 0 kind 7 height 128 friction 16384 bounce 2048\n"
              "index 1 kind 1 height 112 friction 19660 bounce 2048\n"
              "index 2 kind 4 height 160 friction 9830 bounce 2048\n"
              "index 3 kind 3 height 112 friction 32768 bounce 0\n");
    EXPECT_GT(readFileBytes(folder_ + "top.png").size(), 1000u);

    ASSERT_EQ(runInspector("view " + folder_ + "course " + folder_ +
                               "textures.bin 256 480 0 64 48 " + folder_ + "view.png",
                           output),
              0);
    EXPECT_GT(readFileBytes(folder_ + "view.png").size(), 100u);
}

TEST_F(CourseFileTest, InspectorNamesTheBadFile) {
    std::vector<uint8_t> whole = courseFile();
    // Byte 60 falls inside the first edge of the first outline, after intact header and fill
    // styles.
    writeFileBytes(folder_ + "cut", std::vector<uint8_t>(whole.begin(), whole.begin() + 60));
    writeFileBytes(folder_ + "notswf", {'C', 'W', 'S', 6, 0, 0, 0, 0});
    writeFileBytes(folder_ + "broken.bin", {0x85});
    // The fourth case has both files bad and expects the texture library to be the one named.
    struct Case {
        std::string arguments, named;
    } cases[] = {
        {"course " + folder_ + "missing " + folder_ + "textures.bin x.png", folder_ + "missing"},
        {"course " + folder_ + "cut " + folder_ + "textures.bin x.png", folder_ + "cut"},
        {"course " + folder_ + "notswf " + folder_ + "textures.bin x.png", folder_ + "notswf"},
        {"course " + folder_ + "cut " + folder_ + "broken.bin x.png", folder_ + "broken.bin"},
        {"view " + folder_ + "cut " + folder_ + "textures.bin 1 2 0 8 8 x.png", folder_ + "cut"},
    };
    for (const Case& c : cases) {
        std::string output;
        EXPECT_EQ(runInspector(c.arguments, output), 1) << c.arguments;
        // One line on standard output, since runInspector discards the error stream.
        EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), 1) << output;
        EXPECT_NE(output.find(c.named + ":"), std::string::npos) << output;
    }
}
#endif
