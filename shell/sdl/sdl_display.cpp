#include "shell/sdl/sdl_display.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "png/png_file.h"
#include "runtime/stream.h"
#include "shell/screenshot.h"
#include "shell/wave.h"

SdlDisplay::~SdlDisplay() {
    if (texture_) SDL_DestroyTexture(texture_);
}

void SdlDisplay::pauseAudio(bool pause) {
    if (audio_) SDL_PauseAudioDevice(audio_, pause ? 1 : 0);
}

Uint32 SdlDisplay::paintEvent() {
    static Uint32 type = SDL_RegisterEvents(1);
    return type;
}

void SdlDisplay::present(const int32_t* frame, int32_t width, int32_t height, int32_t x0,
                         int32_t y0, int32_t x1, int32_t y1) {
    // The window thread holds the lock only to copy what changed out of the picture.
    Rect copied = frame_.handOver(frame, width, height, Rect{x0, y0, x1, y1},
                                  [this](const Rect& r) { noteChanged(r); });
    if (copied.empty()) return;
    if (!paintPosted_.exchange(true)) {
        SDL_Event event{};
        event.type = paintEvent();
        SDL_PushEvent(&event);
    }
}

void SdlDisplay::noteChanged(const Rect& r) {
    Rect c{std::max(r.x0, 0), std::max(r.y0, 0), std::min(r.x1, frame_.width()),
           std::min(r.y1, frame_.height())};
    if (c.empty()) return;
    // A few rectangles are uploaded one by one; beyond that, their union at once.
    if (changed_.size() >= kMaxChanged) {
        for (const Rect& other : changed_) c = unite(c, other);
        changed_.clear();
    }
    changed_.push_back(c);
}

bool SdlDisplay::takeChanges(bool whole) {
    std::lock_guard<std::mutex> guard(frame_.lock());
    const int32_t width = frame_.width(), height = frame_.height();
    if (width <= 0 || height <= 0) return false;
    if (shownWidth_ != width || shownHeight_ != height) {
        shown_.assign(frame_.pixels().size(), 0);
        shownWidth_ = width;
        shownHeight_ = height;
        whole = true;
    }
    if (whole) changed_.assign(1, Rect{0, 0, width, height});
    taken_ = changed_;
    changed_.clear();
    const uint32_t* picture = frame_.pixels().data();
    for (const Rect& r : taken_)
        for (int32_t y = r.y0; y < r.y1; ++y)
            std::memcpy(&shown_[size_t(y) * width + r.x0], &picture[size_t(y) * width + r.x0],
                        size_t(r.x1 - r.x0) * 4);
    return true;
}

bool SdlDisplay::paint(SDL_Renderer* renderer, int32_t screenWidth, int32_t screenHeight,
                       int32_t factor, bool force) {
    paintPosted_.store(false);
    bool newTexture = !texture_ || textureWidth_ != shownWidth_ || textureHeight_ != shownHeight_;
    if (!takeChanges(newTexture)) return false;
    if (!texture_ || textureWidth_ != shownWidth_ || textureHeight_ != shownHeight_) {
        if (texture_) SDL_DestroyTexture(texture_);
        texture_ = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                     shownWidth_, shownHeight_);
        textureWidth_ = shownWidth_;
        textureHeight_ = shownHeight_;
        taken_.assign(1, Rect{0, 0, shownWidth_, shownHeight_});
    }
    if (!texture_) return false;
    // Only what the game presented since the last paint goes to the texture.
    for (const Rect& r : taken_) {
        SDL_Rect area{r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0};
        SDL_UpdateTexture(texture_, &area, &shown_[size_t(r.y0) * shownWidth_ + r.x0],
                          shownWidth_ * 4);
    }
    if (taken_.empty() && !force) return false;  // nothing new: the screen already shows it
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    // Doubled: stretched over the whole window; otherwise each game pixel is factor x factor.
    SDL_Rect target{0, 0, factor == 2 ? screenWidth : textureWidth_ * factor,
                    factor == 2 ? screenHeight : textureHeight_ * factor};
    SDL_RenderCopy(renderer, texture_, nullptr, &target);
    SDL_RenderPresent(renderer);
    return true;
}

bool SdlDisplay::paintWindow(SDL_Window* window, int32_t factor, bool force) {
    paintPosted_.store(false);
    SDL_Surface* screen = SDL_GetWindowSurface(window);
    if (!screen) return false;
    // A new window surface (or an exposed window) is drawn whole.
    bool whole = force || screen != lastScreen_ || screenWidth_ != screen->w ||
                 screenHeight_ != screen->h || surfaceWidth_ != shownWidth_ ||
                 surfaceHeight_ != shownHeight_;
    if (!takeChanges(whole)) return false;
    if (whole || surfaceWidth_ != shownWidth_ || surfaceHeight_ != shownHeight_) {
        SDL_FillRect(screen, nullptr, 0);
        taken_.assign(1, Rect{0, 0, shownWidth_, shownHeight_});
        lastScreen_ = screen;
        screenWidth_ = screen->w;
        screenHeight_ = screen->h;
        surfaceWidth_ = shownWidth_;
        surfaceHeight_ = shownHeight_;
    }
    if (taken_.empty()) return false;  // nothing new: the screen already shows it
    SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormatFrom(
        shown_.data(), shownWidth_, shownHeight_, 32, shownWidth_ * 4, SDL_PIXELFORMAT_RGB888);
    if (!picture) return false;
    std::vector<SDL_Rect> areas;
    for (const Rect& r : taken_) {
        SDL_Rect from{r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0};
        SDL_Rect to{r.x0 * factor, r.y0 * factor, from.w * factor, from.h * factor};
        if (factor == 1)
            SDL_BlitSurface(picture, &from, screen, &to);
        else
            SDL_BlitScaled(picture, &from, screen, &to);
        // The blit cuts `to` to the window; only that part is sent.
        if (to.w > 0 && to.h > 0) areas.push_back(to);
    }
    SDL_FreeSurface(picture);
    if (areas.empty()) return false;
    // Only the changed parts of the window go to the screen.
    SDL_UpdateWindowSurfaceRects(window, areas.data(), int(areas.size()));
    return true;
}

std::string SdlDisplay::screenshot(const std::string& folder, const std::string& name,
                                   std::string& error) {
    std::vector<uint32_t> picture;
    int32_t width = 0, height = 0;
    {
        std::lock_guard<std::mutex> guard(frame_.lock());
        picture = frame_.pixels();
        width = frame_.width();
        height = frame_.height();
    }
    std::vector<uint8_t> file;
    if (!encodePng(picture.data(), width, height, false, file)) {
        error = "no picture to save";
        return "";
    }
    return saveNewPicture(folder, name, file, error);
}

void SdlDisplay::openAudio() {
    SDL_AudioSpec want{};
    want.freq = wave::kDeviceRate;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 1024;
    audio_ = SDL_OpenAudioDevice(nullptr, 0, &want, &audioSpec_, 0);
    if (audio_) SDL_PauseAudioDevice(audio_, 0);
}

int32_t SdlDisplay::playSound(Ref<String> name) {
    if (!name || !audio_) return 1;
    // The sound's name is used as it stands: no leading "/" dropped, no extension added.
    std::string path = std::string(basePath()) + name->text();
    if (path.size() > size_t(kMaxPath)) return 1;
    // Checked and converted by our own reader: a damaged or absurd file is skipped silently.
    ByteArray file = readWholePath(path.c_str(), wave::kMaxFileBytes);
    std::vector<int16_t> samples;
    if (audioSpec_.format != AUDIO_S16SYS || audioSpec_.channels != 1 ||
        !wave::convert(file.data(), size_t(file.length()), audioSpec_.freq, samples))
        return 1;
    // One sound at a time: a new one replaces the one playing.
    SDL_ClearQueuedAudio(audio_);
    SDL_QueueAudio(audio_, samples.data(), Uint32(samples.size() * sizeof(int16_t)));
    return 1;
}

void SdlDisplay::exitProcess(int32_t status) {
    // The game thread is not stopped and the game is not destroyed: the process just ends.
    std::fflush(nullptr);
    std::_Exit(status);
}
