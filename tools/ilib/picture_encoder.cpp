/*
 * Encodes one picture and works out the pixels that come back from the encoded form. The
 * run-length path quantises first and encodes the quantised picture, so that result needs no
 * decoding. The compressed path loses colour, so it decodes its own output, joins those colours
 * with the quantised alpha levels and measures the distance from the source.
 */
#include "tools/ilib/picture_encoder.h"

#include <cmath>

#include "tools/ilib/compressed_encoder.h"
#include "tools/ilib/quantise.h"
#include "tools/ilib/run_length_encoder.h"

namespace ilib {
namespace {

// The largest colour error accepted for the compressed kind, root mean square per channel.
constexpr double kLargestColourError = 6.0;

bool encodeCompressedPicture(const RgbaImage& image, PictureResult& result, std::string& error) {
    result.encoded.compressed = encodeCompressed(image, error);
    // Failure shows only as text in error, so error has to be empty when this is called.
    if (!error.empty()) return false;
    const CompressedPicture& c = result.encoded.compressed;
    std::vector<uint8_t> rgb = decodeCompressedColours(c.header, c.body, image.width, image.height);
    if (rgb.empty()) {
        error = "the compressed colours do not decode";
        return false;
    }
    LevelImage levels = quantiseLevels(image);
    double sum = 0;
    int visible = 0;
    for (size_t i = 0; i < levels.pixels.size(); ++i) {
        int level = levelOf(levels.pixels[i]);
        uint32_t colour =
            uint32_t(rgb[i * 3]) << 16 | uint32_t(rgb[i * 3 + 1]) << 8 | rgb[i * 3 + 2];
        levels.pixels[i] = makeWord(level, colour);
        if (level == 0) continue;
        for (int ch = 0; ch < 3; ++ch) {
            double d = double(rgb[i * 3 + ch]) - image.rgba[i * 4 + ch];
            sum += d * d;
        }
        // Counts channels, not pixels: if each channel is off by 6, the result is 6.0, which still
        // passes.
        visible += 3;
    }
    result.colourError = visible ? std::sqrt(sum / visible) : 0;
    // Stored before the limit test, so a picture refused for its colours still comes back with its
    // pixels and its error value.
    result.decoded = levels;
    if (result.colourError > kLargestColourError) {
        error = "the compressed colours are too far from the source";
        return false;
    }
    return true;
}

}  // namespace

bool encodePicture(const RgbaImage& image, char kind, Anchor anchor, PictureResult& result,
                   std::string& error) {
    result = PictureResult{};
    EncodedPicture& e = result.encoded;
    e.width = image.width;
    e.height = image.height;
    e.anchorX = anchor.x;
    e.anchorY = anchor.y;
    if (kind == 'j') {
        e.kind = kCompressedKind;
        return encodeCompressedPicture(image, result, error);
    }
    e.kind = kRunLengthKind;
    result.decoded = quantiseRunLength(image);
    e.runLength = encodeRunLength(result.decoded);
    return true;
}

}  // namespace ilib
