#include "shell/headless/headless.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "game/autoplay.h"
#include "game/golf.h"
#include "png/png_file.h"
#include "runtime/stream.h"
#include "runtime/wrapping.h"
#include "shell/entry.h"
#include "shell/headless/script.h"
#include "shell/input.h"
#include "shell/options.h"
#include "shell/screenshot.h"
#include "shell/shell_display.h"

namespace {
void finish(int status) {
    std::fflush(nullptr);
    std::_Exit(status);
}

// Keeps the last presented picture, as the window would show it, and prints the sounds.
class HeadlessDisplay : public ShellDisplay {
  public:
    using ShellDisplay::ShellDisplay;

    int32_t playSound(Ref<String> name) override {
        if (name) std::printf("sound %s\n", name->text());
        return 1;
    }
    void present(const int32_t* frame, int32_t width, int32_t height, int32_t x0, int32_t y0,
                 int32_t x1, int32_t y1) override {
        if (!frame || width <= 0 || height <= 0) return;
        if (width != width_ || height != height_) {
            picture_.assign(size_t(width) * height, 0);
            width_ = width;
            height_ = height;
            x0 = 0, y0 = 0, x1 = width, y1 = height;
        }
        x0 = std::max(x0, 0), y0 = std::max(y0, 0);
        x1 = std::min(x1, width), y1 = std::min(y1, height);
        for (int32_t y = y0; y < y1; ++y)
            for (int32_t x = x0; x < x1; ++x)
                picture_[size_t(y) * width + x] = uint32_t(frame[size_t(y) * width + x]);
    }
    void exitProcess(int32_t status) override { finish(status); }

    // Saves the picture as a new file (see saveNewPicture); the path, or empty with `error`.
    std::string screenshot(const std::string& folder, const std::string& name,
                           std::string& error) const {
        std::vector<uint8_t> file;
        if (!encodePng(picture_.data(), width_, height_, false, file)) {
            error = "no picture to save";
            return "";
        }
        return saveNewPicture(folder, name, file, error);
    }

  private:
    std::vector<uint32_t> picture_;
    int32_t width_ = 0, height_ = 0;
};

// Something that acts each time the game sleeps, at the new virtual time.
class Driver {
  public:
    virtual ~Driver() = default;
    virtual void advance(int32_t now, int32_t frame) = 0;
};

// The game's millisecond counter is time since the device started, and the game draws its
// chance from its low bits: the virtual one starts as on a device up for a while (the same
// every run), and scripts see the time elapsed since the start. Both are 32-bit milliseconds
// that wrap around, as the device's counter does after 49.7 days.
class VirtualClock : public ClockSource {
  public:
    static constexpr uint32_t kUptime = 1234567;
    explicit VirtualClock(int32_t start) : now_(start) {}
    int32_t now() override { return wrapAdd(int32_t(kUptime), now_); }
    void sleep(int32_t milliseconds) override {
        if (milliseconds > 0) now_ = wrapAdd(now_, milliseconds);
        ++frames_;
        if (driver_) driver_->advance(now_, frames_);
    }
    void setDriver(Driver* driver) { driver_ = driver; }
    int32_t frames() const { return frames_; }

  private:
    int32_t now_;
    int32_t frames_ = 0;
    Driver* driver_ = nullptr;
};

// True once the wrapping millisecond count `now` has reached `due` (less than 2^31 ms ahead).
bool reached(int32_t now, int32_t due) {
    return wrapSub(now, due) >= 0;
}

// Where the script's clock starts: 0, or GREENHOP_CLOCK_START milliseconds (tests use it to
// run across the counter's wrap without waiting weeks of game time).
int32_t clockStart() {
    const char* text = std::getenv("GREENHOP_CLOCK_START");
    if (!text || !*text) return 0;
    char* end = nullptr;
    unsigned long long value = std::strtoull(text, &end, 10);
    return *end ? 0 : int32_t(uint32_t(value));
}

void printState(int32_t frame, int32_t now) {
    Ref<String> summary = gGame->stateSummary();
    std::printf("frame=%d time=%u %s\n", frame, uint32_t(now), summary ? summary->text() : "");
}

class ScriptDriver : public Driver {
  public:
    ScriptDriver(std::string text, std::vector<ScriptCommand> commands, HeadlessDisplay* display,
                 std::string outDir, int32_t start)
        : text_(std::move(text)),
          commands_(std::move(commands)),
          due_(start),
          display_(display),
          outDir_(std::move(outDir)) {}

    void advance(int32_t now, int32_t frame) override {
        while (next_ < commands_.size() && reached(now, due_)) {
            const ScriptCommand& c = commands_[next_++];
            run(c, now, frame);
        }
        // The script ends once its last command ran and its last wait has passed.
        if (next_ >= commands_.size() && reached(now, due_)) finish(0);
    }

  private:
    void run(const ScriptCommand& c, int32_t now, int32_t frame) {
        Golf* game = gGame.get();
        const int32_t factor = pixelFactor();  // screen pixels to game pixels
        switch (c.kind) {
            case ScriptCommand::kWait:
                due_ = wrapAdd(now, c.a);
                break;
            case ScriptCommand::kKey:
                desktopKeyDownMessage(game, c.a);
                keyUpMessage(game, c.a);
                break;
            case ScriptCommand::kDown:
                desktopKeyDownMessage(game, c.a);
                break;
            case ScriptCommand::kUp:
                keyUpMessage(game, c.a);
                break;
            case ScriptCommand::kChar:
                characterMessage(game, c.a);
                break;
            case ScriptCommand::kTap:
                stylusDownMessage(game, c.a / factor, c.b / factor, false);
                stylusUpMessage(game, c.a / factor, c.b / factor, false);
                break;
            case ScriptCommand::kPress:
                stylusDownMessage(game, c.a / factor, c.b / factor, false);
                break;
            case ScriptCommand::kRelease:
                stylusUpMessage(game, c.a / factor, c.b / factor, false);
                break;
            case ScriptCommand::kResize:
                windowResized(c.a, c.b);
                break;
            case ScriptCommand::kShot:
                shot(c);
                break;
            case ScriptCommand::kState:
                printState(frame, now);
                break;
            case ScriptCommand::kQuit:
                finish(0);
                break;
        }
    }

    // The name asked for, else the next free one (said on standard error); with none free, or
    // nothing written, the run ends with status 1.
    void shot(const ScriptCommand& c) {
        std::fflush(stdout);
        std::string error, folder = outDir_ + "/", name(scriptName(text_, c));
        std::string path = display_->screenshot(folder, name, error);
        if (path.empty()) {
            std::fprintf(stderr, "greenhopmob: line %d: %s\n", c.line, error.c_str());
            finish(1);
        }
        if (path != folder + name)
            std::fprintf(stderr, "greenhopmob: line %d: %s is taken; saved as %s\n", c.line,
                         name.c_str(), path.c_str());
    }

    std::string text_;  // the script, which the shots' names point into
    std::vector<ScriptCommand> commands_;
    size_t next_ = 0;
    int32_t due_;
    HeadlessDisplay* display_;
    std::string outDir_;
};

// Feeds the autoplayer's key presses through the same message rules as the window.
class AutoplayDriver : public Driver, public AutoplayInput {
  public:
    AutoplayDriver(const Options& options, int32_t start)
        : player_(options.holes, options.players, options.practice), start_(start) {}

    void advance(int32_t now, int32_t) override {
        // A fair player finishes 18 holes well inside two hours of game time.
        if (wrapSub(now, start_) > 2 * 60 * 60 * 1000) {
            std::fprintf(stderr, "greenhopmob: the autoplayer did not finish in time\n");
            finish(1);
        }
        if (!player_.onFrame(*gGame, *this)) finish(0);
    }
    void key(int32_t virtualKey) override {
        desktopKeyDownMessage(gGame.get(), virtualKey);
        keyUpMessage(gGame.get(), virtualKey);
    }
    void character(int32_t code) override { characterMessage(gGame.get(), code); }
    void tap(int32_t x, int32_t y) override {
        stylusDownMessage(gGame.get(), x, y, false);
        stylusUpMessage(gGame.get(), x, y, false);
    }

  private:
    Autoplayer player_;
    int32_t start_;
};
}  // namespace

int runHeadless(const Options& options) {
    std::vector<ScriptCommand> commands;
    std::string text;
    if (!options.autoplay) {
        std::string error;
        if (!readScriptFile(options.script, text, error)) {
            std::fprintf(stderr, "greenhopmob: %s: %s\n", options.script.c_str(), error.c_str());
            return 2;
        }
        struct stat out {};
        if (stat(options.outDir.c_str(), &out) != 0 || !S_ISDIR(out.st_mode)) {
            std::fprintf(stderr, "greenhopmob: the screenshot folder %s is not a folder\n",
                         options.outDir.c_str());
            return 2;
        }
        if (!parseScript(text, commands, error)) {
            std::fprintf(stderr, "greenhopmob: %s: %s\n", options.script.c_str(), error.c_str());
            return 2;
        }
    }
    const int32_t start = clockStart();
    static VirtualClock clock(start);
    setClockSource(&clock);
    gShell.touch = options.touch;
    auto* display = new HeadlessDisplay(options.pocketPC);
    std::unique_ptr<Driver> driver;
    if (options.autoplay)
        driver = std::make_unique<AutoplayDriver>(options, start);
    else
        driver = std::make_unique<ScriptDriver>(std::move(text), std::move(commands), display,
                                                options.outDir, start);
    clock.setDriver(driver.get());
    startGame(display, options.width, options.height);
    gGame->run();
    finish(0);
    return 0;
}
