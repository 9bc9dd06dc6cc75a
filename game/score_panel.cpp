#include "game/score_panel.h"

#include <algorithm>
#include <vector>

#include "game/rules.h"
#include "text/font.h"
#include "text/menu.h"
#include "text/text.h"

namespace {
// The gold of a hole played better than ever.
constexpr uint32_t kBetterColour = 0xFFFFD040;
// Pixels between two holes of the card, and around the holes' block.
constexpr int32_t kColumnGap = 2;
constexpr int32_t kBlockGap = 5;
// Every other hole's column in pale blue, so that numbers side by side do not run together.
constexpr uint32_t kOtherColumnColour = 0xFFA8E0FF;
// The band behind a nine's row of hole numbers.
constexpr uint32_t kHeadingBand = 0x80003838;

Ref<Vtext> asText(const Ref<Vsprite>& sprite) {
    return staticRef<Vtext>(sprite);
}

Ref<String> number(int32_t n) {
    Ref<StringBuffer> text = make<StringBuffer>();
    text->append(n);
    return text->toString();
}

struct Cell {
    Ref<String> text;
    bool better = false;
};
using Row = std::vector<Cell>;

// The rows of one nine: the holes, then each player's strokes and sum. Every hole is a par 3,
// so the card has no par row; the players' rows are named only when there are several, which
// keeps one player's card narrow enough for the smallest screens.
void addNine(std::vector<Row>& rows, const Scorecard& card, int32_t first, const char* sumLabel) {
    Row holes{{lit("")}};
    for (int32_t h = first; h < first + kNineHoles; ++h) holes.push_back({number(h + 1)});
    holes.push_back({lit(sumLabel)});
    rows.push_back(holes);
    for (int32_t p = 0; p < card.players; ++p) {
        Ref<StringBuffer> name = make<StringBuffer>();
        if (card.players > 1) name->appendChar('P')->append(p + 1);
        Row row{{name->toString()}};
        int32_t played = holesPlayed(card, p);
        bool unknown = false;
        for (int32_t h = first; h < first + kNineHoles; ++h) {
            int32_t s = card.strokes[size_t(p)][size_t(h)];
            // A hole the card knows only as part of a carried total reads "?", and so does
            // its nine's sum.
            unknown = unknown || (h < played && s == 0);
            row.push_back({h >= played ? lit("-")
                           : s == 0    ? lit("?")
                                       : number(s),
                           bool(card.betterThanEver[size_t(p)] >> h & 1)});
        }
        row.push_back({unknown ? lit("?") : number(strokesOn(card, p, first, first + kNineHoles))});
        rows.push_back(row);
    }
}

// Lays the rows out as a grid in `panel` from its current height: the labels left-aligned, then
// the holes in columns of one width and the sum, the numbers right-aligned. Returns the band
// behind the heading row.
Ref<Vsprite> addGrid(const Ref<Vsprite>& panel, const std::vector<Row>& rows, int32_t margin) {
    Ref<Vfont> font = defaultFont();
    int32_t label = 0, hole = 0, sum = 0;
    for (const Row& row : rows)
        for (size_t c = 0; c < row.size(); ++c) {
            int32_t w = font ? font->stringWidth(row[c].text) : 0;
            int32_t& widest = c == 0 ? label : c + 1 == row.size() ? sum : hole;
            widest = std::max(widest, w);
        }
    int32_t y = panel->getHeight(), right = 0;
    Ref<Vsprite> band = make<Vsprite>();
    band->setFillColor(kHeadingBand);
    panel->appendChild(band);
    for (const Row& row : rows) {
        int32_t x = margin, lineHeight = 0;
        for (size_t c = 0; c < row.size(); ++c) {
            bool first = c == 0, last = c + 1 == row.size();
            int32_t width = first ? label : last ? sum : hole;
            if (last) x += kBlockGap - kColumnGap;
            Ref<Vtext> cell = make<Vtext>(row[c].text);
            if (row[c].better)
                cell->setTextColor(kBetterColour);
            else if (!first && !last && c % 2 == 0)
                cell->setTextColor(kOtherColumnColour);
            cell->setPosition(first ? x : x + width - cell->getWidth(), y);
            panel->appendChild(cell);
            x += width + (first ? (label > 0 ? kBlockGap : 0) : kColumnGap);
            lineHeight = std::max(lineHeight, cell->getHeight());
        }
        right = std::max(right, x - kColumnGap + margin);
        if (&row == &rows.front()) band->setSize(right, lineHeight)->setPosition(0, y);
        y += lineHeight;
    }
    panel->setSize(std::max(panel->getWidth(), right), y);
    return band;
}
}  // namespace

Ref<String> playerName(int32_t player) {
    Ref<StringBuffer> name = make<StringBuffer>();
    name->append(lit("Player "))->append(player + 1);
    return name->toString();
}

Ref<String> practiceLine(int32_t holeIndex) {
    Ref<StringBuffer> text = make<StringBuffer>();
    text->append(lit("Practice hole "))->append(holeIndex + 1);
    return text->toString();
}

void ScorePanel::showHole(const HoleShown& hole, const RoundSummary* summary,
                          const Scorecard* ranked) {
    const int32_t holeIndex = hole.holeIndex, strokes = hole.strokes;
    // Built afresh each time, since the last hole's panel is longer than the others. Children
    // hold their parent, so the old panel is taken apart to be freed.
    if (panel) panel->removeAllChildren();
    panel = make<Vsprite>();
    panel->setFillColor(defaultPanelColor());
    // "Game Over" ends the round only: not a practice of the last hole, nor the first of
    // several players to finish it.
    title =
        asText(panel->addTextBelow(lit(holeTitle(strokes, hole.gameOver ? kHoleCount - 1 : 0))));
    if (hole.player >= 0) panel->addTextBelow(playerName(hole.player));
    Ref<StringBuffer> line = make<StringBuffer>();
    line->append(lit("Hole "))->append(holeIndex + 1);
    if (strokes < kPar)
        line->append(lit(": -"))->append(kPar - strokes);
    else
        line->append(lit(": +"))->append(strokes - kPar);
    holeResult = asText(panel->addTextBelow(line->toString()));
    strokesField = asText(panel->addFieldBelow(lit("Strokes: "), 3));
    strokesField->setNumber(strokes);
    totalField = asText(panel->addFieldBelow(lit("Score: "), 4));
    totalField->setNumber(hole.total);
    if (summary) {
        Ref<StringBuffer> par = make<StringBuffer>();
        par->append(lit("Par "))->append(kPar * kHoleCount)->append(lit(": "));
        par->append(toParText(summary->overPar).get());
        panel->addTextBelow(par->toString());
        Ref<StringBuffer> best = make<StringBuffer>();
        if (summary->bestBefore == 0 || summary->total < summary->bestBefore)
            best->append(lit("New best round!"));
        else
            best->append(lit("Best round: "))->append(summary->bestBefore);
        panel->addTextBelow(best->toString());
        if (summary->betterHoles > 0) {
            Ref<StringBuffer> better = make<StringBuffer>();
            better->append(lit("Best ever on "))->append(summary->betterHoles);
            better->append(lit(summary->betterHoles == 1 ? " hole" : " holes"));
            asText(panel->addTextBelow(better->toString()))->setTextColor(kBetterColour);
        }
    }
    if (ranked) {
        std::array<int32_t, kMaxPlayers> order = ranking(*ranked);
        int32_t place = 0;
        for (int32_t i = 0; i < ranked->players; ++i) {
            int32_t p = order[size_t(i)];
            // Players level on strokes share a place.
            if (i == 0 || roundStrokes(*ranked, p) != roundStrokes(*ranked, order[size_t(i - 1)]))
                place = i + 1;
            Ref<StringBuffer> line = make<StringBuffer>();
            line->append(place)->append(lit(". P"))->append(p + 1)->appendChar(' ');
            line->append(roundStrokes(*ranked, p))->append(lit(" ("));
            line->append(toParText(strokesOverPar(*ranked, p)).get())->appendChar(')');
            panel->addTextBelow(line->toString());
        }
    }
    cardLine = panel->addTextBelow(lit("1 or tap here: card"));
    panel->addTextBelow(lit("Other key: go on"));
    title->setPosition((panel->getWidth() - title->getWidth()) >> 1, 0);
}

bool ScorePanel::cardLineHolds(int32_t x, int32_t y) const {
    if (!cardLine || !cardLine->hasParent()) return false;
    const auto& box = cardLine->box;
    // The whole width of the panel counts, so a thumb need not find the words.
    const auto& whole = panel->box;
    // On a touch screen a menu row's height counts, up into the line above, so that the
    // thumb's target is as tall as a menu row's while the panel still fits a low screen.
    const int32_t extra = std::max(menuRowHeight() - (box.y1 - box.y0), int32_t(0));
    return x >= whole.x0 && x < whole.x1 && y >= box.y0 - extra && y < box.y1;
}

Ref<Vsprite> makeCardPanel(const Scorecard& card) {
    Ref<Vsprite> panel = make<Vsprite>();
    panel->setFillColor(defaultPanelColor());
    Ref<Vsprite> heading = panel->addTextBelow(lit("Scorecard"));
    // Each nine its own grid, so the front nine's one-digit holes take less room; both heading
    // bands run the card's whole width.
    std::vector<Ref<Vsprite>> bands;
    for (int32_t first : {0, kNineHoles}) {
        std::vector<Row> rows;
        addNine(rows, card, first, first == 0 ? "Out" : "In");
        bands.push_back(addGrid(panel, rows, 2));
    }
    bool anyBetter = false;
    for (int32_t p = 0; p < card.players; ++p) {
        Ref<StringBuffer> line = make<StringBuffer>();
        if (card.players > 1) line->appendChar('P')->append(p + 1)->appendChar(' ');
        line->append(lit("Total "))->append(roundStrokes(card, p))->append(lit(" ("));
        line->append(toParText(strokesOverPar(card, p)).get())->appendChar(')');
        panel->addTextBelow(line->toString());
        anyBetter = anyBetter || card.betterThanEver[size_t(p)] != 0;
    }
    if (anyBetter) asText(panel->addTextBelow(lit("Gold: best ever")))->setTextColor(kBetterColour);
    panel->addTextBelow(lit("Press a key / tap to go on"));
    heading->setPosition((panel->getWidth() - heading->getWidth()) >> 1, 0);
    for (const Ref<Vsprite>& band : bands) band->setSize(panel->getWidth(), band->getHeight());
    return panel;
}
