// The session's own part of a saved state (the "SESS" section of machine_state.h): what is under
// way around the machine, so that a state saved while a program waits to load, while text is
// being typed or while a tape waits for its cue resumes exactly. All numbers little-endian:
//
//   u8   the part's version, SESSION_PART_VERSION
//   typing      text (u32 length, bytes), next character (u32), frames left (u8), key down (u8),
//               the typed key (u8 DIK code) and its shift (u8)
//   taps        scans left of each key's tap (256)
//   load        frames to go (i64, -1 for none), program (u32 length, bytes), its name (u16 length, text)
//   type        frames to go (i64), text (u32 length, bytes)
//   tape        its cue's earliest frame to go (i64), cue (u8, TapeCue), typing seen (u8),
//               the position of a tape that is no file: held here (u8 0/1), playing (u8 0/1),
//               start (i64), where a stopped one stands (i64)
//
// A reader refuses another version, a part cut short or too long, and values out of range.
#pragma once

#include "session/session.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

constexpr uint8_t SESSION_PART_VERSION = 1;

// Whether anything is under way that a state must carry.
bool sessionPartNeeded(const Session& s);
std::vector<uint8_t> writeSessionPart(const Session& s);

// A part as read, to be put into a session once the whole state has read.
struct SessionPart {
    TypingFeed typing;
    uint8_t typedKey = 0;
    bool typedShift = false;
    uint8_t tapScansLeft[256]{};
    BootSchedule schedule;
    TapeCue cue = TapeCue::NONE;
    bool typingSeen = false;
    bool tapeHere = false;
    bool tapePlaying = false;
    int64_t tapeStart = 0;
    int64_t tapeStoppedAt = 0;
};
// False with error when the part does not read.
bool readSessionPart(std::span<const uint8_t> bytes, SessionPart& part, std::string& error);
// Replaces what is under way with the part's; the default part is nothing under way. The cue and
// a tape position held here go to the tape inserted now, if any.
void applySessionPart(Session& s, const SessionPart& part);
