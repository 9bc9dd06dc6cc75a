#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A plain 24-bit picture that the data tools draw their previews into and save as PNG.
class RgbImage {
  public:
    RgbImage(int width, int height, uint32_t fill = 0);

    int width() const { return width_; }
    int height() const { return height_; }

    // Pixels are 0x00RRGGBB; reads and writes outside the picture are ignored (reads give 0).
    uint32_t get(int x, int y) const;
    void set(int x, int y, uint32_t rgb);
    void fillRect(int x0, int y0, int x1, int y1, uint32_t rgb);

    // Each pixel becomes a factor x factor block.
    RgbImage scaled(int factor) const;

    // Writes an 8-bit RGB PNG; false when the file cannot be written.
    bool writePng(const std::string& path) const;

  private:
    int width_;
    int height_;
    std::vector<uint32_t> pixels_;
};
