// The SDL2 desktop backend: one window, the window thread's event loop, presentation and sound.
#pragma once

#include <SDL.h>

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "shell/frame_copy.h"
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
    // Window thread: stops or restarts the sound device while the window is not in front.
    void pauseAudio(bool pause);
    // Window thread: copies what was presented since the last paint into the texture and shows
    // the picture, each game pixel as factor x factor screen pixels (2: stretched over the
    // screen size). Shows nothing when nothing changed, unless `force` (the window was exposed).
    // True when it showed the picture.
    bool paint(SDL_Renderer* renderer, int32_t screenWidth, int32_t screenHeight, int32_t factor,
               bool force);

    // The same drawn straight into the window's surface, sending only the changed parts of the
    // window to the screen: for screens drawn without a graphics processor.
    bool paintWindow(SDL_Window* window, int32_t factor, bool force);

    // Window thread: saves the last presented picture, in game pixels, as a new PNG file in
    // `folder` (see saveNewPicture); the path written, or empty with `error` set.
    std::string screenshot(const std::string& folder, const std::string& name, std::string& error);

    // The event type that asks the window thread to paint.
    static Uint32 paintEvent();

  private:
    using Rect = FrameArea;
    void noteChanged(const Rect& r);
    // Window thread: copies what changed (everything when `whole`) into `shown_` and lists it in
    // `taken_`; false before the first picture.
    bool takeChanges(bool whole);
    static constexpr size_t kMaxChanged = 8;

    // The last presented picture, handed over by the game thread and read by the window thread.
    FrameCopy frame_;
    std::vector<Rect> changed_;  // parts of the picture not yet in the texture (under the lock)
    std::atomic<bool> paintPosted_{false};

    SDL_Texture* texture_ = nullptr;
    int32_t textureWidth_ = 0, textureHeight_ = 0;
    // Window thread only: its copy of the picture and what changed in it since the last paint.
    std::vector<uint32_t> shown_;
    int32_t shownWidth_ = 0, shownHeight_ = 0;
    std::vector<Rect> taken_;
    SDL_Surface* lastScreen_ = nullptr;
    int32_t screenWidth_ = 0, screenHeight_ = 0;    // of the window surface last drawn
    int32_t surfaceWidth_ = 0, surfaceHeight_ = 0;  // the picture size last drawn there
    SDL_AudioDeviceID audio_ = 0;
    SDL_AudioSpec audioSpec_{};
};

// Runs the whole desktop program; returns the exit status. With `missingData` not empty it
// only tells the player (on standard error and, when there is a display, in a message box)
// and returns 1.
// Data files missing or damaged are named on standard error and in the box.
struct Options;
int runSdl(const Options& options, const std::vector<std::string>& missingData);

// A box saying why the game cannot start, when there is a display to show it on.
void showStartProblem(const std::string& text);
