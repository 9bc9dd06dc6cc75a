// The page's DOM key names on their way to the game's key codes.
#include "shell/web/web_keys.h"

#include <gtest/gtest.h>

#include "shell/input.h"

// Each name runs through both functions, DOM name to virtual key to game code, so a wrong row may
// come from either step. Names may share a code: "Enter" and "F1" both give 5. A digit gives its
// own character code, so "0" gives 48.
TEST(WebKeys, DomKeysReachTheGameCodesOfTheirHandheldKeys) {
    struct Case {
        const char* key;
        int32_t gameCode;
    } cases[] = {
        {"ArrowLeft", 1},
        {"ArrowRight", 2},
        {"ArrowUp", 3},
        {"ArrowDown", 4},
        {"Left", 1},
        {"Enter", 5},
        {"F1", 5},
        {"F2", 6},
        {"Escape", 7},
        {"Esc", 7},
        {"0", '0'},
        {"5", '5'},
        {"9", '9'},
        // Not keys of the handheld: typed characters at most, never a game key of their own.
        {"F3", 0},
        {"F12", 0},
        {"a", 0},
        {"#", 0},
        {" ", 0},
        {"Shift", 0},
        {"", 0},
        {"55", 0},
        {"Enter ", 0},
        {"arrowleft", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(gameKeyForVirtualKey(virtualKeyForDomKey(c.key)), c.gameCode)
            << '"' << c.key << '"';
    EXPECT_EQ(virtualKeyForDomKey(nullptr), 0);
}

// A typed character is the key's single byte, kept when it lies in 32 to 126. "Enter" is too long,
// "\t" and "\x7f" lie just outside the range, and é is two bytes in UTF-8.
TEST(WebKeys, OnlySinglePrintableAsciiKeysTypeACharacter) {
    struct Case {
        const char* key;
        int32_t character;
    } cases[] = {
        {" ", 32},
        {"#", 35},
        {"*", 42},
        {"a", 'a'},
        {"Z", 'Z'},
        {"~", '~'},
        {"5", '5'},
        {"Enter", 0},
        {"Tab", 0},
        {"", 0},
        {"\t", 0},
        {"\x7f", 0},
        {"\xc3\xa9", 0} /* é */,
    };
    for (const Case& c : cases)
        EXPECT_EQ(characterForDomKey(c.key), c.character) << '"' << c.key << '"';
    EXPECT_EQ(characterForDomKey(nullptr), 0);
}

// The whole name counts, so "aq" fails. Only the name is passed in; the state of Ctrl is not part
// of the answer.
TEST(WebKeys, CtrlAAndCtrlQAreTheAcceleratorKeys) {
    for (const char* key : {"a", "A", "q", "Q"}) EXPECT_TRUE(isAcceleratorKey(key)) << key;
    for (const char* key : {"b", "w", "aq", "", "Escape"})
        EXPECT_FALSE(isAcceleratorKey(key)) << key;
    EXPECT_FALSE(isAcceleratorKey(nullptr));
}

TEST(WebKeys, EveryHandheldKeyHasADomNameThatMapsBack) {
    const int32_t keys[] = {vk::kLeft, vk::kRight,  vk::kUp, vk::kDown, vk::kReturn, vk::kF1,
                            vk::kF2,   vk::kEscape, '0',     '1',       '2',         '3',
                            '4',       '5',         '6',     '7',       '8',         '9'};
    // The round trip starts from the virtual key, so aliases such as "Esc" need not come back.
    for (int32_t key : keys) {
        const char* name = domKeyForVirtualKey(key);
        ASSERT_NE(name, nullptr) << key;
        EXPECT_EQ(virtualKeyForDomKey(name), key) << name;
    }
    // 0x30 - 1 and 0x3A are the codes just before '0' and just after '9'.
    for (int32_t key : {0, 0x20, 0x41, 0x72, 0x30 - 1, 0x3A})
        EXPECT_EQ(domKeyForVirtualKey(key), nullptr) << key;
}
