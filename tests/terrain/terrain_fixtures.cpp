/*
 * Encodes pictures into a library file and turns region functions into terrain edges, so that
 * tests run on real Vilib and VpolyTerrain objects. On the image side, runCode packs the pixels,
 * putNumber writes the numbers around them, and writeLibrary stores the file and loads it back. On
 * the ground side, makeFlatTerrain and makeHillyTerrain only supply colours and a region function,
 * and makeTerrain does the building. The pictures and courses come out the same on each run, which
 * lets the tests rely on exact colours and places.
 */
#include "tests/terrain/terrain_fixtures.h"

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "runtime/stream.h"

namespace {
// Writes seven bits per byte, highest group first, with 0x80 set on each byte that has a
// successor. 623 = 4 * 128 + 111 becomes 0x84 0x6F. The do-while gives zero a byte of its own, and
// five groups are enough for 32 bits.
void putNumber(std::vector<uint8_t>& out, uint32_t value) {
    uint8_t groups[5];
    int32_t n = 0;
    do {
        groups[n++] = uint8_t(value & 0x7F);
        value >>= 7;
    } while (value != 0);
    while (n > 1) out.push_back(uint8_t(groups[--n] | 0x80));
    out.push_back(groups[0]);
}

// Every pixel as a literal, transparent ones as short skips.
std::vector<uint8_t> runCode(const FixturePicture& picture) {
    std::vector<uint8_t> data;
    for (uint32_t c : picture.rgb) {
        if (c == 0xFFFFFFFFu) {
            data.push_back(135);  // skip one pixel
            continue;
        }
        uint32_t r = (c >> 19) & 31, g = (c >> 11) & 31, b = (c >> 3) & 31;
        uint32_t v = (r << 10) | (g << 5) | b;
        // The high byte goes first and stays below 0x80 because v has 15 bits, so a literal cannot
        // be mistaken for the skip byte 135. 0x2040A0 gives r = 4, g = 8, b = 20, hence v = 0x1114
        // and the bytes 0x11 0x14.
        data.push_back(uint8_t(v >> 8));
        data.push_back(uint8_t(v & 0xFF));
    }
    return data;
}

uint32_t hash(uint32_t x) {
    x ^= x >> 16;
    x *= 0x7FEB352Du;
    x ^= x >> 15;
    x *= 0x846CA68Bu;
    x ^= x >> 16;
    return x;
}
}  // namespace

std::string makeTempFolder() {
    static int counter = 0;
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() /
        ("terrain-test-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
    // An earlier process may have had the same id, so leftovers under this name are removed first.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    // The slash is needed because writeLibrary joins folder and file name by plain concatenation.
    return folder.string() + "/";
}

std::vector<uint8_t> readFileBytes(const std::string& path) {
    std::vector<uint8_t> bytes;
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return bytes;
    // An int, because EOF must stay distinct from the byte 0xFF.
    int c;
    while ((c = std::fgetc(file)) != EOF) bytes.push_back(uint8_t(c));
    std::fclose(file);
    return bytes;
}

void writeFileBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) std::abort();
    if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
}

Ref<Vilib> writeLibrary(const std::string& folder, const std::string& name,
                        const std::vector<FixturePicture>& pictures) {
    std::vector<uint8_t> file;
    putNumber(file, uint32_t(pictures.size()));
    putNumber(file, 623);
    for (const FixturePicture& picture : pictures) {
        std::vector<uint8_t> data = runCode(picture);
        putNumber(file, 'r');
        putNumber(file, uint32_t(picture.width));
        putNumber(file, uint32_t(picture.height));
        putNumber(file, uint32_t(picture.anchorX));
        putNumber(file, uint32_t(picture.anchorY));
        putNumber(file, uint32_t(data.size()));
        file.insert(file.end(), data.begin(), data.end());
    }
    writeFileBytes(folder + name + ".bin", file);
    // Vilib is given the bare name only, so the folder has to be set as base path before it is
    // made.
    setBasePath(folder.c_str());
    return make<Vilib>(nullptr, make<String>(name.c_str(), 0, int32_t(name.size())), 0);
}

Ref<Vilib> writeTextureLibrary(const std::string& folder) {
    std::vector<FixturePicture> pictures;
    for (int32_t kind = 0; kind < 8; ++kind) {
        FixturePicture texture{32, 32, {}};
        for (int32_t i = 0; i < 32 * 32; ++i) {
            // Each pixel of each texture has its own hash input. The largest channel sums are
            // 0xBF, 0xA8 and 0x8F, so none carries into its neighbour.
            uint32_t noise = hash(uint32_t(i * 8 + kind)) & 0x3F;
            uint32_t stripe = ((i / 32) / 4) % 2 ? 0x18 : 0;
            uint32_t r = (kind & 1 ? 0x80 : 0x30) + noise, g = (kind & 2 ? 0x90 : 0x40) + stripe,
                     b = (kind & 4 ? 0x70 : 0x20) + (noise >> 1);
            texture.rgb.push_back((r << 16) | (g << 8) | b);
        }
        pictures.push_back(texture);
    }
    FixturePicture ball{4, 6, std::vector<uint32_t>(24, 0xF0F0F0u), 2, 5};
    pictures.push_back(ball);
    FixturePicture figure{6, 12, std::vector<uint32_t>(72, 0x2040A0u), 3, 11};
    // Indices 0 and 5 are the two ends of the top row.
    figure.rgb[0] = figure.rgb[5] = 0xFFFFFFFFu;
    pictures.push_back(figure);
    return writeLibrary(folder, "textures", pictures);
}

Ref<VpolyTerrain> makeTerrain(const std::vector<int32_t>& colours,
                              const std::function<int32_t(int32_t x, int32_t row)>& regionOf,
                              Ref<Vilib> images) {
    Ref<VpolyTerrain> terrain = make<VpolyTerrain>();
    terrain->setup(512, 512, 12110, 48);
    std::vector<int32_t> index(colours.size(), 0);
    for (size_t i = 1; i < colours.size(); ++i) index[i] = terrain->addColor(colours[i]);
    for (int32_t row = 0; row < 512; ++row) {
        int32_t current = 0;
        for (int32_t x = 0; x < 512; ++x) {
            // regionOf must return a valid index into colours, as nothing checks it here. An edge
            // is added only where the region changes, at x in sixteenths of a pixel.
            int32_t region = index[regionOf(x, row)];
            if (region == current) continue;
            terrain->addEdge(x * 16, row, x * 16, current, region, true);
            current = region;
        }
        // 8191 = 512 * 16 - 1 is the last sixteenth of the row.
        if (current != 0) terrain->addEdge(8191, row, 8191, current, 0, true);
    }
    terrain->finishEdges();
    terrain->applySurfaceKey(images);
    return terrain;
}

Ref<VpolyTerrain> makeFlatTerrain(int32_t colour, Ref<Vilib> images) {
    return makeTerrain(
        {0, colour}, [](int32_t, int32_t) { return 1; }, images);
}

Ref<VpolyTerrain> makeHillyTerrain(Ref<Vilib> images) {
    std::vector<int32_t> colours = {0,        0x700000, 0x007000, 0x000068,
                                    0x00A078, 0x700070, 0x787000, 0x707070};
    const int32_t firstHillRing = int32_t(colours.size());
    for (int32_t k = 0; k < 12; ++k) colours.push_back((120 + 10 * k) << 8);
    const int32_t firstRidgeRing = int32_t(colours.size());
    for (int32_t k = 0; k < 10; ++k) colours.push_back((120 + 12 * k) << 16);
    auto regionOf = [=](int32_t x, int32_t z) -> int32_t {
        // The first match wins, so the order decides overlaps: (60, 300) lies on the strip of
        // region 6 but is 90 from the hill's centre and gets the hill's outermost ring.
        if (x < 4 || x > 506 || z < 4 || z > 506) return 0;
        double hill = std::hypot(x - 150.0, z - 300.0);
        // Rings are 8 wide and count inwards: at distance 50, 46 / 8 gives ring 5. The exact
        // centre would give 12, which min brings back to the last ring.
        if (hill < 96) return firstHillRing + std::min(11, int32_t((96 - hill) / 8));
        double ridge = std::hypot((x - 380.0) * 0.6, z - 120.0);
        if (ridge < 70) return firstRidgeRing + std::min(9, int32_t((70 - ridge) / 7));
        if (std::hypot((x - 300.0) * 0.7, z - 380.0) < 40) return 3;
        if (std::hypot(x - 256.0, z - 200.0) < 25) return 4;
        if (std::hypot(x - 290.0, z - 225.0) < 12) return 5;
        if (x >= 60 && x < 66) return 6;
        if (x >= 420 && x < 480 && z >= 380 && z < 460) return 7;
        return std::abs(x - 256) < 60 ? 2 : 1;
    };
    return makeTerrain(colours, regionOf, images);
}
