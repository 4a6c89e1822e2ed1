// The rewind history: the machine's state every few frames over the last seconds, in memory.
// Each entry keeps its registers whole and its memory as the 64-byte blocks that differ from a
// key state's; a new key is taken every so many entries, or sooner when the differences have
// grown to a quarter of the memory, so that a busy program costs little more than a quiet one.
// The oldest entries go once the history is longer than its time or larger than its bytes.
#pragma once

#include "machine/machine_state.h"

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

constexpr int HISTORY_BLOCK = 64;
constexpr std::size_t HISTORY_IMAGE_SIZE = STATE_MEMORY_SIZE + EXTENDED_VIDEO_SIZE;
constexpr int HISTORY_BLOCKS = static_cast<int>(HISTORY_IMAGE_SIZE / HISTORY_BLOCK);

struct HistorySettings {
    int seconds = 30;       // how far back the history reaches; 0 keeps none
    int framesPerEntry = 5; // an entry at most every this many frames
    std::size_t byteLimit = std::size_t{8} << 20;
    int entriesPerKey = 50;
};

struct HistoryKey {
    uint64_t id = 0;
    std::array<uint8_t, HISTORY_IMAGE_SIZE> image{}; // memory from 0x4000, then the video banks
};

struct HistoryEntry {
    MachineRegisters registers;
    uint8_t videoControl = 0; // the extended graphics' control register
    CassettePosition tape;
    std::vector<uint8_t> sessionPart; // what its front end's session had under way, as a state holds it
    uint64_t keyId = 0;
    std::vector<uint8_t> changes; // per changed block: its number (u16, little-endian), its bytes
};

struct StateHistory {
    HistorySettings settings;
    // Oldest first; the last is the one new entries differ from. A key let go waits in spareKeys
    // for the next one: fresh memory for every key would cost its page faults each time.
    std::deque<std::unique_ptr<HistoryKey>> keys;
    std::vector<std::unique_ptr<HistoryKey>> spareKeys;
    std::deque<HistoryEntry> entries;
    std::size_t bytes = 0; // keys, entries and their changes
    int entriesSinceKey = 0;
    uint64_t nextKeyId = 0;
    std::vector<uint8_t> collected; // the changes of the entry being kept
};

void clearHistory(StateHistory& history);
std::size_t historyCapacity(const HistorySettings& settings); // entries the time allows
// Keeps the machine's state as it is now, with the host's tape position and its session's part
// (machine_state.h's sessionPart; empty for nothing under way).
void keepState(StateHistory& history, const VzMachine& m, const CassettePosition& tape,
               std::vector<uint8_t> sessionPart);
// Puts the newest entry back into the machine (and its picture), gives its tape position and
// session part, and removes it; false, with the machine as it was, when the history is empty.
bool stepBack(StateHistory& history, VzMachine& m, CassettePosition& tape, std::vector<uint8_t>& sessionPart);
