// The game on its own thread while this thread plays the window: keys, characters, taps and
// size changes arrive at random moments and finished rectangles are copied out under a
// try-lock, as in the desktop window. Built with ThreadSanitizer, it shows the two threads
// share nothing unguarded. Ends with status 0 when the game stopped as asked.
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "game/golf.h"
#include "runtime/stream.h"
#include "shell/entry.h"
#include "shell/input.h"
#include "shell/shell_display.h"
#include "terrain/ground_renderer.h"

namespace {
class WindowDisplay : public ShellDisplay {
  public:
    using ShellDisplay::ShellDisplay;
    int32_t playSound(Ref<String>) override { return 1; }
    void present(const int32_t* frame, int32_t width, int32_t height, int32_t, int32_t, int32_t,
                 int32_t) override {
        std::unique_lock<std::mutex> guard(lock_, std::try_to_lock);
        if (!guard.owns_lock()) return;
        picture_.assign(frame, frame + size_t(width) * height);
        presented_.fetch_add(1);
    }
    void exitProcess(int32_t) override {}
    // The window thread's paint: reads the copied picture under the lock.
    uint32_t paint() {
        std::lock_guard<std::mutex> guard(lock_);
        uint32_t sum = 0;
        for (int32_t p : picture_) sum += uint32_t(p);
        return sum;
    }
    int32_t presented() const { return presented_.load(); }

  private:
    std::mutex lock_;
    std::vector<int32_t> picture_;
    std::atomic<int32_t> presented_{0};
};
}  // namespace

int main(int argc, char** argv) {
    // Arguments: seconds to run, and the folder holding the game's data (default: beside us).
    int seconds = argc > 1 ? std::atoi(argv[1]) : 4;
    std::string problem;
    if (!setUpProgramFolder(problem)) return 1;
    std::string data = argc > 2 ? std::string(argv[2]) + "/" : "";
    if (!data.empty()) setBasePath(data.c_str());
    // The terrain rendered by a pool of workers, as the game does on a machine of several cores.
    GroundRenderer::setThreads(3);
    auto* display = new WindowDisplay(false);
    Ref<Vdisplay> keep(display);
    startGame(display, 480, 640);
    std::thread game([] { gGame->run(); });

    std::mt19937 random(12345);
    const int32_t keys[] = {vk::kLeft, vk::kRight, vk::kUp, vk::kDown, vk::kReturn, '1', '5', '7'};
    const int32_t sizes[][2] = {{480, 640}, {640, 480}, {352, 416}, {800, 600}};
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    uint32_t seen = 0;
    while (std::chrono::steady_clock::now() < end) {
        switch (random() % 6) {
            case 0:
            case 1: {
                int32_t k = keys[random() % 8];
                keyDownMessage(gGame.get(), k);
                keyUpMessage(gGame.get(), k);
                break;
            }
            case 2:
                characterMessage(gGame.get(), "#* aN"[random() % 5]);
                break;
            case 3:
                stylusDownMessage(gGame.get(), int32_t(random() % 480), int32_t(random() % 640),
                                  true);
                stylusUpMessage(gGame.get(), int32_t(random() % 480), int32_t(random() % 640),
                                true);
                break;
            case 4: {
                const int32_t* s = sizes[random() % 4];
                windowResized(s[0], s[1]);
                break;
            }
            default:
                seen += display->paint();
                break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(random() % 20));
    }
    gGame->requestQuit();
    game.join();
    std::printf("frames presented %d (checksum %u)\n", display->presented(), seen);
    return display->presented() > 0 ? 0 : 1;
}
