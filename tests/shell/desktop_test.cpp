// The desktop shell's own rules: where the data and the settings file are, which keys the shell
// keeps from the game, the game controller's buttons, and pausing when the window is not in
// front. Window events and controllers are pushed through SDL without a window.
#include <SDL.h>
#include <gtest/gtest.h>
#include <png.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "runtime/stream.h"
#include "scene/viewport.h"
#include "shell/entry.h"
#include "shell/folders.h"
#include "shell/input.h"
#include "shell/pause_clock.h"
#include "shell/screenshot.h"
#include "shell/sdl/sdl_display.h"
#include "shell/sdl/sdl_events.h"
#include "shell/shell_display.h"
#include "tests/scratch_folder.h"

namespace fs = std::filesystem;

namespace {
// Takes every waiting key, oldest first, and leaves the queue empty, so the next check sees only
// keys that came after this call. nextKey answers 0 when nothing waits, so 0 can never be in the
// result.
std::vector<int32_t> drain(Viewport& view) {
    std::vector<int32_t> keys;
    for (int32_t k; (k = view.nextKey()) != 0;) keys.push_back(k);
    return keys;
}

// One byte is enough, since the folder tests look at whether a file is there and not at what it
// holds.
void touch(const std::string& path) {
    std::ofstream(path) << "x";
}

// A folder holding every data file the game needs, less `without`.
std::string dataFolder(const std::string& scratch, const std::string& name,
                       const std::vector<std::string>& without = {}) {
    // The trailing slash matters twice: file names are appended to it directly, and the tests
    // compare the chosen folder as text. Passing the whole required list as `without` makes a
    // folder with no data file in it.
    std::string folder = scratch + "/" + name + "/";
    fs::create_directories(folder);
    for (const std::string& file : requiredDataFiles())
        if (std::find(without.begin(), without.end(), file) == without.end()) touch(folder + file);
    return folder;
}

// Posts an event through SDL's queue and hands what comes out to the shell.
void push(WindowEvents& events, SDL_Event event, Viewport* view) {
    // SDL_PushEvent answers 1 only when the event was queued, not filtered out. A failed assertion
    // here leaves this helper alone; the calling test goes on. The loop below empties the queue,
    // so events SDL queued by itself reach the shell too.
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    SDL_Event out;
    while (SDL_PollEvent(&out)) events.handle(out, view);
}

// Zeroing the event first leaves its repeat count at 0, which makes it a fresh press and not one
// from a key held down.
SDL_Event keyEvent(Uint32 type, SDL_Keycode sym, Uint16 mod) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = sym;
    e.key.keysym.mod = mod;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    return e;
}

// Only the kind of window event is filled in; the window's number stays 0, as these tests have no
// window.
SDL_Event windowEvent(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
}

// SDL is started once for the whole suite, so the device list and the event queue carry over from
// test to test. A test that attaches a virtual controller must detach it and empty the queue
// before it ends.
class SdlEvents : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        // Without this hint SDL drops controller input while no window of the program has the
        // focus, which is the case throughout these tests. It is set before SDL_Init so that the
        // joystick code starts with it.
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
    }
    static void TearDownTestSuite() { SDL_Quit(); }
};

// A clock that moves only when told to.
class StillClock : public ClockSource {
  public:
    int32_t now() override { return now_; }
    // Sleeping returns at once and only moves the time on, so nothing here waits in real time.
    void sleep(int32_t milliseconds) override { now_ += milliseconds; }
    // Public, so that a test can let time pass without anyone having slept.
    int32_t now_ = 1000;
};
}  // namespace

TEST(DesktopFolders, DataIsLookedForBesideTheProgramThenInTheSharedFolder) {
    // A folder given as override replaces both usual places and gets a trailing slash if it lacks
    // one. Otherwise the second candidate is found by swapping the last part of the program's
    // folder for share/greenhop: /usr/games/ gives /usr/share/greenhop/.
    struct Case {
        const char* program;
        const char* override;
        std::vector<std::string> folders;
    } cases[] = {
        {"/opt/golf/bin/", nullptr, {"/opt/golf/bin/", "/opt/golf/share/greenhop/"}},
        {"/usr/games/", nullptr, {"/usr/games/", "/usr/share/greenhop/"}},
        {"/opt/golf/bin/", "", {"/opt/golf/bin/", "/opt/golf/share/greenhop/"}},
        {"/opt/golf/bin/", "/srv/greenhop", {"/srv/greenhop/"}},
        {"/opt/golf/bin/", "/srv/greenhop/", {"/srv/greenhop/"}},
        {"", nullptr, {""}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(dataFolderCandidates(c.program, c.override), c.folders) << c.program;
}

TEST(DesktopFolders, TheFirstCompleteFolderWinsElseTheOneMissingFewest) {
    const std::string scratch = makeScratchFolder("greenhop-folders");
    const std::string all = dataFolder(scratch, "all"), other = dataFolder(scratch, "other");
    const std::string noFont = dataFolder(scratch, "nofont", {"f16.bin"});
    const std::string noTwo = dataFolder(scratch, "notwo", {"golf.bin", "help.txt"});
    const std::string empty = dataFolder(scratch, "empty", requiredDataFiles());
    // A folder where a data file should be is no data file.
    const std::string folderAsFile = dataFolder(scratch, "dir", {"arrow"});
    fs::create_directory(folderAsFile + "arrow");
    // The pair noTwo and noFont is tried in both orders, which shows that the number of missing
    // files decides and not the place in the list. Between two complete folders the first wins.
    // The reported names are those of the chosen folder only.
    struct Case {
        std::vector<std::string> candidates;
        std::string chosen;
        std::vector<std::string> missing;
    } cases[] = {
        {{all, other}, all, {}},
        {{empty, all}, all, {}},
        {{noTwo, noFont}, noFont, {"f16.bin"}},
        {{noFont, noTwo}, noFont, {"f16.bin"}},
        {{folderAsFile}, folderAsFile, {"arrow"}},
        {{noTwo}, noTwo, {"golf.bin", "help.txt"}},
    };
    for (const Case& c : cases) {
        // A new list for each case, so names reported for an earlier folder cannot make this
        // comparison pass or fail.
        std::vector<std::string> missing;
        EXPECT_EQ(chooseDataFolder(c.candidates, missing), c.chosen);
        EXPECT_EQ(missing, c.missing) << c.chosen;
    }
    EXPECT_EQ(missingDataFiles(empty).size(), requiredDataFiles().size());
    fs::remove_all(scratch);
}

TEST(DesktopFolders, SettingsStayBesideAWritablePortableCopyElseGoToTheUsersDataFolder) {
    // Only a copy that is writable and not installed keeps its settings beside the program,
    // whatever the environment says. Otherwise an absolute xdg folder is used with greenhop/
    // added, and a relative one is ignored in favour of .local/share under home. A slash already
    // at the end of either is not doubled.
    struct Case {
        bool writable, installed;
        const char* xdg;
        const char* home;
        const char* folder;
    } cases[] = {
        {true, false, "/home/p/.data", "/home/p", "/opt/golf/bin/"},
        {false, false, "/home/p/.data", "/home/p", "/home/p/.data/greenhop/"},
        {false, false, "/home/p/.data/", "/home/p", "/home/p/.data/greenhop/"},
        {false, false, nullptr, "/home/p", "/home/p/.local/share/greenhop/"},
        {false, false, "", "/home/p/", "/home/p/.local/share/greenhop/"},
        {false, false, "relative/data", "/home/p", "/home/p/.local/share/greenhop/"},
        {false, false, nullptr, nullptr, ""},
        // An installed copy keeps nothing in its bin folder, writable or not.
        {true, true, "/home/p/.data", "/home/p", "/home/p/.data/greenhop/"},
        {true, true, nullptr, "/home/p", "/home/p/.local/share/greenhop/"},
        {false, true, nullptr, "/home/p", "/home/p/.local/share/greenhop/"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(settingsFolderFor("/opt/golf/bin/", c.writable, c.installed, c.xdg, c.home),
                  c.folder)
            << c.writable << c.installed << " " << (c.xdg ? c.xdg : "-");

    // Installed means the data came from ../share/greenhop/, not from beside the program or
    // from a folder of GREENHOP_DATA's.
    EXPECT_TRUE(installedCopy("/home/p/.local/bin/", "/home/p/.local/share/greenhop/"));
    // Data beside the program marks a portable copy, even when the program lies in a folder called
    // bin.
    EXPECT_FALSE(installedCopy("/home/p/.local/bin/", "/home/p/.local/bin/"));
    EXPECT_FALSE(installedCopy("/home/p/.local/bin/", "/srv/golf-data/"));
    EXPECT_FALSE(installedCopy("", ""));
}

TEST(DesktopFolders, TheSettingsFileIsReadAndWrittenInTheSettingsFolderOnly) {
    const std::string scratch = makeScratchFolder("greenhop-settings");
    // None of the three levels of the settings path exists yet, so makeFolders has to create the
    // parents as well. Data and settings are kept apart so that the place of a file tells which
    // folder was used.
    const std::string data = scratch + "/data/", settings = scratch + "/deep/new/greenhop/";
    fs::create_directories(data);
    ASSERT_TRUE(makeFolders(settings));
    // Exactly 0700: the owner has every right, and group and others have none.
    EXPECT_EQ(fs::status(settings).permissions() & fs::perms::all, fs::perms::owner_all);
    setBasePath(data.c_str());
    setSettingsFolder(settings);

    // Only the sound, picture and exit calls are filled in. readFile and writeFile are inherited
    // from ShellDisplay, and they are what this test exercises.
    struct Display : ShellDisplay {
        using ShellDisplay::ShellDisplay;
        int32_t playSound(Ref<String>) override { return 1; }
        void present(const int32_t*, int32_t, int32_t, int32_t, int32_t, int32_t,
                     int32_t) override {}
        void exitProcess(int32_t) override {}
    };
    Ref<Display> display = make<Display>(false);
    ByteArray record(10);
    // The bytes run from 1 to 10, so none is 0 and a read that filled nothing would show in the
    // comparison below.
    for (int32_t i = 0; i < 10; ++i) record[i] = uint8_t(i + 1);
    EXPECT_EQ(display->writeFile(lit("greenhop"), record), 1);
    EXPECT_TRUE(fs::exists(settings + "greenhop"));
    EXPECT_FALSE(fs::exists(data + "greenhop"));
    ByteArray back(10);
    // Read with a leading slash although written without one: both names must lead to the same
    // settings file.
    EXPECT_EQ(display->readFile(lit("/greenhop"), back), 1);
    for (int32_t i = 0; i < 10; ++i) EXPECT_EQ(back[i], record[i]);
    // A settings file beside the data is not the settings file.
    fs::remove(settings + "greenhop");
    // The decoy has the right name and the right length of 10 bytes, so only its folder can be the
    // reason for not reading it. Its first byte is the character '0', which is 48, so a 0 in
    // none[0] shows that nothing was copied.
    std::ofstream(data + "greenhop", std::ios::binary) << "0123456789";
    ByteArray none(10);
    EXPECT_EQ(display->readFile(lit("greenhop"), none), 0);
    EXPECT_EQ(none[0], 0);
    fs::remove_all(scratch);
}

TEST_F(SdlEvents, TheShellKeepsItsOwnKeysFromTheGame) {
    // A key the shell keeps must give the game nothing, on the press or on the release. The
    // modifier decides for some: Return with either Alt switches full screen, while Return alone
    // or with Shift goes to the game as 5.
    struct Case {
        SDL_Keycode sym;
        Uint16 mod;
        ShellKey kept;
        std::vector<int32_t> gameKeys;  // what a press and release give the game
    } cases[] = {
        {SDLK_F11, KMOD_NONE, ShellKey::kToggleFullscreen, {}},
        {SDLK_RETURN, KMOD_LALT, ShellKey::kToggleFullscreen, {}},
        {SDLK_RETURN, KMOD_RALT, ShellKey::kToggleFullscreen, {}},
        {SDLK_KP_ENTER, KMOD_LALT, ShellKey::kToggleFullscreen, {}},
        {SDLK_F12, KMOD_NONE, ShellKey::kScreenshot, {}},
        {SDLK_a, KMOD_LCTRL, ShellKey::kSwallow, {}},
        {SDLK_q, KMOD_RCTRL, ShellKey::kSwallow, {}},
        {SDLK_RETURN, KMOD_NONE, ShellKey::kNone, {5}},
        {SDLK_KP_ENTER, KMOD_NONE, ShellKey::kNone, {5}},
        {SDLK_RETURN, KMOD_SHIFT, ShellKey::kNone, {5}},
        {SDLK_F1, KMOD_NONE, ShellKey::kNone, {5}},
        {SDLK_ESCAPE, KMOD_NONE, ShellKey::kNone, {7}},
        {SDLK_LEFT, KMOD_NONE, ShellKey::kNone, {1}},
        {SDLK_7, KMOD_NONE, ShellKey::kNone, {'7'}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(shellKeyFor(c.sym, c.mod), c.kept) << SDL_GetKeyName(c.sym);
        // Made anew for each case, so full screen starts off and the screenshot count starts at 0,
        // which the last two checks rely on.
        WindowEvents events(nullptr, nullptr, nullptr, nullptr);
        Ref<Viewport> view = make<Viewport>();
        push(events, keyEvent(SDL_KEYDOWN, c.sym, c.mod), view.get());
        push(events, keyEvent(SDL_KEYUP, c.sym, c.mod), view.get());
        // Press and release together must queue the key once; a release that queued it again would
        // give {5, 5} for Return.
        EXPECT_EQ(drain(*view), c.gameKeys) << SDL_GetKeyName(c.sym);
        EXPECT_EQ(events.fullscreen(), c.kept == ShellKey::kToggleFullscreen);
        EXPECT_EQ(events.screenshotsAsked(), c.kept == ShellKey::kScreenshot ? 1 : 0);
    }
}

TEST_F(SdlEvents, FullscreenKeysToggleBackAndForth) {
    WindowEvents events(nullptr, nullptr, nullptr, nullptr);
    Ref<Viewport> view = make<Viewport>();
    // F11 and Alt with Return work on the same state, so F11 turns full screen on, Alt with Return
    // turns it off and F11 turns it on again.
    const bool expected[] = {true, false, true};
    const SDL_Event presses[] = {keyEvent(SDL_KEYDOWN, SDLK_F11, KMOD_NONE),
                                 keyEvent(SDL_KEYDOWN, SDLK_RETURN, KMOD_LALT),
                                 keyEvent(SDL_KEYDOWN, SDLK_F11, KMOD_NONE)};
    for (int i = 0; i < 3; ++i) {
        push(events, presses[i], view.get());
        EXPECT_EQ(events.fullscreen(), expected[i]) << i;
    }
    // Full screen is on at this point, so a repeat that was taken for a press would turn it off
    // and fail the check.
    SDL_Event repeat = keyEvent(SDL_KEYDOWN, SDLK_F11, KMOD_NONE);
    repeat.key.repeat = 1;  // a key held down toggles once
    push(events, repeat, view.get());
    EXPECT_TRUE(events.fullscreen());
}

TEST_F(SdlEvents, WindowOutOfFrontPausesTheClockUntilTheFocusReturns) {
    // A minimized window may come back with a focus event or with a restore event, depending on
    // the system, so either one alone has to end the pause.
    struct Case {
        Uint8 away;
        std::vector<Uint8> back;  // events until the window is in front again
    } cases[] = {
        {SDL_WINDOWEVENT_FOCUS_LOST, {SDL_WINDOWEVENT_FOCUS_GAINED}},
        {SDL_WINDOWEVENT_MINIMIZED, {SDL_WINDOWEVENT_FOCUS_GAINED}},
        {SDL_WINDOWEVENT_MINIMIZED, {SDL_WINDOWEVENT_RESTORED}},
        {SDL_WINDOWEVENT_HIDDEN, {SDL_WINDOWEVENT_SHOWN}},
    };
    for (const Case& c : cases) {
        StillClock base;
        // The pausable clock reads the still one beneath it. The test moves the lower clock and
        // watches what gets through to the upper one.
        PausableClock clock(&base);
        WindowEvents events(nullptr, nullptr, nullptr, &clock);
        const int32_t start = clock.now();
        // No view is passed: pausing has to work before there is a game to receive keys.
        push(events, windowEvent(c.away), nullptr);
        EXPECT_TRUE(events.paused());
        EXPECT_TRUE(clock.paused());
        base.now_ += 60000;  // a minute away
        EXPECT_EQ(clock.now(), start);
        for (Uint8 back : c.back) push(events, windowEvent(back), nullptr);
        EXPECT_FALSE(clock.paused()) << int(c.away);
        // The minute away is left out for good: on return the clock goes on from where it stopped
        // and does not jump by 60000.
        EXPECT_EQ(clock.now(), start);
        base.now_ += 16;
        // Time runs at its normal pace again: 16 ms below are 16 ms above.
        EXPECT_EQ(clock.now(), start + 16);
    }
}

TEST_F(SdlEvents, GameControllerButtonsAndStickActAsTheGamesKeys) {
    // The virtual device has every axis and button that SDL knows for a controller and no hats, so
    // the d-pad is driven by its four buttons.
    const int joystick = SDL_JoystickAttachVirtual(
        SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX, SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_GE(joystick, 0) << SDL_GetError();
    WindowEvents events(nullptr, nullptr, nullptr, nullptr);
    Ref<Viewport> view = make<Viewport>();
    SDL_Event e;
    SDL_PumpEvents();
    while (SDL_PollEvent(&e)) events.handle(e, view.get());  // the device-added event opens it
    // SDL finds a joystick by instance number only once it has been opened. The test never opens
    // it, so a result other than null proves that the shell did so on the device-added event.
    SDL_Joystick* stick = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(joystick));
    ASSERT_NE(stick, nullptr) << "the shell did not open the controller";

    // A virtual button or axis only takes its new value when SDL updates its controllers. Each
    // change must therefore be followed by this call before the view is looked at; two changes
    // without it in between could merge and the first would go unseen.
    auto settle = [&] {
        SDL_GameControllerUpdate();
        SDL_PumpEvents();
        while (SDL_PollEvent(&e)) events.handle(e, view.get());
    };
    struct Case {
        SDL_GameControllerButton button;
        std::vector<int32_t> gameKeys;  // for one press and release
    } cases[] = {
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, {1}},
        {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, {2}},
        {SDL_CONTROLLER_BUTTON_DPAD_UP, {3}},
        {SDL_CONTROLLER_BUTTON_DPAD_DOWN, {4}},
        {SDL_CONTROLLER_BUTTON_A, {5}},
        {SDL_CONTROLLER_BUTTON_B, {7}},
        {SDL_CONTROLLER_BUTTON_X, {'1'}},
        {SDL_CONTROLLER_BUTTON_Y, {'7'}},
        {SDL_CONTROLLER_BUTTON_BACK, {'0'}},
        {SDL_CONTROLLER_BUTTON_START, {'9'}},
        {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, {'1'}},
        {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, {'3'}},
        {SDL_CONTROLLER_BUTTON_LEFTSTICK, {}},
        {SDL_CONTROLLER_BUTTON_GUIDE, {}},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(SDL_JoystickSetVirtualButton(stick, c.button, SDL_PRESSED), 0) << SDL_GetError();
        settle();
        // The same two mappings the shell offers are used to find the game key to ask about. Only
        // 1 to 4, the arrows, are required to count as down during the press; each mapped key must
        // be up after the release.
        const int32_t held = gameKeyForVirtualKey(virtualKeyForPadButton(c.button));
        if (held >= 1 && held <= 4) {
            EXPECT_TRUE(view->isKeyDown(held)) << c.button;
        }
        SDL_JoystickSetVirtualButton(stick, c.button, SDL_RELEASED);
        settle();
        // Read only after the release, so this covers both halves: one press gives one key. Two
        // buttons may share a key, as X and the left shoulder do with '1', and the unmapped ones
        // must leave the queue empty.
        EXPECT_EQ(drain(*view), c.gameKeys) << "button " << c.button;
        if (held > 0) {
            EXPECT_FALSE(view->isKeyDown(held)) << c.button;
        }
    }

    // The left stick: pushed past the dead zone it holds an arrow, let back it releases it.
    struct Push {
        SDL_GameControllerAxis axis;
        Sint16 value;
        int32_t arrow;
    } pushes[] = {{SDL_CONTROLLER_AXIS_LEFTX, -30000, 1},
                  {SDL_CONTROLLER_AXIS_LEFTX, 30000, 2},
                  {SDL_CONTROLLER_AXIS_LEFTY, -30000, 3},
                  {SDL_CONTROLLER_AXIS_LEFTY, 30000, 4}};
    for (const Push& p : pushes) {
        SDL_JoystickSetVirtualAxis(stick, p.axis, p.value);
        settle();
        EXPECT_TRUE(view->isKeyDown(p.arrow)) << p.arrow;
        // Eased back, but not into the dead zone: still held.
        SDL_JoystickSetVirtualAxis(stick, p.axis, Sint16(p.value > 0 ? 12000 : -12000));
        settle();
        EXPECT_TRUE(view->isKeyDown(p.arrow)) << p.arrow;
        // The stick swings across the middle to 12000 on the other side. That is enough to keep an
        // arrow held but not to start one, so the old arrow is released and the opposite one must
        // not appear in the queue below.
        SDL_JoystickSetVirtualAxis(stick, p.axis, Sint16(p.value > 0 ? -12000 : 12000));
        settle();
        EXPECT_FALSE(view->isKeyDown(p.arrow)) << p.arrow;
        // Back to the middle, so that the next case, perhaps on the other axis, starts with no
        // direction held.
        SDL_JoystickSetVirtualAxis(stick, p.axis, 0);
        settle();
        // Exactly one key for the whole movement: easing back within the held range must not queue
        // the arrow again.
        EXPECT_EQ(drain(*view), (std::vector<int32_t>{p.arrow})) << p.arrow;
    }
    // Unplugged: the shell lets the controller go.
    SDL_JoystickDetachVirtual(joystick);
    // The removal is only queued by the detach; the shell learns of it here and can then close its
    // handle.
    settle();
    EXPECT_EQ(SDL_NumJoysticks(), 0);
}

TEST_F(SdlEvents, ControllerUnpluggedWhileHeldReleasesWhatItHeld) {
    // Held by the d-pad, by the stick, and by both at once.
    struct Case {
        std::vector<SDL_GameControllerButton> buttons;
        SDL_GameControllerAxis axis;
        Sint16 value;
        // One entry for each arrow that must be down. In the last case the d-pad gives 3 and the
        // stick gives 2 at the same time, so letting go of only one source would leave a key
        // stuck.
        std::vector<int32_t> held;  // game keys held before the controller goes
    } cases[] = {
        {{SDL_CONTROLLER_BUTTON_DPAD_LEFT}, SDL_CONTROLLER_AXIS_LEFTX, 0, {1}},
        {{SDL_CONTROLLER_BUTTON_DPAD_RIGHT, SDL_CONTROLLER_BUTTON_DPAD_DOWN},
         SDL_CONTROLLER_AXIS_LEFTX,
         0,
         {2, 4}},
        {{}, SDL_CONTROLLER_AXIS_LEFTY, 30000, {4}},
        {{}, SDL_CONTROLLER_AXIS_LEFTX, -30000, {1}},
        {{SDL_CONTROLLER_BUTTON_DPAD_UP}, SDL_CONTROLLER_AXIS_LEFTX, 30000, {3, 2}},
    };
    for (const Case& c : cases) {
        // Each case plugs in a new device and is met by a new WindowEvents, so no held key or open
        // handle is carried over.
        const int joystick =
            SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                      SDL_CONTROLLER_BUTTON_MAX, 0);
        ASSERT_GE(joystick, 0) << SDL_GetError();
        WindowEvents events(nullptr, nullptr, nullptr, nullptr);
        Ref<Viewport> view = make<Viewport>();
        auto settle = [&] {
            SDL_GameControllerUpdate();
            SDL_PumpEvents();
            for (SDL_Event e; SDL_PollEvent(&e);) events.handle(e, view.get());
        };
        // Lets the shell open the device first; until then the lookup by instance number finds
        // nothing.
        settle();
        SDL_Joystick* stick = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(joystick));
        ASSERT_NE(stick, nullptr);
        for (SDL_GameControllerButton b : c.buttons) SDL_JoystickSetVirtualButton(stick, b, 1);
        // A value of 0 marks a case without the stick, and its axis is left alone.
        if (c.value) SDL_JoystickSetVirtualAxis(stick, c.axis, c.value);
        settle();
        for (int32_t key : c.held) EXPECT_TRUE(view->isKeyDown(key)) << key;
        // The removal alone, without the releases SDL sends for some drivers and not others.
        SDL_Event removed{};
        removed.type = SDL_CONTROLLERDEVICEREMOVED;
        // For a removal SDL puts the instance number here, not the device index that the added
        // event carries.
        removed.cdevice.which = SDL_JoystickInstanceID(stick);
        // Handed over directly while the device is still attached and its buttons are still
        // pressed. SDL has sent no release, so the keys can only come up because the shell lets go
        // of them itself.
        events.handle(removed, view.get());
        for (int32_t key : c.held) EXPECT_FALSE(view->isKeyDown(key)) << "still held: " << key;
        SDL_JoystickDetachVirtual(joystick);
        // Whatever SDL queues for the real detach is used up here; otherwise the next case's
        // WindowEvents would receive it.
        settle();
    }
}

TEST_F(SdlEvents, MouseWheelZoomsTheMapAndTheRightButtonGoesBack) {
    WindowEvents events(nullptr, nullptr, nullptr, nullptr);
    Ref<Viewport> view = make<Viewport>();
    // The same event is reused with only the changed fields set again, so the flipped direction
    // applies to the third turn alone.
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.y = 1;
    push(events, e, view.get());
    // Two notches in one event still give a single '3': the sign picks the key, and the size does
    // not repeat it.
    e.wheel.y = -2;
    push(events, e, view.get());
    e.wheel.y = 1;
    // A flipped wheel reports the opposite sign, so +1 here means the same as -1 otherwise and
    // gives '3'.
    e.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
    push(events, e, view.get());
    SDL_Event click{};
    click.type = SDL_MOUSEBUTTONDOWN;
    click.button.button = SDL_BUTTON_RIGHT;
    push(events, click, view.get());
    click.type = SDL_MOUSEBUTTONUP;
    push(events, click, view.get());
    // The right button gives the number 7, the same as Escape, and not the character '7'. Its
    // press and release together count once.
    EXPECT_EQ(drain(*view), (std::vector<int32_t>{'1', '3', '3', 7}));
}

TEST(SdlPresent, OnlyWhatWasPresentedReachesTheWindowAndNothingWhenNothingChanged) {
    // Must be set before the video part starts. SDL's dummy driver keeps the window in memory, so
    // no screen is needed.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_Window* window = SDL_CreateWindow("test", 0, 0, 480, 640, SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    Ref<SdlDisplay> display = make<SdlDisplay>(false);
    const int32_t w = 240, h = 320;
    // The top byte is not part of the colour: 0x7F112233 must reach the window as 0x112233.
    std::vector<int32_t> frame(size_t(w) * h, 0x7F112233);  // a depth byte on top
    // Reads one window pixel as 0xRRGGBB. The pitch is in bytes, so it is divided by 4 to step
    // through 32-bit pixels, and SDL_GetRGB allows for the surface's own channel order. The
    // surface is asked for on each call because SDL may replace it.
    auto at = [&](int x, int y) {
        SDL_Surface* s = SDL_GetWindowSurface(window);
        Uint8 r, g, b;
        SDL_GetRGB(static_cast<const Uint32*>(s->pixels)[size_t(y) * (s->pitch / 4) + x], s->format,
                   &r, &g, &b);
        return uint32_t(r) << 16 | uint32_t(g) << 8 | b;
    };
    EXPECT_FALSE(display->paintWindow(window, 2, false));  // nothing presented yet
    display->present(frame.data(), w, h, 0, 0, w, h);
    EXPECT_TRUE(display->paintWindow(window, 2, false));
    EXPECT_EQ(at(0, 0), 0x112233u);
    // 240 by 320 game pixels doubled are 480 by 640, so this is the very last pixel of the window.
    EXPECT_EQ(at(479, 639), 0x112233u);
    EXPECT_FALSE(display->paintWindow(window, 2, false));  // nothing changed: nothing shown

    // The whole frame changes, but only one rectangle is presented: only it is shown, doubled.
    std::fill(frame.begin(), frame.end(), 0x00445566);
    // Game pixels 10 to 19 at scale 2 cover window pixels 10 * 2 = 20 up to 39. So 20 and 39 must
    // be new, while 19 and 40 keep the old colour.
    display->present(frame.data(), w, h, 10, 10, 20, 20);
    EXPECT_TRUE(display->paintWindow(window, 2, false));
    EXPECT_EQ(at(20, 20), 0x445566u);
    EXPECT_EQ(at(39, 39), 0x445566u);
    EXPECT_EQ(at(40, 40), 0x112233u);
    EXPECT_EQ(at(19, 19), 0x112233u);
    // An exposed window is drawn again whole, from what was presented.
    EXPECT_TRUE(display->paintWindow(window, 2, true));
    // The caller's frame holds the new colour everywhere by now. The old one can only come from
    // the display's own copy, which must take in nothing but presented rectangles.
    EXPECT_EQ(at(0, 0), 0x112233u);
    EXPECT_EQ(at(30, 30), 0x445566u);
    // Three screen pixels a game pixel.
    display->present(frame.data(), w, h, 0, 0, 1, 1);
    // At scale 3 game pixel (0, 0) covers window pixels 0 to 2, so (3, 3) belongs to game pixel
    // (1, 1), not presented since the first frame. (30, 30) now falls on game pixel (10, 10),
    // which was. The picture would be 720 by 960, so only its upper left part fits this window.
    EXPECT_TRUE(display->paintWindow(window, 3, true));
    EXPECT_EQ(at(2, 2), 0x445566u);
    EXPECT_EQ(at(3, 3), 0x112233u);
    EXPECT_EQ(at(30, 30), 0x445566u);
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

TEST(DesktopWindow, StartsAtTheWantedSizeWhereItFitsElseTheLargestThreeByFour) {
    struct Case {
        // A size that does not fit is cut to whole steps of 3 by 4. For 1024 by 600 that is
        // min(1024 / 3, 600 / 4) = min(341, 150) = 150 steps, giving 450 by 600; for 400 by 2000
        // it is 133 steps, giving 399 by 532. At least one step is kept, so 2 by 3 still gives 3
        // by 4. A usable area of 0 by 0 counts as unknown and leaves the wanted size.
        int32_t wantW, wantH, usableW, usableH, w, h;
    } cases[] = {
        {480, 640, 1920, 1080, 480, 640},
        {480, 640, 1024, 600, 450, 600},
        {480, 640, 800, 560, 420, 560},
        {480, 640, 400, 2000, 399, 532},
        {720, 960, 3840, 2160, 720, 960},
        {720, 960, 1920, 1050, 720, 960},
        {960, 1280, 1920, 1050, 786, 1048},
        {480, 640, 0, 0, 480, 640},
        {480, 640, 2, 3, 3, 4},
    };
    for (const Case& c : cases) {
        int32_t w = 0, h = 0;
        startWindowSize(c.wantW, c.wantH, c.usableW, c.usableH, w, h);
        EXPECT_EQ(w, c.w) << c.usableW << "x" << c.usableH;
        EXPECT_EQ(h, c.h) << c.usableW << "x" << c.usableH;
    }
}

TEST(DesktopFolders, PicturesFolderComesFromTheUserDirsFile) {
    const std::string home = makeScratchFolder("greenhop-home");
    fs::create_directories(home + "/.config");
    // Bilder is made but Pictures is not, so the case naming Pictures shows that a folder which
    // does not exist is not accepted.
    fs::create_directories(home + "/Bilder");
    fs::create_directories(home + "/elsewhere/shots");
    fs::create_directories(home + "/conf");
    struct Case {
        // The file's $HOME stands for the home passed in, and the answer always ends in one slash,
        // whether or not the line had it. Naming the home folder itself means the entry is
        // switched off. A config folder that is not an absolute path is ignored and .config under
        // home is read instead.
        std::string lines;  // the user-dirs.dirs file; empty for none
        const char* configHome;
        std::string folder;
    } cases[] = {
        {"# written by xdg-user-dirs-update\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n", nullptr,
         home + "/Bilder/"},
        {"XDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_PICTURES_DIR=\"$HOME/Bilder/\"\n", "",
         home + "/Bilder/"},
        {"XDG_PICTURES_DIR=\"" + home + "/elsewhere/shots\"\n", nullptr,
         home + "/elsewhere/shots/"},
        {"XDG_PICTURES_DIR=\"$HOME/Pictures\"\n", nullptr, ""},  // no such folder
        {"XDG_PICTURES_DIR=\"$HOME/\"\n", nullptr, ""},          // switched off
        {"#XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", nullptr, ""},
        {"XDG_PICTURES_DIR=\"relative\"\n", nullptr, ""},
        {"", nullptr, ""},
        {"XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", "conf-not-absolute", home + "/Bilder/"},
    };
    for (const Case& c : cases) {
        // Removed before each case, so a case without lines really runs without a file and not
        // with the one before it.
        fs::remove(home + "/.config/user-dirs.dirs");
        if (!c.lines.empty()) std::ofstream(home + "/.config/user-dirs.dirs") << c.lines;
        EXPECT_EQ(picturesFolder(c.configHome, home.c_str()), c.folder) << c.lines;
    }
    // Only a regular file of a sensible size is read, and never waited on: a fifo nobody writes
    // to, an endless device and a huge file give no folder at once.
    const std::string dirs = home + "/.config/user-dirs.dirs";
    fs::remove(dirs);
    // Opening a fifo for reading normally waits for a writer. None ever comes here, so a reader
    // that waited would hang the test.
    ASSERT_EQ(mkfifo(dirs.c_str(), 0600), 0);
    EXPECT_EQ(picturesFolder(nullptr, home.c_str()), "");
    fs::remove(dirs);
    fs::create_symlink("/dev/zero", dirs);
    EXPECT_EQ(picturesFolder(nullptr, home.c_str()), "");
    fs::remove(dirs);
    // The first line is valid and names an existing folder, so the file's size, over 1 MiB, is the
    // only reason for the empty answer.
    std::ofstream(dirs) << "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n" << std::string(1 << 20, '#');
    EXPECT_EQ(picturesFolder(nullptr, home.c_str()), "");
    fs::remove(dirs);
    // A config folder of its own.
    std::ofstream(home + "/conf/user-dirs.dirs") << "XDG_PICTURES_DIR=\"$HOME/elsewhere/shots\"\n";
    // The file under .config is gone by now, so this answer can only come from the config folder
    // that was passed in.
    EXPECT_EQ(picturesFolder((home + "/conf").c_str(), home.c_str()), home + "/elsewhere/shots/");
    fs::remove_all(home);

    std::tm time{};
    // Years in std::tm count from 1900 and months from 0, so month 0 must be written as 01. Each
    // part is padded with zeros to a fixed width, which makes the names sort by time.
    time.tm_year = 2026 - 1900, time.tm_mon = 0, time.tm_mday = 5;
    time.tm_hour = 7, time.tm_min = 8, time.tm_sec = 9;
    EXPECT_EQ(screenshotName(time), "greenhop-20260105-070809.png");
}

TEST(SdlPresent, F12WritesTheGameViewIntoThePicturesFolderElseTheSettingsFolder) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    const std::string home = makeScratchFolder("greenhop-shots");
    fs::create_directories(home + "/Pictures");
    fs::create_directories(home + "/settings");
    // The fallback place for pictures. It is set for the whole process, like the two environment
    // variables below.
    setSettingsFolder(home + "/settings/");
    Ref<SdlDisplay> display = make<SdlDisplay>(false);
    std::vector<int32_t> frame(24 * 32, 0x00336699);
    // The screenshot is taken from what was presented, so a frame has to be shown before the key
    // is pressed.
    display->present(frame.data(), 24, 32, 0, 0, 24, 32);
    WindowEvents events(nullptr, nullptr, display.get(), nullptr);
    setenv("HOME", home.c_str(), 1);
    // Points at a folder that does not exist yet, so the first round finds no user-dirs file,
    // whatever the account running the test has set up.
    setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);

    // The first round has no pictures folder and must fall back to the settings folder. The next
    // two both save into Pictures, usually within one second, where names built from the time
    // alone would be equal.
    for (bool withPictures : {false, true, true}) {
        if (withPictures) {
            fs::create_directories(home + "/config");
            std::ofstream(home + "/config/user-dirs.dirs")
                << "XDG_PICTURES_DIR=\"$HOME/Pictures\"\n";
        }
        SDL_Event press = keyEvent(SDL_KEYDOWN, SDLK_F12, KMOD_NONE);
        // Handled directly and without a view: the file must be written by the time this returns,
        // since its name is asked for next.
        events.handle(press, nullptr);
        const std::string shot = events.lastScreenshot();
        const std::string folder = home + (withPictures ? "/Pictures/" : "/settings/");
        ASSERT_EQ(shot.compare(0, folder.size(), folder), 0) << shot;
        // 9 is the length of "greenhop-"; the rest of the name depends on the time and is not
        // compared.
        EXPECT_EQ(shot.compare(folder.size(), 9, "greenhop-"), 0) << shot;
        // libpng's simple reader needs the structure zeroed and its version set before the first
        // call. Starting the read parses the header, which is all that the size checks need.
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        ASSERT_TRUE(png_image_begin_read_from_file(&image, shot.c_str())) << shot;
        // The picture has the size of the game's frame, 24 by 32, not that of any window.
        EXPECT_EQ(image.width, 24u);
        EXPECT_EQ(image.height, 32u);
        // Reading stops after the header, so what libpng holds for the unfinished read has to be
        // released here.
        png_image_free(&image);
    }
    // Two shots in one folder never replace each other.
    int files = 0;
    for (const auto& entry : fs::directory_iterator(home + "/Pictures"))
        files += entry.is_regular_file();
    // Three shots were taken and the first went to the settings folder, so 2 files here mean that
    // the third did not replace the second.
    EXPECT_EQ(files, 2);
    unsetenv("XDG_CONFIG_HOME");
    fs::remove_all(home);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
