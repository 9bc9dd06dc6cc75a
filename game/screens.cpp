// The title, the main menu and its commands, the help screen and the about box.
#include <algorithm>
#include <vector>

#include "game/golf.h"
#include "game/help_paging.h"
#include "game/pictures.h"
#include "game/rules.h"
#include "game/settings.h"
#include "game/tables.h"
#include "terrain/terrain_view.h"
#include "text/font.h"
#include "text/menu.h"
#include "text/text.h"

namespace {
// The main menu's players item: "Players: 2".
Ref<String> playersLabel(int32_t players) {
    Ref<StringBuffer> text = make<StringBuffer>();
    text->append(lit("Players: "))->append(players);
    return text->toString();
}
}  // namespace

void Golf::fillMainMenu(Ref<Vmenu> menu) {
    mainMenu = menu;
    menu->addItem(lit("New game"));
    menu->addItem(lit("Resume game"));
    soundItem = menu->addItem(lit(muted ? "Sound off" : "Sound on"));
    Ref<Vtext> figure = menu->addItem(lit("Female player"));
    if (golferBaseFrame == Picture::kMaleGolfer) figure->setText(lit("Male player"));
    figureItem = figure;
    menu->addItem(lit("Help"));
    menu->addItem(lit("About"));
    // Before Exit, so that every older item keeps its place and Exit stays last.
    menu->addItemWithKey(lit("Scorecard"), 'C');
    playersItem = menu->addItem(playersLabel(playersChosen));
    menu->addItemWithKey(lit("Practice"), 'T');
    menu->addItem(lit("Exit"));
}

// Takes the mute state as it is now and stores the opposite, so passing muted toggles it, while
// passing 0 mutes. The label names the present state, not the action.
void Golf::setSound(int32_t currentlyMuted) {
    muted = currentlyMuted ? 0 : 1;
    staticRef<Vtext>(soundItem)->setText(lit(muted ? "Sound off" : "Sound on"));
    saveSettings();
}

void Golf::playSoundEffect(Ref<String> name) {
    if (!muted && isRunning() && display) display->playSound(name);
}

namespace {
// With no sprite the answer is 0, so a caller centring something below the title picture then uses
// the space from the top of the screen.
int32_t screenBottom(const Ref<Vsprite>& sprite) {
    return sprite ? sprite->box.y1 : 0;
}
}  // namespace

// Called by runMainMenu while there is no view. The about panel sits at the bottom edge and the
// loading line is centred between the title picture and that panel.
void Golf::showLoading() {
    Ref<Vtext> loading = make<Vtext>(lit("Loading..."));
    aboutPanel->setPosition((getWidth() - aboutPanel->getWidth()) >> 1,
                            getHeight() - aboutPanel->getHeight());
    appendChild(aboutPanel);
    appendChild(loading);
    loading->centreIn(0, screenBottom(titlePicture), getWidth(),
                      getHeight() - aboutPanel->getHeight() - 2);
    // Painted before the terrain and course are prepared, so the loading line shows during that
    // work rather than after it.
    repaint();
    waitFrame(0);
    createTerrainView();
    loadCourse(courseFileTable[0]);
    // The clubs' launch speeds are found within the loading line's second, so that neither the
    // start nor the first swing waits for them.
    prepareLaunchSpeeds();
    waitFrame(1000);
    removeChild(aboutPanel);
    removeChild(loading);
    // Drops keys pressed during loading; otherwise runMainMenu, which reads a key straight
    // afterwards, would take one as a menu choice.
    flushKeys();
    playSoundEffect(lit("music"));
}

void Golf::runMainMenu() {
    if (!mainMenu->hasParent()) {
        if (!view) showLoading();
        // Called up over a hole, the menu offers the way back: Enter must not start a new game
        // and lose the round.
        // Over a practice hole, Enter goes back to practice; over a round's hole, to the round.
        if (view->hasParent()) mainMenu->selectByKey(practiceHole >= 0 ? 'T' : 'R');
        // In columns when finger-tall rows do not fit below the title.
        mainMenu->fitHeight(getHeight() - 8 - screenBottom(titlePicture));
        addCentred(mainMenu);
        if (titlePicture)
            mainMenu->centreIn(0, screenBottom(titlePicture), getWidth(), getHeight() - 8);
    }
    int32_t k = menuKey(mainMenu, nextKey());
    switch (k) {
        case 'N':
            if (roundUnderWay() && !confirmNewGame()) break;
            state = GameState::kHoleStart;
            card = newRound(playersChosen);
            practiceHole = -1;
            holeIndex = 0;
            startPlaying();
            break;
        case 'R':
            if (view && view->hasParent() && practiceHole < 0) {
                state = GameState::kAiming;
            } else {
                // The card as saved (a practice hole is left); a finished round's card gives
                // way to a new round.
                practiceHole = -1;
                if (roundOver(card)) card = newRound(playersChosen);
                holeIndex = card.nextHole;
                state = GameState::kHoleStart;
            }
            startPlaying();
            break;
        case 'P':
            switchPlayers();
            break;
        case 'T':
            if (choosePracticeHole()) {
                holeIndex = practiceHole;
                state = GameState::kHoleStart;
                startPlaying();
            }
            break;
        case 'C':
            removeChild(mainMenu);
            showCard();
            break;
        case 'S':
            setSound(muted);
            break;
        case 'F':
            switchFigure();
            break;
        case 'H':
            showHelp();
            break;
        case 'A':
            showAbout();
            break;
        case 'E':
        case GameKey::kEscape:
            if (display && display->canExit())
                display->exitProcess(0);
            else
                returnToTitle();
            break;
        default:
            break;
    }
}

// Gives up the title picture for good, so from then on runMainMenu places the menu with addCentred
// alone.
void Golf::startPlaying() {
    removeChild(mainMenu);
    repaint();
    if (titlePicture) {
        removeChild(titlePicture);
        titlePicture = nullptr;
    }
    setFillColor(0);
    setGradientColor(0);
}

// The frame base must change before showStance, which adds the stance of the current club to it
// and so redraws the golfer as the new figure.
void Golf::switchFigure() {
    golferBaseFrame =
        golferBaseFrame == Picture::kMaleGolfer ? Picture::kFemaleGolfer : Picture::kMaleGolfer;
    staticRef<Vtext>(figureItem)
        ->setText(lit(golferBaseFrame == Picture::kFemaleGolfer ? "Female player" : "Male player"));
    saveSettings();
    showStance();
}

void Golf::showAbout() {
    removeChild(mainMenu);
    aboutPanel->setFillColor(kPanelColour);
    addCentred(aboutPanel);
    repaint();
    // A key, the end of the program or an applied resize ends the wait. The menu is not restored
    // here; the next runMainMenu call does that.
    while (!actionKeyPressed()) {
        waitFrame(kFrameMs);
        if (!isRunning() || applyPendingResize()) break;
    }
    removeChild(aboutPanel);
}

namespace {
// Every line start of the text, and its end as the last entry.
std::vector<int32_t> lineStarts(const Ref<String>& text) {
    std::vector<int32_t> starts{0};
    int32_t length = text ? text->length() : 0;
    const char* chars = text ? text->text() : "";
    for (int32_t i = 0; i < length; ++i)
        if (chars[i] == '\n') starts.push_back(i + 1);
    if (starts.back() != length) starts.push_back(length);
    return starts;
}

Ref<String> pageLabel(int32_t page, int32_t count) {
    Ref<StringBuffer> label = make<StringBuffer>();
    label->append(lit("Page "))->append(page + 1)->append(lit(" of "))->append(count);
    return label->toString();
}
}  // namespace

void Golf::showHelp() {
    removeChild(mainMenu);
    // The title would show through the page's see-through panel; it comes back with the menu.
    if (titlePicture) removeChild(titlePicture);
    const int32_t w = std::min(getWidth(), int32_t(232));
    const int32_t x = (getWidth() - w) >> 1;
    // The whole text wrapped to the panel's width; a page shows the lines that fit above the bar.
    Ref<Vtext> whole = make<Vtext>(lit(""));
    whole->setSize(w, 0);
    whole->loadText(lit("help.txt"));
    Ref<String> text = whole->getText();
    std::vector<int32_t> starts = lineStarts(text);
    const int32_t lines = int32_t(starts.size()) - 1;
    const int32_t cell = std::max(defaultFont()->getCellHeight(), int32_t(1));

    // The bar: which page of how many on the left, the close item on the right; a finger tall
    // on a touch screen.
    Ref<Vtext> label = make<Vtext>(pageLabel(0, 1));
    Ref<Vtext> close = make<Vtext>(lit("Close"));
    const int32_t barHeight = std::max(cell, menuRowHeight());
    Ref<Vsprite> bar = make<Vsprite>();
    bar->setSize(w, barHeight)->setFillColor(kPanelColour);
    bar->setPosition(x, getHeight() - barHeight);
    bar->appendChild(label);
    bar->appendChild(close);
    close->setPosition(w - close->getWidth() - layoutMargin(), (barHeight - cell) >> 1);

    const int32_t perPage = helpLinesPerPage(getHeight(), barHeight, cell);
    const int32_t pages = helpPageCount(lines, perPage);
    Ref<Vtext> shown = make<Vtext>(lit(""));
    shown->setTextColor(defaultTextColor());
    shown->setFillColor(kPanelColour);
    auto showPage = [&](int32_t page) {
        int32_t first = std::min(page * perPage, lines), last = std::min(first + perPage, lines);
        int32_t from = starts[first], to = starts[last];
        if (to > from && text->text()[to - 1] == '\n') --to;
        shown->setText(make<String>(text ? text->text() : "", from, to - from));
        shown->setSize(w, std::min(perPage * cell, getHeight() - barHeight));
        shown->setPosition(x, 0);
        label->setText(pageLabel(page, pages));
        label->setPosition(layoutMargin(), (barHeight - cell) >> 1);
        repaint();
    };
    appendChild(shown);
    appendChild(bar);
    int32_t page = 0;
    showPage(page);
    while (isRunning() && !applyPendingResize()) {
        int32_t k = nextKey();
        int32_t step = 0;
        if (k == GameKey::kNone) {
            waitFrame(kFrameMs);
            continue;
        }
        StylusPoint tap = takeStylus();
        if (k == GameKey::kAction && (tap.x != 0 || tap.y != 0)) {
            if (close->box.x0 - layoutMargin() <= tap.x && tap.y >= bar->box.y0) break;
            step = tap.x >= getWidth() / 2 ? 1 : -1;
        } else if (k == GameKey::kUp || k == '2' || k == GameKey::kLeft || k == '4') {
            step = -1;
        } else if (k == GameKey::kDown || k == '8' || k == GameKey::kRight || k == '6') {
            step = 1;
        } else {
            break;
        }
        int32_t next = helpTurnPage(page, step, pages);
        if (next != page) showPage(page = next);
    }
    removeChild(shown);
    removeChild(bar);
    bar->removeAllChildren();  // children hold their parent: unlinked, the bar and they go
    if (titlePicture) addChild(titlePicture);
}

bool Golf::roundUnderWay() {
    return roundInProgress(card) || (view && view->hasParent() && practiceHole < 0);
}

int32_t Golf::currentPlayer() {
    return practiceHole >= 0 ? 0 : card.turn;
}

int32_t Golf::playerFigure() {
    int32_t other =
        golferBaseFrame == Picture::kMaleGolfer ? Picture::kFemaleGolfer : Picture::kMaleGolfer;
    return currentPlayer() % 2 == 0 ? golferBaseFrame : other;
}

void Golf::switchPlayers() {
    playersChosen = playersChosen % kMaxPlayers + 1;
    staticRef<Vtext>(playersItem)->setText(playersLabel(playersChosen));
}

void Golf::showHandOver() {
    roundPanels.buildHandOver(card.turn, holeIndex, getWidth() - 8, getHeight() / 4);
    repaint();  // places the HUD and the key list, which the hand-over goes below
    addCentred(roundPanels.handOverPanel);
    // In the middle of the course below the HUD and the key list where they are up.
    int32_t top = 0;
    for (const Ref<Vsprite>& above :
         {Ref<Vsprite>(aimLegend), hud.panel, Ref<Vsprite>(roundPanels.playerLabel)})
        if (above && above->hasParent()) top = std::max(top, screenBottom(above));
    if (roundPanels.handOverPanel->getHeight() <= getHeight() - top)
        roundPanels.handOverPanel->centreIn(0, top, getWidth(), getHeight());
    flushKeys();
    waitForKey(roundPanels.handOverPanel);
}

void Golf::showBelowTitle(const Ref<Vsprite>& panel) {
    addCentred(panel);
    // On the title, below the picture where there is room, as the menu is.
    int32_t top = screenBottom(titlePicture);
    if (titlePicture && panel->getHeight() <= getHeight() - 8 - top)
        panel->centreIn(0, top, getWidth(), getHeight() - 8);
}

void Golf::waitForKey(const Ref<Vsprite>& panel) {
    repaint();
    while (!actionKeyPressed()) {
        waitFrame(kFrameMs);
        if (!isRunning() || applyPendingResize()) break;
    }
    clearStylus();
    removeChild(panel);
    repaint();
}

bool Golf::choosePracticeHole() {
    removeChild(mainMenu);
    int32_t hole = std::max(practiceHole, int32_t(0));
    auto show = [&] { roundPanels.practiceText->setText(practiceLine(hole)); };
    show();
    showBelowTitle(roundPanels.practicePanel);
    repaint();
    int32_t answer = 0;
    while (isRunning() && !applyPendingResize()) {
        int32_t k = nextKey();
        StylusPoint tap = takeStylus();
        // On a touch screen a tap left or right of the panel is the arrow of that side.
        if (k == GameKey::kAction && !(tap == StylusPoint{})) {
            const Rect& box = roundPanels.practicePanel->box;
            if (tap.x < box.x0) k = GameKey::kLeft;
            if (tap.x >= box.x1) k = GameKey::kRight;
        }
        if (k == GameKey::kLeft || k == GameKey::kDown || k == '4' || k == '8') {
            hole = (hole + kHoleCount - 1) % kHoleCount, show();
        } else if (k == GameKey::kRight || k == GameKey::kUp || k == '6' || k == '2') {
            hole = (hole + 1) % kHoleCount, show();
        } else if (k == GameKey::kEscape || k == '9' || k == GameKey::kAction || k == '5' ||
                   k == GameKey::kLineFeed) {
            answer = k;
            break;
        } else if (k == GameKey::kNone) {
            repaint();
            waitFrame(kFrameMs);
        }
    }
    clearStylus();
    removeChild(roundPanels.practicePanel);
    repaint();
    if (answer != GameKey::kAction && answer != '5' && answer != GameKey::kLineFeed) return false;
    practiceHole = hole;
    return true;
}

void Golf::showCard() {
    Ref<Vsprite> shown = makeCardPanel(card);
    if (shown->getWidth() > getWidth() || shown->getHeight() > getHeight()) {
        // The card of several players in the small screens' font where the own one is too big.
        Ref<Vfont> own = defaultFont();
        shown->removeAllChildren();
        setDefaultFont(roundPanels.smallFont());
        shown = makeCardPanel(card);
        setDefaultFont(own);
    }
    showBelowTitle(shown);
    waitForKey(shown);
    shown->removeAllChildren();  // children hold their parent: apart, the card is freed
}

bool Golf::confirmNewGame() {
    // Keeping the round is what the action key does unless the player moves to "New game".
    removeChild(mainMenu);
    roundPanels.question->selectIndex(0);
    showBelowTitle(roundPanels.questionPanel);
    repaint();
    int32_t answer = 0;
    while (isRunning() && !applyPendingResize()) {
        int32_t k = menuKey(roundPanels.question, nextKey());
        if (k == 'K' || k == 'N' || k == GameKey::kEscape || k == '9') {
            answer = k;
            break;
        }
        if (k == GameKey::kNone) {
            repaint();
            waitFrame(kFrameMs);
        }
    }
    removeChild(roundPanels.questionPanel);
    repaint();
    return answer == 'N';
}

void Golf::returnToTitle() {
    // The hole being played is given up; the card keeps the round from its last hole.
    removeChild(mainMenu);
    if (titlePicture) return;
    practiceHole = -1;
    if (view && view->hasParent()) {
        removeChild(map);
        removeChild(view);
    }
    state = GameState::kTitle;
}
