// The settings and progress file "greenhop", through the game's own read path: a Golf with a
// display whose readFile hands over the fuzz bytes (as many as the record takes, answering 1
// only for a whole record). The game sets up, shows the title and the menu, resumes the saved
// game, plays into its first hole, goes back to the menu and switches the sound and the figure.
// Each record it writes must be whole and well formed, keep the reserved bytes it read, and the
// settings it applied must be those of the file.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "game/golf.h"
#include "game/settings.h"
#include "game/tables.h"
#include "images/ilib.h"
#include "runtime/display.h"
#include "runtime/stream.h"
#include "terrain/terrain_view.h"
#include "text/menu.h"
#include "text/text.h"
#include "vector/polygon.h"

namespace {
using namespace SettingsRecord;
constexpr int32_t kRecordBytes = kBytes;

class RecordDisplay : public Vdisplay {
  public:
    RecordDisplay(const uint8_t* data, size_t size) : file_(data, data + size) {}

    String* platformName() override { return lit("PocketPC"); }
    int32_t readFile(Ref<String> name, ByteArray bytes) override {
        if (!name || std::strcmp(name->text(), kFileName) != 0) return 0;
        size_t n = std::min(file_.size(), size_t(bytes.length()));
        if (n > 0) std::memcpy(bytes.data(), file_.data(), n);
        return n == size_t(bytes.length()) ? 1 : 0;
    }
    int32_t writeFile(Ref<String> name, ByteArray bytes) override {
        EXPECT_OR_DIE(name && std::strcmp(name->text(), kFileName) == 0);
        written.emplace_back(bytes.begin(), bytes.end());
        return 1;
    }
    int32_t playSound(Ref<String>) override { return 1; }
    void present(const int32_t*, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) override {}
    void exitProcess(int32_t) override { std::abort(); }  // nothing here asks for the exit

    std::vector<Bytes> written;

  private:
    Bytes file_;
};

void step(Golf& game, int32_t frames) {
    for (int32_t i = 0; i < frames; ++i) {
        game.applyPendingResize();
        if (game.stepState()) {
            game.repaint();
            game.waitFrame(16);
        }
    }
}

void press(Golf& game, int32_t key) {
    game.keyPressed(key);
    game.keyReleased(key);
}

// A record as the game must write it: hole 0..17, the total, flags of two bits matching the
// game's settings, and the reserved bytes as they were read (0 where the file had none).
void checkRecord(const Bytes& record, const Golf& game, const uint8_t* data, size_t size) {
    EXPECT_OR_DIE(record.size() == size_t(kRecordBytes));
    auto field = [&](int32_t offset) { return record[offset] | record[offset + 1] << 8; };
    int32_t hole = field(kHoleOffset);
    int32_t total = field(kTotalOffset);
    int32_t flags = field(kFlagsOffset);
    EXPECT_OR_DIE(hole == game.holeIndex && hole >= 0 && hole < kHoleCount);
    EXPECT_OR_DIE(total == (settingsTotal(game.card) & 0xFFFF));
    EXPECT_OR_DIE(flags == (game.muted ? kMutedFlag : 0) +
                               (game.golferBaseFrame == Picture::kFemaleGolfer ? kFemaleFlag : 0));
    for (size_t i = kFirstReserved; i < size_t(kRecordBytes); ++i)
        EXPECT_OR_DIE(record[i] == (i < size ? data[i] : 0));
}
// The game's trees are meant to live as long as the process; these targets make a game per input.
void takeApart(Golf& game) {
    const Ref<Vsprite> trees[] = {game.aboutPanel,
                                  game.golfer,
                                  game.aimLegend,
                                  game.clubMenu,
                                  game.mainMenu,
                                  game.mapLegend,
                                  game.messageText,
                                  game.map,
                                  game.hud.root,
                                  game.hud.resultPanel,
                                  game.scorePanel.panel,
                                  game.meter.panel,
                                  game.view,
                                  game.titlePicture,
                                  game.loadingText,
                                  game.roundPanels.questionPanel,
                                  game.roundPanels.practicePanel,
                                  game.roundPanels.handOverPanel};
    for (const Ref<Vsprite>& tree : trees) dismantle(tree);
    dismantle(Ref<Vsprite>(&game));
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The game's data files, when given, make the holes real; without them every file is missing.
    const char* data = std::getenv("GREENHOP_FUZZ_DATA");
    std::string folder = data ? std::string(data) + "/" : fuzzFolder();
    setBasePath(folder.c_str());
    useInstantClock();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Ref<RecordDisplay> display = make<RecordDisplay>(data, size);
    Ref<Golf> game = make<Golf>();
    game->setSize(240, 320);
    game->setDisplay(display);
    game->images = make<Vilib>(display, lit("golf"), 0);
    game->setupGame();

    // The flags apply only from a whole record.
    int32_t flags = size >= size_t(kRecordBytes) ? data[kFlagsOffset] : 0;
    EXPECT_OR_DIE(game->muted == ((flags & kMutedFlag) ? 1 : 0));
    EXPECT_OR_DIE(game->golferBaseFrame ==
                  ((flags & kFemaleFlag) ? Picture::kFemaleGolfer : Picture::kMaleGolfer));

    step(*game, 2);  // title, then the menu with its loading screen
    press(*game, 'R');
    step(*game, 3);  // resumes the saved hole and starts it
    // A short file's bytes stay in the record; a hole beyond the last is the last.
    int32_t savedHole = size >= 2 ? data[0] | data[1] << 8 : size == 1 ? data[0] : 0;
    int32_t savedTotal = size >= 4 ? data[2] | data[3] << 8 : size == 3 ? data[2] : 0;
    EXPECT_OR_DIE(game->holeIndex == std::min(savedHole, kHoleCount - 1));
    EXPECT_OR_DIE(roundStrokes(game->card, 0) == savedTotal);
    EXPECT_OR_DIE(game->state == GameState::kAiming);

    press(*game, GameKey::kEscape);  // back to the menu over the hole
    step(*game, 2);
    press(*game, 'S');
    step(*game, 2);
    press(*game, 'F');
    step(*game, 2);
    EXPECT_OR_DIE(display->written.size() == 2);
    for (const Bytes& record : display->written) {
        EXPECT_OR_DIE(record.size() == size_t(kRecordBytes));
    }
    checkRecord(display->written.back(), *game, data, size);
    EXPECT_OR_DIE(game->muted == ((flags & kMutedFlag) ? 0 : 1));
    EXPECT_OR_DIE(game->golferBaseFrame ==
                  ((flags & kFemaleFlag) ? Picture::kMaleGolfer : Picture::kFemaleGolfer));
    game->requestQuit();
    takeApart(*game);
    return 0;
}
