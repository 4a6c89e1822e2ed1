#include "machine/state_history.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr std::size_t CHANGE_SIZE = 2 + HISTORY_BLOCK;
// Past this the entry is worth a key of its own.
constexpr std::size_t CHANGES_BEFORE_NEW_KEY = HISTORY_IMAGE_SIZE / 4;

std::size_t entryBytes(const HistoryEntry& entry) {
    return sizeof entry + entry.changes.capacity() + entry.tape.tapeName.capacity() +
           entry.sessionPart.capacity();
}

constexpr int MEMORY_BLOCKS = static_cast<int>(STATE_MEMORY_SIZE / HISTORY_BLOCK);

// Block n of the machine's image: the memory from 0x4000 on, then the extended video's banks.
const uint8_t* blockOf(const VzMachine& m, int block) {
    if (block < MEMORY_BLOCKS)
        return m.memoryImage + STATE_MEMORY_START + std::size_t{static_cast<unsigned>(block)} * HISTORY_BLOCK;
    return m.extendedVideo.banks + std::size_t{static_cast<unsigned>(block - MEMORY_BLOCKS)} * HISTORY_BLOCK;
}
uint8_t* blockOf(VzMachine& m, int block) {
    return const_cast<uint8_t*>(blockOf(static_cast<const VzMachine&>(m), block));
}

void releaseKey(StateHistory& h, std::unique_ptr<HistoryKey> key) {
    h.bytes -= sizeof(HistoryKey);
    if (h.spareKeys.empty()) h.spareKeys.push_back(std::move(key)); // one is enough to reuse
}

void dropOldest(StateHistory& h) {
    h.bytes -= entryBytes(h.entries.front());
    h.entries.pop_front();
    // A key no entry refers to any more goes too; the newest stays for the entries to come.
    while (h.keys.size() > 1 && (h.entries.empty() || h.keys.front()->id < h.entries.front().keyId)) {
        releaseKey(h, std::move(h.keys.front()));
        h.keys.pop_front();
    }
}

void takeKey(StateHistory& h, const VzMachine& m) {
    if (h.spareKeys.empty()) {
        // Default-initialised, not zeroed: the key is written whole below. (The page's libc++
        // has no make_unique_for_overwrite.)
        h.keys.push_back(std::unique_ptr<HistoryKey>(new HistoryKey));
    } else {
        h.keys.push_back(std::move(h.spareKeys.back()));
        h.spareKeys.pop_back();
    }
    HistoryKey& key = *h.keys.back();
    key.id = h.nextKeyId++;
    std::memcpy(key.image.data(), m.memoryImage + STATE_MEMORY_START, STATE_MEMORY_SIZE);
    std::memcpy(key.image.data() + STATE_MEMORY_SIZE, m.extendedVideo.banks, EXTENDED_VIDEO_SIZE);
    h.bytes += sizeof(HistoryKey);
    h.entriesSinceKey = 0;
}

// The blocks of the image that differ from the key's; false, part way, once they are more than an
// entry should hold.
bool collectChanges(const uint8_t* key, const VzMachine& m, std::vector<uint8_t>& changes) {
    changes.clear();
    for (int block = 0; block < HISTORY_BLOCKS; ++block) {
        if (changes.size() > CHANGES_BEFORE_NEW_KEY) return false;
        const uint8_t* now = blockOf(m, block);
        if (std::memcmp(key + std::size_t{static_cast<unsigned>(block)} * HISTORY_BLOCK, now,
                        HISTORY_BLOCK) == 0)
            continue;
        changes.push_back(static_cast<uint8_t>(block));
        changes.push_back(static_cast<uint8_t>(block >> 8));
        changes.insert(changes.end(), now, now + HISTORY_BLOCK);
    }
    return true;
}

} // namespace

void clearHistory(StateHistory& history) {
    const HistorySettings settings = history.settings;
    history = StateHistory{};
    history.settings = settings;
}

std::size_t historyCapacity(const HistorySettings& s) {
    if (s.seconds <= 0 || s.framesPerEntry <= 0) return 0;
    return static_cast<std::size_t>(s.seconds) * FRAMES_PER_SECOND /
           static_cast<std::size_t>(s.framesPerEntry);
}

void keepState(StateHistory& h, const VzMachine& m, const CassettePosition& tape,
               std::vector<uint8_t> sessionPart) {
    const std::size_t capacity = historyCapacity(h.settings);
    if (capacity == 0) return;
    if (h.keys.empty() || h.entriesSinceKey >= h.settings.entriesPerKey) takeKey(h, m);
    HistoryEntry entry;
    captureRegisters(m, entry.registers);
    entry.videoControl = m.extendedVideo.control;
    entry.tape = tape;
    entry.sessionPart = std::move(sessionPart);
    // Collected into the history's own buffer, which keeps its size, and copied once at the size
    // they have.
    if (collectChanges(h.keys.back()->image.data(), m, h.collected))
        entry.changes.assign(h.collected.begin(), h.collected.end());
    else
        takeKey(h, m);
    entry.keyId = h.keys.back()->id;
    ++h.entriesSinceKey;
    h.bytes += entryBytes(entry);
    h.entries.push_back(std::move(entry));
    while (!h.entries.empty() && (h.entries.size() > capacity || h.bytes > h.settings.byteLimit))
        dropOldest(h);
}

bool stepBack(StateHistory& h, VzMachine& m, CassettePosition& tape, std::vector<uint8_t>& sessionPart) {
    if (h.entries.empty()) return false;
    HistoryEntry& entry = h.entries.back();
    const auto key =
        std::find_if(h.keys.begin(), h.keys.end(), [&](const auto& k) { return k->id == entry.keyId; });
    std::memcpy(m.memoryImage + STATE_MEMORY_START, (*key)->image.data(), STATE_MEMORY_SIZE);
    std::memcpy(m.extendedVideo.banks, (*key)->image.data() + STATE_MEMORY_SIZE, EXTENDED_VIDEO_SIZE);
    for (std::size_t at = 0; at + CHANGE_SIZE <= entry.changes.size(); at += CHANGE_SIZE) {
        const int block = entry.changes[at] | entry.changes[at + 1] << 8;
        std::memcpy(blockOf(m, block), entry.changes.data() + at + 2, HISTORY_BLOCK);
    }
    m.extendedVideo.control = entry.videoControl;
    restoreRegisters(m, entry.registers);
    composeFrame(m);
    // Counted off before its parts move out, which leaves them other capacities.
    h.bytes -= entryBytes(entry);
    tape = std::move(entry.tape);
    sessionPart = std::move(entry.sessionPart);
    h.entries.pop_back();
    // Keys newer than the entries left are of no more use: the next entry takes a fresh one.
    while (!h.keys.empty() && (h.entries.empty() || h.keys.back()->id > h.entries.back().keyId)) {
        releaseKey(h, std::move(h.keys.back()));
        h.keys.pop_back();
    }
    h.entriesSinceKey = h.settings.entriesPerKey; // the next entry takes a key
    return true;
}
