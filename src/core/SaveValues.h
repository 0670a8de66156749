#pragma once

#include "core/GameTypes.h"
#include "engine/PropertyList.h"

class hGameControl;

// Turns the persisted fields into the keys and texts of the two save dictionaries, and back. It touches no file.
// Reading takes any text: a missing key leaves its field alone, and values that index tables are brought into range.
class SaveValues {
public:
    enum class File { None, Game, Etc };

    explicit SaveValues(hGameControl& game) : m_game(game) {}

    static File fileOf(_saveGameDataKind kind);
    static bool holds(const engine::Dictionary& values, _saveGameDataKind kind);

    // Empty for an id without a key.
    engine::Dictionary entries(_saveGameDataKind kind, int value) const;
    // The same, with what the game holds now in place of the argument.
    engine::Dictionary entries(_saveGameDataKind kind) const { return entries(kind, heldValue(kind)); }
    // Rubies, items, wins and the classic score: what older builds kept in the etc file.
    engine::Dictionary holdings() const;
    // Every key of the file, with what the game holds now: for a file that has to start again.
    engine::Dictionary wholeFile(File file) const;

    void readHoldings(const engine::Dictionary& values);
    void readSaveDay(const engine::Dictionary& values);
    void readGameFile(const engine::Dictionary& values);
    void readEtcFile(const engine::Dictionary& values);

private:
    // The field behind an id whose text is made from the argument of the save, so that a whole file can be written
    // without one. Every such id must be listed; the others take their fields themselves and get 0.
    int heldValue(_saveGameDataKind kind) const;

    void readMainQuests(const engine::Dictionary& values);
    void readUnseenRewards(const engine::Dictionary& values);
    void readDailyQuests(const engine::Dictionary& values);
    void readOptions(const engine::Dictionary& values);
    void readCounters(const engine::Dictionary& values);
    void readTodayMissions(const engine::Dictionary& values);

    hGameControl& m_game;
};
