/*
 * Keeps the score of a round played hole by hole by one or more players in turn, along with the
 * best strokes for holes and rounds, and packs both into a block of bytes and back. The functions
 * share no state: those that change a card or the records take a copy and return it, so the caller
 * must keep the result. Progress is held in nextHole and turn, which recordHole advances and from
 * which holesPlayed and the score against par follow. Decoding accepts a block only after its
 * length, header, check and card contents have passed.
 */
#include "game/scorecard.h"

#include <algorithm>

Scorecard newRound(int32_t players) {
    Scorecard card;
    card.players = std::clamp(players, int32_t(1), kMaxPlayers);
    return card;
}

Scorecard resumedRound(int32_t nextHole, int32_t total) {
    Scorecard card;
    // Stopping at the last hole means that a resumed round is never already over.
    card.nextHole = std::clamp(nextHole, int32_t(0), kHoleCount - 1);
    card.carried = std::max(total, int32_t(0));
    return card;
}

bool roundOver(const Scorecard& card) {
    return card.nextHole >= kHoleCount;
}

bool roundInProgress(const Scorecard& card) {
    // The turn matters on the first hole, where nextHole is still 0 after the first of several
    // players has holed out.
    return !roundOver(card) && (card.nextHole > 0 || card.turn > 0);
}

int32_t holesPlayed(const Scorecard& card, int32_t player) {
    // Players before the turn have finished the current hole: with nextHole 4 and turn 1, player 0
    // has played 5 holes and player 1 has played 4.
    return std::min(card.nextHole + (player < card.turn ? 1 : 0), kHoleCount);
}

int32_t strokesOn(const Scorecard& card, int32_t player, int32_t first, int32_t last) {
    if (player < 0 || player >= kMaxPlayers) return 0;
    int32_t sum = 0;
    for (int32_t h = std::max(first, int32_t(0)); h < std::min(last, kHoleCount); ++h)
        sum += card.strokes[size_t(player)][size_t(h)];
    return sum;
}

int32_t frontNine(const Scorecard& card, int32_t player) {
    return strokesOn(card, player, 0, kNineHoles);
}

int32_t backNine(const Scorecard& card, int32_t player) {
    return strokesOn(card, player, kNineHoles, kHoleCount);
}

int32_t roundStrokes(const Scorecard& card, int32_t player) {
    // Carried strokes belong to player 0 alone; wellFormed accepts them just for a card of one
    // player.
    return strokesOn(card, player, 0, kHoleCount) + (player == 0 ? card.carried : 0);
}

int32_t strokesOverPar(const Scorecard& card, int32_t player) {
    // Par counts the player's own finished holes, so 14 strokes over 4 holes give 14 - 12 = 2
    // over, even while others have yet to play the hole.
    return roundStrokes(card, player) - kPar * holesPlayed(card, player);
}

std::array<int32_t, kMaxPlayers> ranking(const Scorecard& card) {
    std::array<int32_t, kMaxPlayers> order{0, 1, 2, 3};
    // The stable sort leaves level players in playing order. Entries from card.players on are not
    // ranked, so callers must stop there.
    std::stable_sort(order.begin(), order.begin() + card.players, [&](int32_t a, int32_t b) {
        return roundStrokes(card, a) < roundStrokes(card, b);
    });
    return order;
}

Scorecard recordHole(Scorecard card, int32_t strokes) {
    if (roundOver(card)) return card;
    // At least 1, because 0 marks a hole without known strokes; at most 0xFFFF, because encode
    // stores two bytes.
    card.strokes[size_t(card.turn)][size_t(card.nextHole)] = std::clamp(strokes, 1, 0xFFFF);
    // With two players, the first hole-out moves only the turn to 1; the second sets it back to 0
    // and moves on to the next hole.
    if (++card.turn >= card.players) {
        card.turn = 0;
        card.nextHole += 1;
    }
    return card;
}

int32_t settingsHole(const Scorecard& card) {
    return roundOver(card) ? 0 : holesPlayed(card, 0);
}

int32_t settingsTotal(const Scorecard& card) {
    return roundOver(card) ? 0 : roundStrokes(card, 0);
}

bool beatsHoleBest(const Records& records, int32_t hole, int32_t strokes) {
    if (hole < 0 || hole >= kHoleCount) return false;
    int32_t best = records.bestHole[size_t(hole)];
    // A best of 0 means none yet, so a first result beats nothing. Ask before recordHoleBest,
    // since afterwards the new strokes equal the best.
    return best > 0 && strokes < best;
}

Records recordHoleBest(Records records, int32_t hole, int32_t strokes) {
    if (hole < 0 || hole >= kHoleCount || strokes <= 0) return records;
    int32_t& best = records.bestHole[size_t(hole)];
    if (best == 0 || strokes < best) best = std::min(strokes, 0xFFFF);
    return records;
}

Records recordRound(Records records, int32_t total) {
    if (total > 0 && (records.bestRound == 0 || total < records.bestRound))
        records.bestRound = std::min(total, 0xFFFF);
    return records;
}

namespace RecordsFile {
namespace {
constexpr uint8_t kMagic[4] = {'G', 'H', 'R', 'C'};

class Writer {
  public:
    explicit Writer(uint8_t* bytes) : at_(bytes) {}
    // Nothing checks the end of the buffer, so it must have room for all that is written.
    void byte(int32_t value) { *at_++ = uint8_t(value); }
    void half(int32_t value) { byte(value & 0xFF), byte((value >> 8) & 0xFF); }
    void word(uint32_t value) { half(int32_t(value & 0xFFFF)), half(int32_t(value >> 16)); }

  private:
    uint8_t* at_;
};

class Reader {
  public:
    explicit Reader(const uint8_t* bytes) : at_(bytes) {}
    int32_t byte() { return *at_++; }
    int32_t half() { return byte() | byte() << 8; }
    uint32_t word() { return uint32_t(half()) | uint32_t(half()) << 16; }

  private:
    const uint8_t* at_;
};

}  // namespace

// FNV-1a over the bytes: any damaged byte changes it.
uint32_t check(const uint8_t* bytes, int32_t length) {
    uint32_t hash = 2166136261u;
    for (int32_t i = 0; i < length; ++i) hash = (hash ^ bytes[i]) * 16777619u;
    return hash;
}

namespace {
// Holes the card says are played hold strokes, the others none, and the marks lie on played
// holes only; a card of one player may carry strokes of holes it does not list.
bool wellFormed(const Scorecard& card) {
    if (card.players < 1 || card.players > kMaxPlayers) return false;
    if (card.nextHole < 0 || card.nextHole > kHoleCount) return false;
    if (card.turn < 0 || card.turn >= card.players) return false;
    // recordHole resets the turn whenever it moves nextHole on, so a finished card has turn 0.
    if (roundOver(card) && card.turn != 0) return false;
    if (card.carried > 0 && card.players != 1) return false;
    for (int32_t p = 0; p < kMaxPlayers; ++p) {
        int32_t played = p < card.players ? holesPlayed(card, p) : 0;
        for (int32_t h = 0; h < kHoleCount; ++h) {
            int32_t s = card.strokes[size_t(p)][size_t(h)];
            if (h >= played ? s != 0 : (s == 0 && card.players != 1)) return false;
        }
        // The shift drops the marks of played holes: with 3 played, bits 0 to 2 go, and a bit
        // still set marks an unplayed hole.
        if (card.betterThanEver[size_t(p)] >> played) return false;
    }
    return true;
}
}  // namespace

std::array<uint8_t, kBytes> encode(const Contents& contents) {
    const Scorecard& card = contents.card;
    std::array<uint8_t, kBytes> bytes{};
    Writer out(bytes.data());
    for (uint8_t m : kMagic) out.byte(m);
    out.byte(kVersion);
    out.byte(card.players);
    out.byte(card.nextHole);
    out.byte(card.turn);
    // resumedRound sets no upper limit on the carried total, so it is cut here to fit two bytes.
    out.half(std::min(card.carried, 0xFFFF));
    out.half(contents.records.bestRound);
    for (int32_t best : contents.records.bestHole) out.half(best);
    for (const auto& row : card.strokes)
        for (int32_t s : row) out.half(s);
    for (uint32_t marks : card.betterThanEver) out.word(marks);
    // Must come last, as it covers all the bytes before its own four.
    out.word(check(bytes.data(), kBytes - 4));
    return bytes;
}

bool decode(const uint8_t* bytes, int32_t length, Contents& contents) {
    if (!bytes || length != kBytes) return false;
    if (!std::equal(kMagic, kMagic + 4, bytes) || bytes[4] != kVersion) return false;
    Reader in(bytes + 5);
    // Filled apart from `contents`, which therefore stays untouched when the block is refused.
    Contents read;
    Scorecard& card = read.card;
    card.players = in.byte();
    card.nextHole = in.byte();
    card.turn = in.byte();
    card.carried = in.half();
    read.records.bestRound = in.half();
    for (int32_t& best : read.records.bestHole) best = in.half();
    for (auto& row : card.strokes)
        for (int32_t& s : row) s = in.half();
    for (uint32_t& marks : card.betterThanEver) marks = in.word();
    if (in.word() != check(bytes, kBytes - 4) || !wellFormed(card)) return false;
    contents = read;
    return true;
}
}  // namespace RecordsFile
