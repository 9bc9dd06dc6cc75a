// The card, its totals, the records and the records file's format.
#include "game/scorecard.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
// A round of one player with these strokes on holes 1, 2, ...
Scorecard played(const std::vector<int32_t>& strokes, int32_t players = 1) {
    Scorecard card = newRound(players);
    for (int32_t s : strokes) card = recordHole(card, s);
    return card;
}

RecordsFile::Contents sample() {
    RecordsFile::Contents contents;
    contents.card = played({4, 2, 3, 5, 3});
    contents.card.betterThanEver[0] = 1u << 1;
    contents.records.bestRound = 61;
    contents.records.bestHole[1] = 3;
    contents.records.bestHole[17] = 2;
    return contents;
}
}  // namespace

// A tee shot into the water (one stroke and a penalty) and two more make four on hole 2; the
// card's nines, total and score against par follow the holes played.
TEST(Scorecard, TotalsOfARoundWithAWaterPenalty) {
    Scorecard card = played({3, 4, 2});
    EXPECT_EQ(card.nextHole, 3);
    EXPECT_EQ(card.strokes[0][1], 4);
    EXPECT_EQ(holesPlayed(card, 0), 3);
    EXPECT_EQ(roundStrokes(card, 0), 9);
    EXPECT_EQ(strokesOverPar(card, 0), 0);
    EXPECT_TRUE(roundInProgress(card));
    EXPECT_EQ(settingsHole(card), 3);
    EXPECT_EQ(settingsTotal(card), 9);

    std::vector<int32_t> round(kHoleCount, 3);
    round[1] = 4, round[12] = 2, round[17] = 5;
    Scorecard whole = played(round);
    EXPECT_EQ(frontNine(whole, 0), 28);
    EXPECT_EQ(backNine(whole, 0), 28);
    EXPECT_EQ(roundStrokes(whole, 0), 56);
    EXPECT_EQ(strokesOverPar(whole, 0), 2);
    EXPECT_TRUE(roundOver(whole));
    EXPECT_FALSE(roundInProgress(whole));
    // The settings file points at a new round after the last hole.
    EXPECT_EQ(settingsHole(whole), 0);
    EXPECT_EQ(settingsTotal(whole), 0);
    // A finished card takes no more holes.
    EXPECT_EQ(recordHole(whole, 3), whole);
}

// A round known only from the settings file carries its total into the card.
TEST(Scorecard, ResumedFromTheSettingsAloneCarriesTheTotal) {
    Scorecard card = recordHole(resumedRound(5, 17), 4);
    EXPECT_EQ(holesPlayed(card, 0), 6);
    EXPECT_EQ(roundStrokes(card, 0), 21);
    EXPECT_EQ(strokesOverPar(card, 0), 3);
    EXPECT_EQ(settingsHole(card), 6);
    EXPECT_EQ(resumedRound(40, 3).nextHole, kHoleCount - 1);
}

// Players take the holes in turn: the turn passes on, then the hole.
TEST(Scorecard, PlayersTakeEachHoleInTurn) {
    Scorecard card = played({3, 4, 5, 2}, 3);
    EXPECT_EQ(card.nextHole, 1);
    EXPECT_EQ(card.turn, 1);
    EXPECT_EQ(holesPlayed(card, 0), 2);
    EXPECT_EQ(holesPlayed(card, 1), 1);
    EXPECT_EQ(roundStrokes(card, 0), 5);
    EXPECT_EQ(roundStrokes(card, 2), 5);
    EXPECT_EQ(strokesOverPar(card, 1), 1);
    EXPECT_EQ(settingsHole(card), 2);
}

// Three players, one of them with a penalty stroke on hole 2: fewest strokes first, a tie in
// the order of play.
TEST(Scorecard, RankingGoesByStrokesAndKeepsTheOrderOnATie) {
    struct Case {
        std::vector<int32_t> strokes;  // hole by hole, each player in turn
        std::array<int32_t, 3> order;
    };
    const Case cases[] = {
        {{3, 4, 2, 3, 5, 3}, {2, 0, 1}},  // player 2's 5 on hole 2 was a 4 and a penalty
        {{3, 3, 3}, {0, 1, 2}},
        {{4, 3, 3, 3, 3, 4}, {1, 0, 2}},
    };
    for (const Case& c : cases) {
        Scorecard card = played(c.strokes, 3);
        std::array<int32_t, kMaxPlayers> order = ranking(card);
        EXPECT_EQ((std::array<int32_t, 3>{order[0], order[1], order[2]}), c.order);
    }
    Scorecard card = played({3, 4, 2, 3, 5, 3}, 3);
    EXPECT_EQ(roundStrokes(card, 1), 9);
    EXPECT_EQ(strokesOverPar(card, 1), 3);
    EXPECT_EQ(card.nextHole, 2);
}

TEST(Scorecard, RecordsKeepTheFewestStrokes) {
    struct Case {
        int32_t best, strokes, kept;
        bool beats;
    };
    for (Case c :
         {Case{0, 4, 4, false}, Case{4, 3, 3, true}, Case{3, 3, 3, false}, Case{3, 5, 3, false}}) {
        Records records;
        records.bestHole[7] = c.best;
        EXPECT_EQ(beatsHoleBest(records, 7, c.strokes), c.beats) << c.best << " " << c.strokes;
        EXPECT_EQ(recordHoleBest(records, 7, c.strokes).bestHole[7], c.kept);
    }
    EXPECT_EQ(recordRound(Records{}, 60).bestRound, 60);
    EXPECT_EQ(recordRound(Records{58, {}}, 60).bestRound, 58);
    EXPECT_EQ(recordRound(Records{62, {}}, 60).bestRound, 60);
    EXPECT_FALSE(beatsHoleBest(Records{}, kHoleCount, 1));
}

TEST(RecordsFileFormat, RoundTripsEveryField) {
    RecordsFile::Contents contents = sample();
    auto bytes = RecordsFile::encode(contents);
    EXPECT_EQ(bytes[0], 'G');
    EXPECT_EQ(bytes[4], RecordsFile::kVersion);
    RecordsFile::Contents read;
    ASSERT_TRUE(RecordsFile::decode(bytes.data(), int32_t(bytes.size()), read));
    EXPECT_EQ(read, contents);

    RecordsFile::Contents four;
    four.card = played({3, 4, 5, 2, 6}, 4);
    four.card.betterThanEver[3] = 1;
    bytes = RecordsFile::encode(four);
    ASSERT_TRUE(RecordsFile::decode(bytes.data(), int32_t(bytes.size()), read));
    EXPECT_EQ(read, four);
}

// Anything but a whole file of this version is refused, and what was read before stays.
TEST(RecordsFileFormat, RefusesDamagedForeignAndInconsistentFiles) {
    const auto good = RecordsFile::encode(sample());
    auto refused = [&](auto bytes, int32_t length, const char* what) {
        RecordsFile::Contents read = sample();
        read.records.bestRound = 1;
        RecordsFile::Contents before = read;
        EXPECT_FALSE(RecordsFile::decode(bytes.data(), length, read)) << what;
        EXPECT_EQ(read, before) << what;
    };
    refused(good, int32_t(good.size()) - 1, "short");
    for (int32_t at : {0, 4, 9, 40, RecordsFile::kBytes - 1}) {
        auto damaged = good;
        damaged[size_t(at)] ^= 0x10;
        refused(damaged, int32_t(damaged.size()), "one byte changed");
    }
    // Well checked but impossible: each is encoded anew, so only the card is wrong.
    auto inconsistent = [&](auto change, const char* what) {
        RecordsFile::Contents contents = sample();
        change(contents.card);
        auto bytes = RecordsFile::encode(contents);
        refused(bytes, int32_t(bytes.size()), what);
    };
    inconsistent([](Scorecard& c) { c.players = 5; }, "five players");
    inconsistent([](Scorecard& c) { c.nextHole = kHoleCount + 1; }, "hole past the end");
    inconsistent([](Scorecard& c) { c.turn = 1; }, "turn of a player not there");
    inconsistent([](Scorecard& c) { c.strokes[0][9] = 3; }, "strokes on a hole not played");
    inconsistent([](Scorecard& c) { c.strokes[2][0] = 3; }, "strokes of a player not there");
    inconsistent([](Scorecard& c) { c.betterThanEver[0] = 1u << 12; }, "mark on a hole not played");
    inconsistent(
        [](Scorecard& c) {
            c = played({3, 4}, 2);
            c.strokes[1][0] = 0;
        },
        "a hole played without strokes by one of two");
}
