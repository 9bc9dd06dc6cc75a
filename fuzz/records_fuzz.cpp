// The records file "greenhop-records": whatever the bytes, the reader refuses them or gives a
// card and records that encode back to the very same bytes, whose totals stay in range and
// whose card can be drawn. Each input is also tried with its check word made good.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_support.h"
#include "game/score_panel.h"
#include "game/scorecard.h"

namespace {
void checkFile(const uint8_t* data, size_t size) {
    RecordsFile::Contents contents;
    if (!RecordsFile::decode(data, int32_t(size), contents)) return;
    auto again = RecordsFile::encode(contents);
    EXPECT_OR_DIE(size == again.size());
    for (size_t i = 0; i < size; ++i) EXPECT_OR_DIE(data[i] == again[i]);

    const Scorecard& card = contents.card;
    for (int32_t p = 0; p < card.players; ++p) {
        EXPECT_OR_DIE(holesPlayed(card, p) >= 0 && holesPlayed(card, p) <= kHoleCount);
        EXPECT_OR_DIE(roundStrokes(card, p) >= 0);
        EXPECT_OR_DIE(frontNine(card, p) + backNine(card, p) <= roundStrokes(card, p));
    }
    Scorecard next = recordHole(card, 4);
    EXPECT_OR_DIE(roundOver(card)
                      ? next == card
                      : holesPlayed(next, card.turn) == holesPlayed(card, card.turn) + 1);
    dismantle(makeCardPanel(card));
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    checkFile(data, size);
    // The same bytes with a good check word, so that the fields behind it are reached.
    if (size < size_t(RecordsFile::kBytes)) return 0;
    Bytes sealed(data, data + RecordsFile::kBytes);
    uint32_t word = RecordsFile::check(sealed.data(), RecordsFile::kBytes - 4);
    for (int32_t i = 0; i < 4; ++i)
        sealed[size_t(RecordsFile::kBytes - 4 + i)] = uint8_t(word >> (8 * i));
    checkFile(sealed.data(), sealed.size());
    return 0;
}
