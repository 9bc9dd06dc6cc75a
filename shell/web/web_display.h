// The browser backend's display: the game's frame on the page's canvas, Web Audio for the
// sounds, the settings file mirrored into the page's local storage.
#pragma once

#include <cstdint>
#include <vector>

#include "shell/shell_display.h"

// The folder in the page's in-memory file system that holds the data files.
constexpr const char* kWebProgramFolder = "/greenhop/";

class WebDisplay : public ShellDisplay {
  public:
    explicit WebDisplay(bool pocketPC) : ShellDisplay(pocketPC) {}

    int32_t writeFile(Ref<String> name, ByteArray bytes) override;
    int32_t playSound(Ref<String> name) override;
    void present(const int32_t* frame, int32_t width, int32_t height, int32_t x0, int32_t y0,
                 int32_t x1, int32_t y1) override;
    void exitProcess(int32_t status) override;
    // A page cannot close its tab: the menu's Exit and Escape go back to the title.
    bool canExit() override { return false; }

    // Puts the part of the picture that changed since the last call on the canvas. The game
    // runs on the page's thread, so this is called whenever it is about to yield to the page.
    void flush();

  private:
    // The presented picture as the canvas takes it: bytes R, G, B, 255 per pixel.
    std::vector<uint32_t> picture_;
    int32_t width_ = 0, height_ = 0;
    int32_t dirtyX0_ = 0, dirtyY0_ = 0, dirtyX1_ = 0, dirtyY1_ = 0;
};
