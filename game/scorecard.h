// The round's card and the records kept across rounds: plain values with pure functions, so the
// game, the autoplayer and the tests all ask the same code.
//
// A card has a row of 18 holes for each of its players (one today; up to four share a device),
// the hole to play next and whose turn it is there. Holes are played in order, each by every
// player in turn, so a player's holes played follow from those two numbers.
#pragma once

#include <array>
#include <cstdint>

#include "game/rules.h"
#include "game/tables.h"

constexpr int32_t kMaxPlayers = 4;
// The front nine are holes 0..8 ("Out"), the back nine 9..17 ("In").
constexpr int32_t kNineHoles = 9;

struct Scorecard {
    int32_t players = 1;
    int32_t nextHole = 0;  // 0..17, kHoleCount when the round is over
    int32_t turn = 0;      // the player to play nextHole, 0 .. players - 1
    // Strokes of the finished holes before the card knew them: a round resumed from the
    // settings file alone brings its total but not its holes. Player 1's only.
    int32_t carried = 0;
    // Strokes per hole, penalties included; 0 where the player has not holed out.
    std::array<std::array<int32_t, kHoleCount>, kMaxPlayers> strokes{};
    // Bit h set: the player's hole h beat the best score ever made there.
    std::array<uint32_t, kMaxPlayers> betterThanEver{};

    bool operator==(const Scorecard&) const = default;
};

struct Records {
    int32_t bestRound = 0;                       // the fewest strokes of a whole round; 0 = none
    std::array<int32_t, kHoleCount> bestHole{};  // the fewest strokes per hole; 0 = none

    bool operator==(const Records&) const = default;
};

// A new round for `players` (1 .. kMaxPlayers) from hole 1.
Scorecard newRound(int32_t players);
// The card of a round known only from the settings file: the next hole and the total so far.
Scorecard resumedRound(int32_t nextHole, int32_t total);

bool roundOver(const Scorecard& card);
// A round begun and not yet over.
bool roundInProgress(const Scorecard& card);
// Holes the player has finished.
int32_t holesPlayed(const Scorecard& card, int32_t player);
// The player's strokes on holes first .. last - 1 (no carried strokes).
int32_t strokesOn(const Scorecard& card, int32_t player, int32_t first, int32_t last);
int32_t frontNine(const Scorecard& card, int32_t player);
int32_t backNine(const Scorecard& card, int32_t player);
// All the player's strokes so far, carried ones included.
int32_t roundStrokes(const Scorecard& card, int32_t player);
// Strokes over par of the holes the player has finished (negative under par).
int32_t strokesOverPar(const Scorecard& card, int32_t player);

// The players from the fewest strokes so far to the most; a tie keeps the order of play.
std::array<int32_t, kMaxPlayers> ranking(const Scorecard& card);

// The card after the player whose turn it is holes out on nextHole in `strokes`: the turn passes
// to the next player, and after the last one to the next hole.
Scorecard recordHole(Scorecard card, int32_t strokes);
// What the settings file keeps of the card for player 1: the hole they play next (0 once the
// round is over, as after the 18th hole) and their total (0 then too).
int32_t settingsHole(const Scorecard& card);
int32_t settingsTotal(const Scorecard& card);

// The records after a single player holes out on `hole` in `strokes`.
Records recordHoleBest(Records records, int32_t hole, int32_t strokes);
// Whether those strokes beat a score made on the hole before.
bool beatsHoleBest(const Records& records, int32_t hole, int32_t strokes);
// The records after a single player's whole round of `total` strokes.
Records recordRound(Records records, int32_t total);

// The records file "greenhop-records" beside the settings file: the card of the round in
// progress (or of the last round), and the records. A fixed size, so a read fills it whole.
namespace RecordsFile {
constexpr const char* kFileName = "greenhop-records";
constexpr int32_t kVersion = 1;
// "GHRC", version, players, next hole, turn, carried (2), best round (2), best holes (18 x 2),
// strokes (4 x 18 x 2), better-than-ever bits (4 x 4), then a 32-bit check of all before it.
constexpr int32_t kBytes =
    4 + 1 + 1 + 1 + 1 + 2 + 2 + kHoleCount * 2 + kMaxPlayers * kHoleCount * 2 + kMaxPlayers * 4 + 4;

struct Contents {
    Scorecard card;
    Records records;
    bool operator==(const Contents&) const = default;
};

// The check word of the file's first `length` bytes: it ends the file, little-endian.
uint32_t check(const uint8_t* bytes, int32_t length);
// The file's bytes, kBytes of them.
std::array<uint8_t, kBytes> encode(const Contents& contents);
// The contents of a whole, well-formed file of this version; false for anything else (a
// damaged, foreign, short or future file), leaving `contents` alone.
bool decode(const uint8_t* bytes, int32_t length, Contents& contents);
}  // namespace RecordsFile
