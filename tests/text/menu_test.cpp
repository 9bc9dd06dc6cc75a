#include "text/menu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scene/keys.h"
#include "tests/text/text_fixture.h"

namespace {
using namespace GameKey;
class MenuTest : public TextTest {
  protected:
    void SetUp() override {
        TextTest::SetUp();
        setLayoutMargin(2);
        setStripKeyPrefix(false);
    }
    void TearDown() override {
        // Items hold their menu counted: unlinking them lets both go.
        for (const Ref<Vmenu>& menu : menus) menu->removeAllChildren();
        setStripKeyPrefix(false);
        TextTest::TearDown();
    }

    Ref<Vmenu> newMenu() {
        menus.push_back(make<Vmenu>());
        return menus.back();
    }

    // A menu of the given items, laid out with its top-left at (20, 30).
    Ref<Vmenu> menuOf(const std::vector<const char*>& items) {
        Ref<Vmenu> menu = newMenu();
        for (const char* item : items) menu->addItem(lit(item));
        menu->setPosition(20, 30);
        menu->updateLayout(0, 0, kOne);
        return menu;
    }

    // Index of the selection and the opacities of all items: "0:HDD" means the first is
    // selected, it is highlighted and the others are dimmed.
    static std::string stateOf(Vmenu& menu) {
        std::string s = std::to_string(menu.getSelectedIndex()) + ":";
        for (Ref<Vsprite> item = menu.getFirstChild(); item; item = item->nextSibling) {
            Fixed o = item->getOpacity();
            s += o == Vmenu::kHighlighted ? 'H' : o == Vmenu::kDimmed ? 'D' : '?';
        }
        return s;
    }

    std::vector<Ref<Vmenu>> menus;
};
}  // namespace

TEST_F(MenuTest, FirstItemIsSelectedAndTheOthersDimmed) {
    Ref<Vmenu> menu = newMenu();
    EXPECT_EQ(menu->getSelection(), nullptr);
    EXPECT_EQ(menu->getSelectedIndex(), 0);
    Ref<Vtext> first = menu->addItem(lit("New game"));
    menu->addItem(lit("Help"));
    menu->addItem(lit("Exit"));
    EXPECT_EQ(menu->getSelection(), first);
    EXPECT_EQ(stateOf(*menu), "0:HDD");
    EXPECT_EQ(menu->itemCount(), 3);
    // Stacked below each other, indented by the margin; the menu grows to hold them.
    EXPECT_EQ(menu->getHeight(), 3 * kCell);
    EXPECT_EQ(menu->getWidth(), 32 + 4);
    EXPECT_EQ(first->getTag(), 'N');
}

TEST_F(MenuTest, MenuTakesTheDefaultPanelColourAtCreation) {
    setDefaultPanelColor(0x80008080);
    Ref<Vmenu> teal = newMenu();
    setDefaultPanelColor(0x40102030);
    Ref<Vmenu> other = newMenu();
    setDefaultPanelColor(0x80008080);
    EXPECT_EQ(teal->fillColor, 0x80008080u);
    EXPECT_EQ(other->fillColor, 0x40102030u);
}

TEST_F(MenuTest, KeysMoveAndAnswer) {
    struct Case {
        const char* name;
        std::vector<int32_t> keys;
        int32_t answer;  // of the last key
        std::string state;
    } cases[] = {
        {"up on the first wraps to the last", {kUp}, 0, "2:DDH"},
        {"down moves on", {kDown}, 0, "1:DHD"},
        {"down on the last wraps to the first", {kDown, kDown, kDown}, 0, "0:HDD"},
        {"up then up", {kUp, kUp}, 0, "1:DHD"},
        {"action answers the selected key", {kAction}, 'N', "0:HDD"},
        {"line feed answers like action", {kDown, kLineFeed}, 'H', "1:DHD"},
        {"an item's key selects it and is returned", {'E'}, 'E', "2:DDH"},
        {"an unknown key passes through", {kDown, 'Q'}, 'Q', "1:DHD"},
        {"a digit no item has passes through", {'7'}, '7', "0:HDD"},
        {"no key", {kDown, kNone}, 0, "1:DHD"},
        {"the whole key is matched", {'E' + 256}, 'E' + 256, "0:HDD"},
        {"only the low byte picks the command", {kAction + 256}, 'N', "0:HDD"},
    };
    for (const Case& c : cases) {
        Ref<Vmenu> menu = menuOf({"New game", "Help", "Exit"});
        int32_t answer = -1;
        for (int32_t key : c.keys) answer = menu->handleKey(key, 0, 0);
        EXPECT_EQ(answer, c.answer) << c.name;
        EXPECT_EQ(stateOf(*menu), c.state) << c.name;
    }
}

TEST_F(MenuTest, ActionOnAnItemWithKeyNAnswers78) {
    Ref<Vmenu> menu = menuOf({"Help", "New game"});
    menu->selectByKey('N');
    EXPECT_EQ(menu->handleKey(kAction, 0, 0), 78);
}

TEST_F(MenuTest, KeysAreSignedBytes) {
    Ref<Vmenu> menu = newMenu();
    Ref<Vtext> item = menu->addItem(lit("\xC1 odd"));
    EXPECT_EQ(item->getTag(), -63);
    EXPECT_EQ(menu->handleKey(kAction, 0, 0), -63);
    Ref<Vtext> wide = menu->addItemWithKey(lit("Wide"), 0x141);
    menu->selectByKey(0x141);
    EXPECT_EQ(menu->getSelection(), wide);
    EXPECT_EQ(menu->handleKey(kAction, 0, 0), 0x41);
}

TEST_F(MenuTest, StylusTapPicksTheItemUnderIt) {
    // Items lie at y 30..40, 40..50, 50..60; the menu spans x 20..56.
    struct Case {
        int32_t x;
        int32_t y;
        int32_t answer;
        std::string state;
    } cases[] = {
        {25, 45, 'H', "1:DHD"},  // on the second item
        {55, 59, 'E', "2:DDH"},  // last pixel of the last item
        {25, 30, 'N', "0:HDD"},  // first row of the first item
        {25, 60, 'N', "0:HDD"},  // inside the columns, below the last item
        {25, 10, 'N', "0:HDD"},  // inside the columns, above the menu
        {56, 45, 'N', "0:HDD"},  // right edge is outside
        {19, 45, 'N', "0:HDD"},  // left of the menu
        {0, 0, 'N', "0:HDD"},    // no tap point
    };
    for (const Case& c : cases) {
        Ref<Vmenu> menu = menuOf({"New game", "Help", "Exit"});
        ASSERT_EQ(menu->box.x0, 20);
        ASSERT_EQ(menu->box.x1, 56);
        EXPECT_EQ(menu->handleKey(kAction, c.x, c.y), c.answer) << c.x << "," << c.y;
        EXPECT_EQ(stateOf(*menu), c.state) << c.x << "," << c.y;
    }
}

TEST_F(MenuTest, TapPointOnlyCountsWithTheActionKey) {
    Ref<Vmenu> menu = menuOf({"New game", "Help", "Exit"});
    EXPECT_EQ(menu->handleKey(kDown, 25, 55), 0);  // down moves from the first, the point is unused
    EXPECT_EQ(stateOf(*menu), "1:DHD");
    EXPECT_EQ(menu->handleKey('E', 25, 35), 'E');
    EXPECT_EQ(stateOf(*menu), "2:DDH");
}

TEST_F(MenuTest, SelectByKeyEndsOnTheLastMatch) {
    Ref<Vmenu> menu = menuOf({"1 Club", "2 Left", "1 Again", "3 Back"});
    menu->selectByKey('1');
    EXPECT_EQ(stateOf(*menu), "2:DDHD");
    menu->selectByKey('3');
    EXPECT_EQ(stateOf(*menu), "3:DDDH");
    menu->selectByKey('9');
    EXPECT_EQ(stateOf(*menu), "3:DDDH");
    // handleKey takes the first match instead.
    menu->handleKey('1', 0, 0);
    EXPECT_EQ(stateOf(*menu), "0:HDDD");
}

TEST_F(MenuTest, SelectIndexPastTheEndLeavesEverythingDimmed) {
    Ref<Vmenu> menu = menuOf({"Alpha", "Beta", "Gamma"});
    menu->selectIndex(2);
    EXPECT_EQ(stateOf(*menu), "2:DDH");
    menu->selectIndex(1);
    EXPECT_EQ(stateOf(*menu), "1:DHD");
    menu->selectIndex(3);
    EXPECT_EQ(stateOf(*menu), "1:DDD");
    menu->selectIndex(-1);
    EXPECT_EQ(stateOf(*menu), "1:DDD");
    menu->handleKey(kDown, 0, 0);  // a key moves the selection again
    EXPECT_EQ(stateOf(*menu), "2:DDH");
}

TEST_F(MenuTest, AnySpriteCanBeAnItem) {
    Ref<Vmenu> menu = newMenu();
    Ref<Vsprite> picture = make<Vsprite>();
    picture->setSize(40, 12);
    picture->setTag('P');
    menu->addItemSprite(picture);
    menu->addItem(lit("Text"));
    menu->addItemSprite(nullptr);
    EXPECT_EQ(menu->itemCount(), 2);
    EXPECT_EQ(menu->getHeight(), 12 + kCell);
    EXPECT_EQ(menu->getWidth(), 44);
    EXPECT_EQ(menu->handleKey(kAction, 0, 0), 'P');
    EXPECT_EQ(menu->handleKey(kDown, 0, 0), 0);
    EXPECT_EQ(menu->handleKey(kAction, 0, 0), 'T');
}

TEST_F(MenuTest, EmptyMenuAnswersSafely) {
    Ref<Vmenu> menu = newMenu();
    menu->updateLayout(0, 0, kOne);
    for (int32_t key : {kNone, kUp, kDown, kAction, kLineFeed, int32_t('A'), -1, 0x7FFFFFFF}) {
        int32_t k = key & 0xFF;
        int32_t expected =
            k == kUp || k == kDown || k == kAction || k == kLineFeed || k == kNone ? 0 : key;
        EXPECT_EQ(menu->handleKey(key, 5, 5), expected) << key;
    }
    menu->selectIndex(0);
    menu->selectByKey('A');
    menu->highlightSelection();
    menu->dimSelection();
    EXPECT_EQ(menu->getSelection(), nullptr);
    EXPECT_EQ(menu->getSelectedIndex(), 0);
}

TEST_F(MenuTest, RemovedSelectionFallsBackToTheList) {
    Ref<Vmenu> menu = menuOf({"Alpha", "Beta", "Gamma"});
    menu->selectIndex(1);
    Ref<Vsprite> beta = menu->getSelection();
    menu->removeChild(beta);
    EXPECT_EQ(menu->getSelectedIndex(), 2);      // no item is selected: the item count
    EXPECT_EQ(menu->handleKey(kDown, 0, 0), 0);  // down from a stranger starts at the first
    EXPECT_EQ(stateOf(*menu), "0:HD");
    menu->removeChild(menu->getSelection());
    EXPECT_EQ(menu->handleKey(3, 0, 0), 0);  // up from a stranger starts at the last
    EXPECT_EQ(stateOf(*menu), "0:H");
}

TEST_F(MenuTest, KeyPrefixIsStrippedOnlyWhenAsked) {
    struct Case {
        bool strip;
        const char* item;
        const char* shown;
        int32_t key;
    } cases[] = {
        {true, "1 Club", "Club", '1'},
        {true, "9 9i-110", "9i-110", '9'},
        {true, "* PT-100", "PT-100", '*'},
        {true, "New game", "New game", 'N'},
        {true, "X", "X", 'X'},
        {true, "A ", "", 'A'},
        {true, "", "", 0},
        {false, "1 Club", "1 Club", '1'},
        {false, "* PT-100", "* PT-100", '*'},
    };
    for (const Case& c : cases) {
        setStripKeyPrefix(c.strip);
        Ref<Vmenu> menu = newMenu();
        Ref<Vtext> item = menu->addItem(lit(c.item));
        EXPECT_STREQ(item->getText()->text(), c.shown) << c.item;
        EXPECT_EQ(item->getTag(), c.key) << c.item;
        EXPECT_EQ(menu->handleKey(kAction, 0, 0), c.key) << c.item;
    }
}

TEST_F(MenuTest, ItemsDrawAtTheirOpacity) {
    setDefaultPanelColor(0xFF000000);
    Ref<Vmenu> menu = menuOf({"B", "C"});
    setDefaultPanelColor(0x80008080);
    IntArray pixels(64 * 64);
    menu->paint(pixels, 64, 64, 0, 0, 64, 64);
    // The selected "B" is solid white at (22, 30); the dimmed "C" blends half and half over
    // the black panel at (22, 40).
    EXPECT_EQ(uint32_t(pixels[30 * 64 + 22]), 0xFFFFFFFFu);
    EXPECT_EQ(uint32_t(pixels[40 * 64 + 22]), 0x007F7F7Fu);
    EXPECT_EQ(uint32_t(pixels[30 * 64 + 19]), 0xFF000000u);  // the panel
}

// Rows a finger tall: each item centred in its row and a tap anywhere in the row picks it; a
// menu that does not fit takes columns, and a tap picks within its column.
TEST_F(MenuTest, TallRowsAndColumnsPickWhatTheTapHits) {
    setMenuRowHeight(22);
    Ref<Vmenu> menu = menuOf({"New game", "Help", "Exit"});
    setMenuRowHeight(0);
    EXPECT_EQ(menu->getHeight(), 66);
    Ref<Vsprite> exit = menu->getFirstChild()->nextSibling->nextSibling;
    EXPECT_EQ(exit->box.y0, 30 + 44 + 6);  // centred in its row: 6 above, 6 below
    struct Case {
        int32_t x, y, answer;
    } rows[] = {{25, 30, 'N'}, {25, 51, 'N'}, {25, 52, 'H'}, {25, 95, 'E'}, {25, 96, 'H'}};
    for (const Case& c : rows) {
        menu->selectIndex(1);  // a tap that hits no row answers the selection: Help
        EXPECT_EQ(menu->handleKey(kAction, c.x, c.y), c.answer) << c.y;
    }

    menu->fitHeight(50);  // two rows to a column: New game and Help, then Exit
    menu->updateLayout(0, 0, kOne);
    EXPECT_EQ(menu->getHeight(), 44);
    EXPECT_EQ(exit->box.y0, 30 + 6);
    EXPECT_GT(exit->box.x0, menu->getFirstChild()->box.x1);
    EXPECT_EQ(menu->box.x1, exit->box.x1 + 2);
    menu->selectIndex(1);
    EXPECT_EQ(menu->handleKey(kAction, exit->box.x0 + 1, 35), 'E');
    EXPECT_EQ(menu->handleKey(kAction, 25, 35), 'N');
    EXPECT_EQ(menu->handleKey(kDown, 0, 0), 0);
    EXPECT_EQ(stateOf(*menu), "1:DHD") << "up and down keep the list's order";

    menu->fitHeight(200);  // room again: back to one column
    menu->updateLayout(0, 0, kOne);
    EXPECT_EQ(menu->getHeight(), 66);
    EXPECT_EQ(exit->box.x0, menu->getFirstChild()->box.x0);
}

// Without tall rows a menu that fits is left exactly as its items were added.
TEST_F(MenuTest, FitHeightLeavesAMenuThatFitsAlone) {
    Ref<Vmenu> menu = menuOf({"Female player", "Help"});
    int32_t width = menu->getWidth();
    staticRef<Vtext>(menu->getFirstChild())->setText(lit("Male"));
    menu->fitHeight(100);
    EXPECT_EQ(menu->getWidth(), width);
    EXPECT_EQ(menu->getHeight(), 20);
}
