/*
 * Runs the input path from raw events down to the codes a Viewport hands out, then the text
 * parsers behind scripts and command lines. Key, character, stylus and pad events go into a fresh
 * Viewport, and each check looks at two separate results: the queue of presses read through
 * nextKey and the held state read through isKeyDown. A code can be held without being queued, and
 * a queued press stays readable after its key is up, so the tests check both. The SDL, script and
 * option tests need no Viewport; they call the translating or parsing function directly and
 * compare its result.
 */
#include "shell/input.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "scene/viewport.h"
#include "shell/headless/script.h"
#include "shell/options.h"
#include "shell/sdl/sdl_keys.h"

namespace {
// Reading removes the codes, so a second call returns only what was pressed in between. Zero marks
// the empty queue and ends the loop. Held state is not touched.
std::vector<int32_t> drain(Viewport& view) {
    std::vector<int32_t> keys;
    for (int32_t k; (k = view.nextKey()) != 0;) keys.push_back(k);
    return keys;
}
}  // namespace

// Digits keep their character codes, so '0' comes out as 48 and '9' as 57. Letters and space have
// no game code on this path and give kNone.
TEST(InputMapping, VirtualKeysBecomeGameCodes) {
    struct Case {
        int32_t virtualKey, code;
    } cases[] = {{vk::kLeft, GameKey::kLeft},
                 {vk::kRight, GameKey::kRight},
                 {vk::kUp, GameKey::kUp},
                 {vk::kDown, GameKey::kDown},
                 {vk::kReturn, GameKey::kAction},
                 {vk::kF1, GameKey::kAction},
                 {vk::kF2, GameKey::kSoftKey2},
                 {vk::kEscape, GameKey::kEscape},
                 {'0', 48},
                 {'9', 57},
                 {'A', GameKey::kNone},
                 {0x20, GameKey::kNone}};
    for (const Case& c : cases)
        EXPECT_EQ(gameKeyForVirtualKey(c.virtualKey), c.code) << c.virtualKey;
}

// F1 queues kAction when it goes down and again when it comes up, hence two entries for one press.
// A digit queues once, on the way down: '5' is code 53 and its release only clears the held state.
TEST(InputMapping, SoftKeysDeliverASecondPressAtKeyUp) {
    Ref<Viewport> view = make<Viewport>();
    keyDownMessage(view.get(), vk::kF1);
    keyUpMessage(view.get(), vk::kF1);
    EXPECT_EQ(drain(*view), (std::vector<int32_t>{GameKey::kAction, GameKey::kAction}));
    EXPECT_FALSE(view->isKeyDown(GameKey::kAction));
    keyDownMessage(view.get(), '5');
    EXPECT_TRUE(view->isKeyDown(53));
    keyUpMessage(view.get(), '5');
    EXPECT_EQ(drain(*view), (std::vector<int32_t>{53}));
    EXPECT_FALSE(view->isKeyDown(53));
}

TEST(InputMapping, DesktopSoftKeysAndEscapePressOnce) {
    Ref<Viewport> view = make<Viewport>();
    // The release goes through the same keyUpMessage as in the test above, yet F1 gives one
    // kAction here, because the press came in by the desktop call. Five keys in, five codes out.
    for (int32_t key : {vk::kF1, vk::kF2, vk::kEscape, vk::kLeft, int32_t('7')}) {
        desktopKeyDownMessage(view.get(), key);
        keyUpMessage(view.get(), key);
    }
    EXPECT_EQ(drain(*view), (std::vector<int32_t>{GameKey::kAction, GameKey::kSoftKey2,
                                                  GameKey::kEscape, GameKey::kLeft, '7'}));
}

TEST(InputMapping, CharactersArePressedAndReleasedAtOnce) {
    Ref<Viewport> view = make<Viewport>();
    // Eight codes go in and three come out. The digit is dropped because it already arrives by its
    // key message, and would otherwise count twice; 200, 0, 13 and 27 queue nothing either.
    for (int32_t code : {int32_t('#'), int32_t('*'), int32_t(' '), 200, 0, 13, 27, int32_t('7')})
        characterMessage(view.get(), code);
    EXPECT_EQ(drain(*view), (std::vector<int32_t>{'#', '*', ' '}));
    EXPECT_FALSE(view->isKeyDown('#'));
}

TEST(InputMapping, StylusTapDuringHeldArrowIsNotQueued) {
    Ref<Viewport> view = make<Viewport>();
    keyDownMessage(view.get(), vk::kRight);
    // Throws away the arrow's own press, so that the empty queue checked below speaks for the tap
    // alone.
    drain(*view);
    stylusDownMessage(view.get(), 300, 200, true);
    EXPECT_TRUE(view->isKeyDown(GameKey::kAction));
    EXPECT_TRUE(drain(*view).empty());
    // With the last argument true the window position is halved: 300, 200 becomes 150, 100.
    EXPECT_EQ(view->stylus(), (StylusPoint{150, 100}));
    stylusUpMessage(view.get(), 300, 200, true);
    EXPECT_FALSE(view->isKeyDown(GameKey::kAction));
}

// Every call takes a null Viewport; getting to the end without a crash is the whole check.
TEST(InputMapping, NoGameMeansNothingHappens) {
    keyDownMessage(nullptr, vk::kLeft);
    keyUpMessage(nullptr, vk::kF1);
    characterMessage(nullptr, '#');
    stylusDownMessage(nullptr, 1, 1, false);
    SUCCEED();
}

TEST(PolledPad, ButtonsPressAndReleaseTheirKeys) {
    struct Case {
        PadButton button;
        std::vector<int32_t> gameKeys;  // for one press and release
    } cases[] = {
        {PadButton::kDpadLeft, {GameKey::kLeft}},
        {PadButton::kDpadRight, {GameKey::kRight}},
        {PadButton::kDpadUp, {GameKey::kUp}},
        {PadButton::kDpadDown, {GameKey::kDown}},
        {PadButton::kA, {GameKey::kAction}},
        {PadButton::kB, {GameKey::kEscape}},
        {PadButton::kX, {'1'}},
        {PadButton::kY, {'7'}},
        {PadButton::kBack, {'0'}},
        {PadButton::kStart, {'9'}},
        {PadButton::kLeftShoulder, {'1'}},
        {PadButton::kRightShoulder, {'3'}},
    };
    // One Viewport and one pad serve every row, so each row must end released and drained or the
    // next would inherit its keys.
    Ref<Viewport> view = make<Viewport>();
    PolledPad pad;
    for (const Case& c : cases) {
        // A button's enum value is its bit position in the polled mask.
        const uint32_t bit = 1u << int32_t(c.button);
        pad.update(view.get(), bit, 0, 0);
        pad.update(view.get(), bit, 0, 0);  // still held: nothing new
        const int32_t held = gameKeyForVirtualKey(virtualKeyForPadButton(c.button));
        // Held state during the press is checked for arrows only. The other buttons are checked by
        // their queued code and by being up afterwards.
        if (held >= GameKey::kLeft && held <= GameKey::kDown) {
            EXPECT_TRUE(view->isKeyDown(held)) << int32_t(c.button);
        }
        pad.update(view.get(), 0, 0, 0);
        EXPECT_EQ(drain(*view), c.gameKeys) << int32_t(c.button);
        EXPECT_FALSE(view->isKeyDown(held)) << int32_t(c.button);
    }
    // Bits of no button are ignored.
    pad.update(view.get(), 1u << kPadButtonCount | 1u << 31, 0, 0);
    EXPECT_TRUE(drain(*view).empty());
}

// An arrow goes down at kStickOn and comes up only below kStickOff, so a stick resting near one
// threshold does not flicker. Negative y is up.
TEST(PolledPad, StickHoldsAnArrowUntilBackInsideTheDeadZone) {
    Ref<Viewport> view = make<Viewport>();
    PolledPad pad;
    struct Poll {
        int32_t x, y;
        std::vector<int32_t> held;  // the arrows held after the poll
    } polls[] = {
        {kStickOn - 1, 0, {}},
        {kStickOn, 0, {GameKey::kRight}},
        {kStickOff, 0, {GameKey::kRight}},  // eased back, not yet inside
        {kStickOff - 1, 0, {}},
        {-32768, -32768, {GameKey::kLeft, GameKey::kUp}},
        {32767, -kStickOff, {GameKey::kRight, GameKey::kUp}},  // straight across: one change
        {0, 32767, {GameKey::kDown}},
    };
    // The rows build on each other and cannot be reordered: kStickOff holds the right arrow only
    // because the row before pressed it. In the same way -kStickOff keeps up held from the full
    // deflection before it, while x crosses from left to right in a single poll.
    for (const Poll& p : polls) {
        pad.update(view.get(), 0, p.x, p.y);
        for (int32_t arrow : {GameKey::kLeft, GameKey::kRight, GameKey::kUp, GameKey::kDown}) {
            // All four arrows are compared, so one left stuck from an earlier poll fails as surely
            // as one missing.
            bool wanted = std::find(p.held.begin(), p.held.end(), arrow) != p.held.end();
            EXPECT_EQ(view->isKeyDown(arrow), wanted) << p.x << "," << p.y << " arrow " << arrow;
        }
    }
    // Unplugged with the stick down and A held: everything is let go.
    pad.update(view.get(), 1u << int32_t(PadButton::kA), 0, 32767);
    // No centred poll comes first; release alone has to let go of both the stick's arrow and the
    // button's key.
    pad.release(view.get());
    EXPECT_FALSE(view->isKeyDown(GameKey::kDown));
    EXPECT_FALSE(view->isKeyDown(GameKey::kAction));
}

// Zero means no key. A shifted digit gives zero so that the character it types, such as '#', is
// not joined by a press of the digit.
TEST(SdlKeys, ShiftedDigitsAreCharactersOnly) {
    EXPECT_EQ(virtualKeyForSdlKey(SDLK_3, 0), '3');
    EXPECT_EQ(virtualKeyForSdlKey(SDLK_3, KMOD_LSHIFT), 0);
    EXPECT_EQ(virtualKeyForSdlKey(SDLK_KP_7, 0), '7');
    EXPECT_EQ(virtualKeyForSdlKey(SDLK_KP_ENTER, 0), vk::kReturn);
    EXPECT_EQ(virtualKeyForSdlKey(SDLK_a, 0), 0);
}

TEST(Script, ParsesEveryCommand) {
    std::vector<ScriptCommand> commands;
    std::string error;
    // Fifteen lines make thirteen commands, since the comment and the blank line yield none. The
    // text also covers a tab between numbers, spaces around a name and a last line without a
    // newline.
    const std::string text =
        "# start\nwait 100\nkey Return\ndown Left\nup Left\nchar #\n"
        "char space\ntap 10\t20\npress 1 2\nrelease 1 2\nresize 320 240\n"
        "  shot  Hole-1_b.2.png \nstate\n\nquit";
    ASSERT_TRUE(parseScript(text, commands, error)) << error;
    ASSERT_EQ(commands.size(), 13u);
    EXPECT_EQ(commands[0].kind, ScriptCommand::kWait);
    EXPECT_EQ(commands[0].a, 100);
    EXPECT_EQ(commands[1].a, vk::kReturn);
    EXPECT_EQ(commands[5].a, ' ');
    EXPECT_EQ(commands[9].a, 320);
    EXPECT_EQ(commands[6].b, 20);
    // The name is fetched with the script text, so it must be the same text that was parsed.
    EXPECT_EQ(scriptName(text, commands[10]), "Hole-1_b.2.png");
    EXPECT_EQ(commands[12].kind, ScriptCommand::kQuit);
    // Lines count from 1 and include blank and comment lines, which is why the thirteenth command
    // reports 15.
    EXPECT_EQ(commands[12].line, 15);
}

TEST(Script, BadLinesAreNamed) {
    using namespace std::string_literals;
    // The text is a std::string, and the row with a NUL uses the s suffix, because a plain literal
    // would be cut at the NUL and never show the parser what follows it.
    struct Case {
        std::string text;
        const char* mentions;
    } cases[] = {{"wait\n", "line 1"},
                 {"jump 3\n", "unknown command"},
                 {"key Nowhere\n", "line 1"},
                 {"\n\nwait -5\n", "line 3"},
                 {"shot ../x.png\n", "line 1"},
                 {"shot x.jpg\n", "line 1"},
                 {"resize 0 10\n", "line 1"},
                 {"char ab\n", "line 1"},
                 {"tap 1\n", "line 1"},
                 {"state now\n", "line 1"},
                 // Control characters and names that are not plain NAME.png.
                 {"wait 1\nshot greenhop\0.png\n"s, "line 2: a control character"},
                 {"wait 1\x1b\n", "control character"},
                 {"char \x7f\n", "control character"},
                 {"shot .png\n", "line 1"},
                 {"shot .hidden.png\n", "line 1"},
                 {"shot a*b.png\n", "line 1"},
                 {"shot caf\xc3\xa9.png\n", "line 1"}};
    for (const Case& c : cases) {
        std::vector<ScriptCommand> commands;
        std::string error;
        EXPECT_FALSE(parseScript(c.text, commands, error)) << c.text;
        // Only a fragment of the message is matched, so its wording can change as long as the line
        // number or the reason stays in it.
        EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
    }
}

// Help and version stop the run with status 0, refused arguments with status 2. The row with 19
// holes is otherwise a valid headless autoplay line, so the count alone is what gets it refused.
TEST(Options, CommandLines) {
    struct Case {
        std::vector<const char*> args;
        bool runs;
        int status;
    } cases[] = {
        {{"--size", "320x240"}, true, 2},
        {{"--headless", "--script", "s.txt", "--out", "o"}, true, 2},
        {{"--headless", "--autoplay", "--holes", "3"}, true, 2},
        {{"--help"}, false, 0},
        {{"--version"}, false, 0},
        {{"--size", "320"}, false, 2},
        {{"--size", "0x10"}, false, 2},
        {{"--platform", "Desktop"}, false, 2},
        {{"--headless"}, false, 2},
        {{"--script", "s.txt"}, false, 2},
        {{"--holes", "19", "--headless", "--autoplay"}, false, 2},
        {{"--bogus"}, false, 2},
        {{"--size"}, false, 2},
        {{"--threads", "3"}, true, 2},
        {{"--threads", "0"}, false, 2},
        {{"--threads", "9"}, false, 2},
        {{"--threads", "two"}, false, 2},
    };
    for (const Case& c : cases) {
        // The parser expects the program name in front, as main receives it; the rows leave it
        // out.
        std::vector<char*> argv{const_cast<char*>("greenhopmob")};
        for (const char* a : c.args) argv.push_back(const_cast<char*>(a));
        Options options;
        int status = -1;
        bool runs = parseOptions(int(argv.size()), argv.data(), options, status);
        EXPECT_EQ(runs, c.runs) << c.args[0];
        // Status matters only when the program is not to run, so the 2 in the rows that run is
        // never compared.
        if (!runs) {
            EXPECT_EQ(status, c.status) << c.args[0];
        }
    }
    Options options;
    int status = 0;
    const char* argv[] = {"greenhopmob", "--size", "320x240", "--platform", "PocketPC"};
    ASSERT_TRUE(parseOptions(5, const_cast<char**>(argv), options, status));
    EXPECT_EQ(options.width, 320);
    EXPECT_EQ(options.height, 240);
    EXPECT_TRUE(options.pocketPC);
}

// --threads is taken as given; without it the cores available decide, at most 8.
TEST(Options, RenderThreads) {
    Options options;
    // The automatic count depends on the machine, so only its bounds can be tested.
    int32_t automatic = renderThreads(options);
    EXPECT_GE(automatic, 1);
    EXPECT_LE(automatic, 8);
    int status = 0;
    const char* argv[] = {"greenhopmob", "--threads", "5"};
    ASSERT_TRUE(parseOptions(3, const_cast<char**>(argv), options, status));
    EXPECT_EQ(options.threads, 5);
    EXPECT_EQ(renderThreads(options), 5);
}
