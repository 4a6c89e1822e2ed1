/*
 * Packs what is under way around the machine into bytes and unpacks it again. The bytes carry no
 * field labels, so the writing and reading functions must take the same fields in the same order
 * and widths; a change to one needs the other changed too. Reading fills only a record of its own,
 * and putting that record into a session is a separate step, so a refused part leaves the session
 * untouched.
 */
#include "session/session_state.h"

#include <algorithm>
#include <cstring>

namespace {

class PartWriter {
  public:
    // Least significant byte first, whatever the processor's own order: 0x0102 with size 2 gives
    // 02 01. Signed values come in cast to uint64_t, so -1 at size 8 is eight 0xFF bytes, which
    // signedNumber turns back into -1.
    void number(uint64_t value, int size) {
        for (int i = 0; i < size; ++i)
            out.push_back(static_cast<uint8_t>(value >> (8 * i)));
    }
    void bytes(const void* data, std::size_t size) {
        if (size == 0) return;
        const auto* p = static_cast<const uint8_t*>(data);
        out.insert(out.end(), p, p + size);
    }
    void blob(const void* data, std::size_t size, int lengthSize) {
        number(size, lengthSize);
        bytes(data, size);
    }
    std::vector<uint8_t> out;
};

// A failure sticks: once failed is set, number returns 0 and bytes and blob copy nothing, so a
// caller can read the whole layout straight through and test failed once at the end.
class PartReader {
  public:
    explicit PartReader(std::span<const uint8_t> in) : in_(in) {}
    bool failed = false;
    uint64_t number(int size) {
        // at_ never passes the end, so the count of bytes left cannot wrap below zero.
        if (failed || in_.size() - at_ < static_cast<std::size_t>(size)) {
            failed = true;
            return 0;
        }
        uint64_t value = 0;
        for (int i = 0; i < size; ++i)
            value |= uint64_t{in_[at_ + static_cast<std::size_t>(i)]} << (8 * i);
        at_ += static_cast<std::size_t>(size);
        return value;
    }
    int64_t signedNumber() { return static_cast<int64_t>(number(8)); }
    bool flag() {
        const uint64_t value = number(1);
        if (value > 1) failed = true;
        return value == 1;
    }
    void bytes(void* data, std::size_t size) {
        if (size == 0) return;
        if (failed || in_.size() - at_ < size) {
            failed = true;
            return;
        }
        std::memcpy(data, in_.data() + at_, size);
        at_ += size;
    }
    template <typename Container> void blob(Container& into, int lengthSize) {
        const uint64_t size = number(lengthSize);
        // The length is checked against the bytes left before the resize, so a damaged length of
        // 0xFFFFFFFF fails here instead of asking for 4 GB.
        if (failed || size > in_.size() - at_) {
            failed = true;
            return;
        }
        into.resize(static_cast<std::size_t>(size));
        bytes(into.data(), into.size());
    }
    bool atEnd() const { return at_ == in_.size(); }

  private:
    std::span<const uint8_t> in_;
    std::size_t at_ = 0;
};

// A tape without a name cannot be matched by name when a state comes back, so its position travels
// in this part.
bool tapeHeldHere(const Session& s) {
    return s.tape.inserted && s.tape.name.empty();
}

} // namespace

// An unnamed tape makes the part needed even when it stands still with nothing else under way,
// since the part carries its position.
bool sessionPartNeeded(const Session& s) {
    const bool tapping = std::any_of(std::begin(s.keys.tapScansLeft), std::end(s.keys.tapScansLeft),
                                     [](uint8_t left) { return left != 0; });
    return !typingFinished(s.typing) || s.keys.typedKey != 0 || s.keys.typedShift || tapping ||
           s.schedule.loadIn >= 0 || s.schedule.typeIn >= 0 || s.schedule.tapeIn >= 0 ||
           s.tape.cue != TapeCue::NONE || tapeHeldHere(s);
}

std::vector<uint8_t> writeSessionPart(const Session& s) {
    PartWriter w;
    w.number(SESSION_PART_VERSION, 1);
    w.blob(s.typing.text.data(), s.typing.text.size(), 4);
    w.number(s.typing.next, 4);
    w.number(static_cast<uint64_t>(s.typing.framesLeft), 1);
    w.number(s.typing.keyDown ? 1 : 0, 1);
    w.number(s.keys.typedKey, 1);
    w.number(s.keys.typedShift ? 1 : 0, 1);
    w.bytes(s.keys.tapScansLeft, sizeof s.keys.tapScansLeft);
    w.number(static_cast<uint64_t>(s.schedule.loadIn), 8);
    w.blob(s.schedule.program.data(), s.schedule.program.size(), 4);
    w.blob(s.schedule.programName.data(), s.schedule.programName.size(), 2);
    w.number(static_cast<uint64_t>(s.schedule.typeIn), 8);
    w.blob(s.schedule.typedText.data(), s.schedule.typedText.size(), 4);
    w.number(static_cast<uint64_t>(s.schedule.tapeIn), 8);
    w.number(static_cast<uint8_t>(s.tape.cue), 1);
    w.number(s.tape.typingSeen ? 1 : 0, 1);
    const bool here = tapeHeldHere(s);
    // With a named tape or none, the position fields are still written, as zeros, so the layout
    // keeps its shape.
    w.number(here ? 1 : 0, 1);
    w.number(here && s.tape.player.playing ? 1 : 0, 1);
    w.number(static_cast<uint64_t>(here ? s.tape.player.startTime : 0), 8);
    w.number(static_cast<uint64_t>(here ? s.tape.stoppedAt : 0), 8);
    // out is a member, not a local variable, so without the move the return would copy it.
    return std::move(w.out);
}

bool readSessionPart(std::span<const uint8_t> bytes, SessionPart& part, std::string& error) {
    PartReader r(bytes);
    const uint64_t version = r.number(1);
    // An empty input sets failed and gives version 0; it passes by this message and is reported as
    // damaged below.
    if (!r.failed && version != SESSION_PART_VERSION) {
        error = "has the session part version " + std::to_string(version) + ", not " +
                std::to_string(SESSION_PART_VERSION);
        return false;
    }
    SessionPart p;
    r.blob(p.typing.text, 4);
    p.typing.next = static_cast<std::size_t>(r.number(4));
    p.typing.framesLeft = static_cast<int>(r.number(1));
    p.typing.keyDown = r.flag();
    p.typedKey = static_cast<uint8_t>(r.number(1));
    p.typedShift = r.flag();
    r.bytes(p.tapScansLeft, sizeof p.tapScansLeft);
    p.schedule.loadIn = r.signedNumber();
    r.blob(p.schedule.program, 4);
    r.blob(p.schedule.programName, 2);
    p.schedule.typeIn = r.signedNumber();
    r.blob(p.schedule.typedText, 4);
    p.schedule.tapeIn = r.signedNumber();
    const auto cue = static_cast<uint8_t>(r.number(1));
    // The enum has a fixed underlying type, so it can hold an unknown value for now; the raw byte
    // is checked below before p is handed over.
    p.cue = static_cast<TapeCue>(cue);
    p.typingSeen = r.flag();
    p.tapeHere = r.flag();
    p.tapePlaying = r.flag();
    p.tapeStart = r.signedNumber();
    p.tapeStoppedAt = r.signedNumber();
    const auto tapInRange = [](uint8_t left) { return left <= TAP_SCANS; };
    // A tape's start and stop are times of the machine, which no run takes below 0 or past its limit.
    const auto timeInRange = [](int64_t time) { return time >= 0 && time <= T_STATE_LIMIT; };
    // next may equal the text's length: every character has then been taken, though the last key
    // may still be down. framesLeft came from one unsigned byte, so only its upper bound needs a
    // test.
    const bool inRange = p.typing.next <= p.typing.text.size() &&
                         p.typing.framesLeft <= std::max(TYPED_KEY_DOWN_FRAMES, TYPED_KEY_UP_FRAMES) &&
                         p.schedule.loadIn >= -1 && p.schedule.typeIn >= -1 && p.schedule.tapeIn >= -1 &&
                         cue <= static_cast<uint8_t>(TapeCue::NEXT_FRAME) && timeInRange(p.tapeStart) &&
                         timeInRange(p.tapeStoppedAt) &&
                         std::all_of(std::begin(p.tapScansLeft), std::end(p.tapScansLeft), tapInRange);
    if (r.failed || !r.atEnd() || !inRange) {
        error = "is damaged: its session part does not read";
        return false;
    }
    part = std::move(p);
    return true;
}

void applySessionPart(Session& s, const SessionPart& part) {
    s.typing = part.typing;
    s.keys.typedKey = part.typedKey;
    s.keys.typedShift = part.typedShift;
    std::memcpy(s.keys.tapScansLeft, part.tapScansLeft, sizeof part.tapScansLeft);
    s.schedule = part.schedule;
    if (!s.tape.inserted) return;
    s.tape.cue = part.cue;
    s.tape.typingSeen = part.typingSeen;
    // A named tape takes just its cue and typingSeen from the part; its position is left alone
    // here.
    if (!tapeHeldHere(s)) return;
    if (!part.tapeHere) {
        // A state that does not hold this tape's position leaves it stopped at its beginning.
        s.tape.player.playing = false;
        s.tape.stoppedAt = 0;
    } else {
        s.tape.player.playing = part.tapePlaying;
        s.tape.player.startTime = part.tapeStart;
        s.tape.stoppedAt = part.tapeStoppedAt;
    }
    // The run of levels the player looked at last belongs to the old position.
    s.tape.player.runBegin = s.tape.player.runEnd = 0;
}
