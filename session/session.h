// One session: the machine and everything a front end drives around it, as one record that the
// desktop window, the web page and the libretro core create and drive alike. A front end hands in
// what it has read (ROM and character set images, program files, states, a recording's samples)
// and key events; it takes out the picture (machine.frameBitmap), the speaker and cassette output
// (the callbacks it sets in machine.host), and the notices, which it shows its own way. The
// session reads and writes no file itself.
//
// A front end's part, in order:
//   createHeadlessKeyboard or createKeyboardDevice on keys, and a tape into the deck if it has one
//   startSession        power on afresh with the images and hardware of its choice
//   scheduleBoot        optionally: a program to load after N frames, text to type after it, and
//                       the inserted tape to play once that text has gone in
//   runSessionFrame     once per frame: what is due, the typed key, the machine's frame, the notices
//   between frames      key events, typing, loading a program or a state, the tape deck, states
// Beside it, for the front ends that have them: the debug session (debug_session.h), the rewind
// history (rewind.h), the input recording's format and replay (input_recording.h).
//
// The machine's host callbacks: the session sets machine.host.context to itself and
// readKeyboardState to its keyboard source; a front end sets the others (speakerSamples,
// cassetteSamples, waitForFrameSlot, showFrame), which get the session as context, and finds its
// own record in frontEnd.
#pragma once

#include "machine/vz_machine.h"
#include "session/keyboard_source.h"
#include "session/typing.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

struct CassettePosition;
struct MachineState;

// What a state and the front ends call the built-in images.
constexpr char OPEN_ROM_NAME[] = "Pelmo's built-in open ROM";
constexpr char OPEN_FONT_NAME[] = "Pelmo's built-in open character set";

// The images to power on with. An image not given is the built-in one; a short one reads as 255
// past its end, a long one is cut, as the machine reads a file.
struct SessionImages {
    std::optional<std::vector<uint8_t>> rom;
    std::string romName; // what a saved state names it by (a file's name); unused for the open ROM
    std::optional<std::vector<uint8_t>> font;
    std::string fontName;
};

// What the session tells its front end, as events taken with takeNotices.
enum class NoticeKind : uint8_t {
    PROGRAM_FILE_ODD,         // name: the program; text: what is odd (its magic, type, a body in the ROM)
    VZ_ROM_CALLED,            // address: the VZ ROM routine a program called, which the open ROM lacks
    EXTENDED_GRAPHICS_WANTED, // the program wrote port 0x20 without the extended graphics (once)
    STATE_IMAGE_DIFFERS,    // name: the state; text: "saved with ROM ..., running ROM ..." (machine_state.h)
    STATE_HARDWARE_DIFFERS, // name: the state; hardware: the state's options, now in force
    PROGRAM_LOADED,         // name: the program the schedule loaded
    TAPE_STARTED,           // the tape started from its beginning on its cue
};

struct SessionNotice {
    NoticeKind kind = NoticeKind::PROGRAM_FILE_ODD;
    std::string name;
    std::string text;
    uint16_t address = 0;
    HardwareOptions hardware;
};

// When an inserted tape starts playing from its beginning by itself.
enum class TapeCue : uint8_t {
    NONE,             // only by playSessionTape or restartSessionTape
    SCHEDULE,         // the boot schedule's: from its frame on, once no typing is under way
    TYPING_OR_RETURN, // once the typing under way has gone in, or with nothing typed when RETURN is let go
    NEXT_FRAME,       // at the start of the next frame
};

// The cassette player with its recording. The levels are the front end's: all in memory
// (insertTapeLevels) or pulled from its source (insertTapeSource).
struct TapeDeck {
    CassettePlayer player;
    bool inserted = false;
    std::string name;    // what a saved state names the recording by; empty: it is no file
    int64_t samples = 0; // the recording's length
    TapeCue cue = TapeCue::NONE;
    bool typingSeen = false;     // TYPING_OR_RETURN: typing was under way since the cue was set
    int64_t stoppedAt = 0;       // T-states into the recording where a stopped tape stands
    int64_t recordedSamples = 0; // cassette output samples the front end has recorded so far
};

// The boot schedule, as frames still to go (-1: nothing due).
struct BootSchedule {
    int64_t loadIn = -1;
    std::vector<uint8_t> program;
    std::string programName;
    std::string programError; // not saved: a state resumes a load that can succeed
    int64_t typeIn = -1;
    std::string typedText;
    int64_t tapeIn = -1; // the earliest frame of the tape's SCHEDULE cue
};

struct Session {
    VzMachine machine;
    SessionImages images; // of the last power-on
    KeyboardSource keys;
    TypingFeed typing;
    BootSchedule schedule;
    TapeDeck tape;
    std::vector<SessionNotice> notices;
    bool scanKeys = true; // false while the front end is not the active application
    // The speaker rule the front end's user chose, if any: a state's rule is told only when it differs
    // from that one.
    std::optional<SpeakerRule> speakerRuleChosen;
    bool graphicsNoticed = false; // EXTENDED_GRAPHICS_WANTED was told
    void* frontEnd = nullptr;
};

// Powers the session on afresh: typing, schedule and notices forgotten, the machine powered on
// with the images and the hardware. The keyboard source and the tape deck stay as the front end
// has set them up (createHeadlessKeyboard or createKeyboardDevice; insertTape..., ejectSessionTape).
void startSession(Session& s, SessionImages images, const HardwareOptions& hardware);
// Machine / Reset: powers the machine on again with the same images and its hardware as it is now;
// the rest of the session stays.
void resetSession(Session& s);
// What a saved state calls the images in force.
std::string romNameInForce(const Session& s);
std::string fontNameInForce(const Session& s);

struct BootPlan {
    int64_t loadAfterFrames = 0;
    std::vector<uint8_t> program; // empty: none
    std::string programName;
    int64_t typeDelayFrames = 0; // typing starts this many frames after the load
    std::string typedText;
    bool tapeAfterTyping = false; // the inserted tape gets the SCHEDULE cue
    std::string programError;     // a program file the front end could not read: the load fails so
};
// Counted from the next frame on.
void scheduleBoot(Session& s, BootPlan plan);

// One frame: what the schedule has due (the load, the typing's start, the tape's cue), the typed
// key, the machine's frame (its keyboard scanned only while scanKeys), the end of the tap scans,
// then the notices of the frame. False when the scheduled program failed to load (error says
// why); the frame has run all the same.
bool runSessionFrame(Session& s, std::string& error);
// The same frame in its parts, for a front end that runs the machine's frame itself (the
// desktop's debugger, which may stop inside it, and its replay): what is due (false as above),
// the typed key; then, once the machine's frame has finished, the end of the tap scans and the
// frame's notices.
bool runSessionSchedule(Session& s, std::string& error);
void beginSessionFrame(Session& s);
void endSessionFrame(Session& s);

// Key events by DIK code (machine/keyboard.h); a key tapped at all is held for TAP_SCANS scans.
void sessionKeyEvent(Session& s, uint8_t dik, bool down);
void releaseSessionKeys(Session& s);
// Queues text for the typing feed ('\n' is RETURN) after what is being typed. Returns the number
// of characters the VZ keyboard has no key for; the feed skips them.
int typeText(Session& s, const std::string& text);
// Types text from now on instead of what was being typed.
void typeTextNow(Session& s, const std::string& text);
bool typingDone(const Session& s);

// Loads a VZ program file from its bytes; name stands for it in the error and the notices. A name
// ending in .bas is a program's text, tokenised and loaded as its BASIC program file would be.
// False with the reason (for a text, its line and column) and nothing changed.
bool loadSessionProgram(Session& s, std::span<const uint8_t> file, const std::string& name,
                        std::string& error);

// The tape deck. Inserting stops and replaces the tape before, stopped at its beginning.
void insertTapeLevels(Session& s, std::vector<uint8_t> levels, int32_t sampleRate, const std::string& name,
                      TapeCue cue);
void insertTapeSource(Session& s, CassetteSource source, int32_t sampleRate, int64_t samples,
                      const std::string& name, TapeCue cue);
void ejectSessionTape(Session& s);
void playSessionTape(Session& s);    // from where it stands, now
void stopSessionTape(Session& s);    // where it stands
void rewindSessionTape(Session& s);  // to its beginning; a playing tape plays on from there
void restartSessionTape(Session& s); // plays from its beginning, now
// The cue of the inserted tape; NEXT_FRAME plays it from its beginning with the next frame.
void cueSessionTape(Session& s, TapeCue cue);
struct TapePlace {
    bool playing;
    double seconds; // into the recording
    double length;
};
TapePlace sessionTapePlace(const Session& s);
// Where a named tape stands, as a state and the rewind history keep it. Putting one back applies
// to the tape in the deck when both have a name; otherwise it leaves the tape to its cue.
CassettePosition sessionCassettePosition(const Session& s);
void setSessionCassettePosition(Session& s, const CassettePosition& position);

// The notices since the last take, oldest first.
std::vector<SessionNotice> takeNotices(Session& s);

// The state at this frame boundary: the machine, the names of its images, the tape's position,
// and the session's own part when anything is under way (session_state.h).
MachineState sessionState(const Session& s);
std::vector<uint8_t> saveSessionState(const Session& s);
// Puts a state that has been read into the session, with a notice for each way it differs from
// the session (name stands for the state). A named tape's position follows the state when the
// state had a tape; then whatever was under way is replaced by the state's part (a state without
// one leaves nothing under way). The hardware follows the state.
void applySessionState(Session& s, const MachineState& state, const std::string& name);
// Whether a state's session part reads (a state from a file is checked so before it is applied);
// false with the reason.
bool sessionPartReads(const MachineState& state, std::string& error);
// Reads and applies a state from its bytes; false with the reason and nothing changed.
bool restoreSessionState(Session& s, std::span<const uint8_t> bytes, const std::string& name,
                         std::string& error);
