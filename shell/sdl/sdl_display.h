// The SDL2 desktop backend: one window, the window thread's event loop, presentation and sound.
#pragma once

#include <SDL.h>

#include <atomic>
#include <mutex>
#include <vector>

#include "shell/shell_display.h"

class SdlDisplay : public ShellDisplay {
public:
    explicit SdlDisplay(bool pocketPC) : ShellDisplay(pocketPC) {}
    ~SdlDisplay() override;

    int32_t playSound(Ref<String> name) override;
    void present(const int32_t* frame, int32_t width, int32_t height, int32_t x0, int32_t y0,
                 int32_t x1, int32_t y1) override;
    void exitProcess(int32_t status) override;

    // Window thread: opens the sound device (silently without one).
    void openAudio();
    // Bytes of sound still waiting to be played; ~0 without a sound device.
    Uint32 queuedAudioBytes() const { return audio_ ? SDL_GetQueuedAudioSize(audio_) : ~0u; }
    // Window thread: copies the presented picture into the texture and shows it.
    void paint(SDL_Renderer* renderer, int32_t screenWidth, int32_t screenHeight, bool doubled);

    // The event type that asks the window thread to paint.
    static Uint32 paintEvent();

private:
    struct Rect {
        int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        bool empty() const { return x0 >= x1 || y0 >= y1; }
    };
    void copyRect(const int32_t* frame, const Rect& r);
    static Rect unite(const Rect& a, const Rect& b);

    // The last presented picture, written by the game thread under `lock_` and read by the
    // window thread under it; the game thread only ever tries the lock, so it never waits.
    std::mutex lock_;
    std::vector<uint32_t> picture_;
    int32_t width_ = 0, height_ = 0;
    bool changed_ = false;
    // Game thread only: a rectangle that could not be copied yet because the lock was busy.
    Rect pending_;
    std::atomic<bool> paintPosted_{false};

    SDL_Texture* texture_ = nullptr;
    int32_t textureWidth_ = 0, textureHeight_ = 0;
    SDL_AudioDeviceID audio_ = 0;
    SDL_AudioSpec audioSpec_{};
};

// Runs the whole desktop program; returns the exit status.
struct Options;
int runSdl(const Options& options);
