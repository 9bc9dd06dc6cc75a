#include "shell/sdl/sdl_display.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "png/png_file.h"
#include "runtime/stream.h"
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

SdlDisplay::Rect SdlDisplay::unite(const Rect& a, const Rect& b) {
    if (a.empty()) return b;
    if (b.empty()) return a;
    return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

void SdlDisplay::copyRect(const int32_t* frame, const Rect& r) {
    Rect c{std::max(r.x0, 0), std::max(r.y0, 0), std::min(r.x1, width_), std::min(r.y1, height_)};
    if (c.empty()) return;
    for (int32_t y = c.y0; y < c.y1; ++y) {
        std::memcpy(&picture_[size_t(y) * width_ + c.x0], frame + size_t(y) * width_ + c.x0,
                    size_t(c.x1 - c.x0) * 4);
    }
}

void SdlDisplay::present(const int32_t* frame, int32_t width, int32_t height, int32_t x0,
                         int32_t y0, int32_t x1, int32_t y1) {
    if (!frame || width <= 0 || height <= 0) return;
    pending_ = unite(pending_, Rect{x0, y0, x1, y1});
    if (pending_.empty()) return;  // a frame end with nothing held back
    // The window thread holds the lock only to copy what changed out of the picture; a frame
    // that finds it busy leaves its rectangle for the next frame end, which every frame has.
    std::unique_lock<std::mutex> guard(lock_, std::try_to_lock);
    if (!guard.owns_lock()) return;
    if (width != width_ || height != height_) {
        picture_.assign(size_t(width) * height, 0);
        width_ = width;
        height_ = height;
        pending_ = Rect{0, 0, width, height};
    }
    copyRect(frame, pending_);
    noteChanged(pending_);
    pending_ = Rect{};
    guard.unlock();
    if (!paintPosted_.exchange(true)) {
        SDL_Event event{};
        event.type = paintEvent();
        SDL_PushEvent(&event);
    }
}

void SdlDisplay::noteChanged(const Rect& r) {
    Rect c{std::max(r.x0, 0), std::max(r.y0, 0), std::min(r.x1, width_), std::min(r.y1, height_)};
    if (c.empty()) return;
    // A few rectangles are uploaded one by one; beyond that, their union at once.
    if (changed_.size() >= kMaxChanged) {
        for (const Rect& other : changed_) c = unite(c, other);
        changed_.clear();
    }
    changed_.push_back(c);
}

bool SdlDisplay::takeChanges(bool whole) {
    std::lock_guard<std::mutex> guard(lock_);
    if (width_ <= 0 || height_ <= 0) return false;
    if (shownWidth_ != width_ || shownHeight_ != height_) {
        shown_.assign(picture_.size(), 0);
        shownWidth_ = width_;
        shownHeight_ = height_;
        whole = true;
    }
    if (whole) changed_.assign(1, Rect{0, 0, width_, height_});
    taken_ = changed_;
    changed_.clear();
    for (const Rect& r : taken_)
        for (int32_t y = r.y0; y < r.y1; ++y)
            std::memcpy(&shown_[size_t(y) * width_ + r.x0], &picture_[size_t(y) * width_ + r.x0],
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

bool SdlDisplay::screenshot(const std::string& path) {
    std::vector<uint32_t> picture;
    int32_t width = 0, height = 0;
    {
        std::lock_guard<std::mutex> guard(lock_);
        picture = picture_;
        width = width_;
        height = height_;
    }
    return width > 0 && height > 0 && writePng(path, picture.data(), width, height, false);
}

void SdlDisplay::openAudio() {
    SDL_AudioSpec want{};
    want.freq = 22050;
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
