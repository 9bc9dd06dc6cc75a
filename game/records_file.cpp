// The records file beside the settings file: the round's card and the records, read once at
// setup and written after every hole through the display, as the settings file is.
#include "game/golf.h"
#include "game/scorecard.h"
#include "game/settings.h"

void Golf::loadRecords() {
    using namespace SettingsRecord;
    // The settings file keeps player 1's hole and total; a card that does not match them (an
    // older file, or one whose write did not happen) gives way to a card of that total alone.
    int32_t hole = std::min(getSetting(kHoleOffset), kHoleCount - 1);
    int32_t total = getSetting(kTotalOffset);
    card = resumedRound(hole, total);
    ByteArray bytes(RecordsFile::kBytes);
    RecordsFile::Contents saved;
    if (!display || !display->readFile(lit(RecordsFile::kFileName), bytes) ||
        !RecordsFile::decode(bytes.data(), bytes.length(), saved))
        return;
    records = saved.records;
    if (settingsHole(saved.card) == hole && settingsTotal(saved.card) == total) {
        card = saved.card;
        // The next new round is for as many players as the saved one.
        playersChosen = card.players;
    }
}

void Golf::saveRecords() {
    std::array<uint8_t, RecordsFile::kBytes> bytes = RecordsFile::encode({card, records});
    ByteArray file(RecordsFile::kBytes);
    std::copy(bytes.begin(), bytes.end(), file.data());
    if (display) display->writeFile(lit(RecordsFile::kFileName), file);
}
