// A tiny font encoder for tests: builds font files byte by byte, damaged ones included, and puts
// them in a scratch folder that the path rule points at.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "runtime/stream.h"
#include "tests/scratch_folder.h"

using Bytes = std::vector<uint8_t>;

// Big-endian base 128, high bit on every byte but the last.
inline void putVar(Bytes& out, uint64_t value) {
    uint8_t digits[10];
    int n = 0;
    do {
        digits[n++] = uint8_t(value & 0x7F);
        value >>= 7;
    } while (value != 0);
    while (n > 1) out.push_back(uint8_t(digits[--n] | 0x80));
    out.push_back(digits[0]);
}

struct GlyphSpec {
    int32_t width = 0;
    Bytes runs;  // empty: no glyph
};

struct FontSpec {
    uint64_t space = 3;
    uint64_t cell = 10;
    uint64_t third = 8;
    uint64_t first = 'A';
    std::vector<GlyphSpec> glyphs;  // first, first + 1, ...
};

inline Bytes encodeFont(const FontSpec& recipe) {
    Bytes out;
    putVar(out, recipe.space);
    putVar(out, recipe.cell);
    putVar(out, recipe.third);
    putVar(out, recipe.first);
    putVar(out, recipe.first + recipe.glyphs.size() - 1);
    uint64_t total = 0;
    for (const GlyphSpec& g : recipe.glyphs) {
        putVar(out, g.runs.size());
        if (!g.runs.empty()) putVar(out, uint64_t(g.width));
        total += g.runs.size();
    }
    putVar(out, total);
    for (const GlyphSpec& g : recipe.glyphs) out.insert(out.end(), g.runs.begin(), g.runs.end());
    return out;
}

// A scratch folder for the duration of one test; the path rule points at it.
class ScratchFolder {
  public:
    ScratchFolder() {
        folder_ = makeScratchFolder("greenhop-text") + "/";
        setBasePath(folder_.c_str());
    }
    ~ScratchFolder() {
        for (const std::string& name : files_) std::remove((folder_ + name).c_str());
        rmdir(folder_.c_str());
        setBasePath("");
    }
    void write(const std::string& name, const Bytes& bytes) {
        FILE* file = std::fopen((folder_ + name).c_str(), "wb");
        if (!file) return;
        if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
        files_.push_back(name);
    }
    void write(const std::string& name, const std::string& text) {
        write(name, Bytes(text.begin(), text.end()));
    }
    const std::string& folder() const { return folder_; }

  private:
    std::string folder_;
    std::vector<std::string> files_;
};
