#include "shell/sdl/sdl_display.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "runtime/stream.h"
#include "shell/wave.h"

SdlDisplay::~SdlDisplay() {
    if (texture_) SDL_DestroyTexture(texture_);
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
    std::unique_lock<std::mutex> guard(lock_, std::try_to_lock);
    if (!guard.owns_lock()) return;  // copied with the next rectangle
    if (width != width_ || height != height_) {
        picture_.assign(size_t(width) * height, 0);
        width_ = width;
        height_ = height;
        pending_ = Rect{0, 0, width, height};
    }
    copyRect(frame, pending_);
    pending_ = Rect{};
    changed_ = true;
    guard.unlock();
    if (!paintPosted_.exchange(true)) {
        SDL_Event event{};
        event.type = paintEvent();
        SDL_PushEvent(&event);
    }
}

void SdlDisplay::paint(SDL_Renderer* renderer, int32_t screenWidth, int32_t screenHeight,
                       bool doubled) {
    paintPosted_.store(false);
    {
        std::lock_guard<std::mutex> guard(lock_);
        if (width_ <= 0 || height_ <= 0) return;
        if (!texture_ || textureWidth_ != width_ || textureHeight_ != height_) {
            if (texture_) SDL_DestroyTexture(texture_);
            texture_ = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888,
                                         SDL_TEXTUREACCESS_STREAMING, width_, height_);
            textureWidth_ = width_;
            textureHeight_ = height_;
            changed_ = true;
        }
        if (!texture_) return;
        if (changed_) SDL_UpdateTexture(texture_, nullptr, picture_.data(), width_ * 4);
        changed_ = false;
    }
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_Rect target{0, 0, doubled ? screenWidth : textureWidth_,
                    doubled ? screenHeight : textureHeight_};
    SDL_RenderCopy(renderer, texture_, nullptr, &target);
    SDL_RenderPresent(renderer);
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
