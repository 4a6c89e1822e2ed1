// The page's interface to the session: C functions the page's JavaScript calls. Every call into
// the session is in this one file; the rest of the page is JavaScript.
#include "machine/key_legend.h"
#include "machine/keyboard.h"
#include "machine/machine_state.h"
#include "machine/memory_size.h"
#include "session/hardware_choice.h"
#include "session/machine_profiles.h"
#include "session/notice_text.h"
#include "session/session.h"
#include "session/tape_levels.h"
#include "web/key_codes.h"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace {

// What a state names the user's stored images by: the names the desktop looks for.
const char* const USER_ROM_NAME = "vzrom.v20";
const char* const USER_FONT_NAME = "vz200.fnt";

// Speaker samples kept for the page between two takes: a minute at most, the oldest dropped.
constexpr std::size_t SPEAKER_KEPT = std::size_t{SPEAKER_SAMPLE_RATE} * 60;
constexpr std::size_t SPEAKER_DROPPED = std::size_t{SPEAKER_SAMPLE_RATE} * 10;

constexpr int32_t TAPE_CHUNK_FRAMES = 16384;
// The longest cassette recording the page keeps: far beyond a program's, bounded by the memory.
constexpr int RECORDING_MINUTES = 30;
constexpr std::size_t RECORDING_KEPT = std::size_t{CASSETTE_OUT_SAMPLE_RATE} * 60 * RECORDING_MINUTES;
constexpr int32_t MAX_TAPE_CHANNELS = 8;

struct WebPage {
    std::unique_ptr<Session> session = std::make_unique<Session>();
    // The user's ROM (0) and character set (1), when the page has stored them; otherwise power-on
    // takes the open ones, as the desktop does when it finds no file.
    std::optional<std::vector<uint8_t>> userImages[2];
    TapeLevelReader tapeReader;
    bool tapeChannelChosen = false; // the reader is in its second pass
    std::vector<float> tapeChunk = std::vector<float>(std::size_t{TAPE_CHUNK_FRAMES} * MAX_TAPE_CHANNELS);
    std::vector<int16_t> speaker;
    bool speakerKept = false; // the machine makes the speaker's samples only while someone takes them
    std::vector<uint8_t> rgba = std::vector<uint8_t>(std::size_t{FRAME_WIDTH} * FRAME_HEIGHT * 4);
    std::string error;
    std::vector<uint8_t> state;    // the last saved state's bytes, for the page to take
    std::string notices;           // the session's notices not yet taken by the page, one a line
    std::string noticesTaken;      // what the page took last
    HardwareChoice hardware;       // the settings' options in force, by the command line's names
    HardwareChoice pending;        // the options being given, put in force by pelmo_apply_options
    uint8_t joystickExtra[2]{};    // what the page holds on each joystick (its game pad, the touch stick)
    std::string bootError;         // why the program the page's address named did not load
    bool recording = false;        // the cassette output goes to `recorded`
    std::vector<uint8_t> recorded; // 8-bit unsigned samples at CASSETTE_OUT_SAMPLE_RATE
};

WebPage web;

Session& session() {
    return *web.session;
}

// Past a minute the oldest ten seconds go at once, so that a long run between takes does not
// move the whole minute for every frame.
void takeSpeaker(void*, const int16_t* samples, int32_t count) {
    web.speaker.insert(web.speaker.end(), samples, samples + count);
    if (web.speaker.size() > SPEAKER_KEPT)
        web.speaker.erase(web.speaker.begin(),
                          web.speaker.end() - static_cast<std::ptrdiff_t>(SPEAKER_KEPT - SPEAKER_DROPPED));
}

// The cassette output while the deck records, up to RECORDING_KEPT samples.
void takeCassette(void*, const uint8_t* samples, int32_t count) {
    if (!web.recording) return;
    const std::size_t room = RECORDING_KEPT - std::min(RECORDING_KEPT, web.recorded.size());
    const std::size_t taken = std::min(room, static_cast<std::size_t>(std::max(count, 0)));
    web.recorded.insert(web.recorded.end(), samples, samples + taken);
    session().tape.recordedSamples += static_cast<int64_t>(taken);
    if (taken < static_cast<std::size_t>(count)) {
        web.recording = false;
        web.notices += "the recording stopped at its longest, " + std::to_string(RECORDING_MINUTES) +
                       " minutes; save it and record on\n";
    }
}

std::string onOff(bool on) {
    return on ? "on" : "off";
}

const char* speakerRuleText(SpeakerRule rule) {
    return rule == SpeakerRule::Difference ? "difference" : "unequal";
}

// The session's notices as the page says them, one a line; where the desktop names an option,
// the page names its setting.
void takeWebNotices() {
    for (const SessionNotice& notice : takeNotices(session())) {
        std::string line;
        const std::string sentence = noticeSentence(notice);
        switch (notice.kind) {
        case NoticeKind::PROGRAM_FILE_ODD: line = sentence; break;
        case NoticeKind::VZ_ROM_CALLED:
            line = sentence + "; choose your vzrom.v20 as the VZ ROM below and load the program again";
            break;
        case NoticeKind::EXTENDED_GRAPHICS_WANTED:
            line = sentence + "; switch on Extended graphics in the settings";
            break;
        case NoticeKind::STATE_IMAGE_DIFFERS: line = notice.name + ": warning: " + sentence; break;
        case NoticeKind::STATE_HARDWARE_DIFFERS:
            line = notice.name + ": warning: " + sentence + " than the page's (" +
                   hardwareText(notice.hardware) + "); the state's are in force";
            break;
        case NoticeKind::PROGRAM_LOADED:
        case NoticeKind::TAPE_STARTED: continue; // the page keeps no input recording
        }
        web.notices += line + "\n";
    }
}

} // namespace

extern "C" {

// Powers the machine on afresh: RAM, keys, typing, tape and samples all cleared. Returns bit 0
// set when the user's ROM was used, bit 1 when the user's character set was.
EMSCRIPTEN_KEEPALIVE int32_t pelmo_power_on() {
    SessionImages images;
    images.rom = web.userImages[0];
    images.romName = USER_ROM_NAME;
    images.font = web.userImages[1];
    images.fontName = USER_FONT_NAME;
    ejectSessionTape(session());
    createHeadlessKeyboard(session().keys);
    startSession(session(), std::move(images), web.hardware.machine);
    session().machine.host.speakerSamples = web.speakerKept ? takeSpeaker : nullptr;
    session().machine.host.cassetteSamples = takeCassette;
    web.speaker.clear();
    web.notices.clear();
    return (web.userImages[0] ? 1 : 0) | (web.userImages[1] ? 2 : 0);
}

// Machine / Reset: the machine powers on again with the same images and hardware; the tape stays
// in the deck.
EMSCRIPTEN_KEEPALIVE void pelmo_reset() {
    // A playing tape goes on from where it stood, in the new power-on's time.
    const bool playing = session().tape.player.playing;
    stopSessionTape(session());
    resetSession(session());
    if (playing) playSessionTape(session());
    web.speaker.clear();
    web.notices.clear();
    // The page's list of notices starts afresh with the machine, so the extended graphics are
    // told again.
    session().graphicsNoticed = false;
}

// Stores (size > 0) or forgets (size 0) the user's ROM (kind 0) or character set (kind 1) for
// the next power-on. False when it cannot be stored.
EMSCRIPTEN_KEEPALIVE int32_t pelmo_set_user_image(int32_t kind, const uint8_t* bytes, int32_t size) {
    std::optional<std::vector<uint8_t>>& image = web.userImages[kind == 0 ? 0 : 1];
    if (size <= 0)
        image.reset();
    else
        image.emplace(bytes, bytes + size);
    return 1;
}

// The bytes the machine reads of the user's ROM (kind 0) or character set (kind 1).
EMSCRIPTEN_KEEPALIVE int32_t pelmo_image_size(int32_t kind) {
    return kind == 0 ? ROM_SIZE : FONT_DATA_SIZE;
}

// Starts giving the settings' options afresh: pelmo_set_option for each, then pelmo_apply_options.
EMSCRIPTEN_KEEPALIVE void pelmo_clear_options() {
    web.pending = HardwareChoice{};
}

// One option of the settings by the command line's name without its dashes ("memory") and value
// ("vz300"); a switch takes "true" or "false", and "none" is a joystick without a source. False
// with the reason in pelmo_error.
EMSCRIPTEN_KEEPALIVE int32_t pelmo_set_option(const char* name, const char* value) {
    const std::string option = std::string("--") + name;
    const std::string_view given = value;
    HardwareChoice& choice = web.pending;
    if (option == "--extended-graphics" || option == "--field-sync") {
        if (given != "true" && given != "false") {
            web.error = option + ": '" + value + "' is not true or false";
            return 0;
        }
        (option == "--field-sync" ? choice.fieldSync : choice.extendedGraphics) = given == "true";
        return 1;
    }
    if ((option == "--joystick1" || option == "--joystick2") && given == "none") {
        choice.joystickGiven[option == "--joystick2"] = JoystickSource{};
        return 1;
    }
    const bool known = option == "--machine" || option == "--memory" || option == "--speaker-rule" ||
                       option == "--joystick1" || option == "--joystick2";
    if (!known) {
        web.error = std::string(name) + ": the page has no such option";
        return 0;
    }
    return applyHardwareOption(option, given, choice, web.error) ? 1 : 0;
}

// Puts the options given in force, as the window's menus do: the extended graphics, field sync
// and the speaker rule at once, other memory with a reset. Returns 1 when the machine was reset.
EMSCRIPTEN_KEEPALIVE int32_t pelmo_apply_options() {
    web.hardware = web.pending;
    finishHardwareChoice(web.hardware);
    HardwareOptions& now = session().machine.hardware;
    const HardwareOptions& wanted = web.hardware.machine;
    const bool powerOn = now.memory != wanted.memory;
    now = wanted;
    if (!powerOn) return 0;
    pelmo_reset();
    return 1;
}

// A joystick's source under the settings: 0 none, 1 the keypad, 2 a game pad; the pad's number
// (from 1) in the bits above.
EMSCRIPTEN_KEEPALIVE int32_t pelmo_joystick_source(int32_t stick) {
    const JoystickSource& source = web.hardware.joysticks[stick == 1 ? 1 : 0];
    return static_cast<int32_t>(source.kind) | source.padNumber << 8;
}

// What the page holds on a joystick besides the keypad (JOY_* bits), from the next frame on.
EMSCRIPTEN_KEEPALIVE void pelmo_hold_joystick(int32_t stick, int32_t inputs) {
    web.joystickExtra[stick == 1 ? 1 : 0] = static_cast<uint8_t>(inputs);
}

// The hardware in force and the joysticks' sources, as the settings show them.
EMSCRIPTEN_KEEPALIVE const char* pelmo_hardware_text() {
    static std::string text;
    const HardwareOptions& h = session().machine.hardware;
    const MemorySizeInfo& memory = memorySizeInfo(h.memory);
    char ramEnd[8];
    std::snprintf(ramEnd, sizeof ramEnd, "%04X", static_cast<unsigned>(memory.ramEnd - 1));
    text = std::string("memory ") + memory.name + " (RAM to 0x" + ramEnd + "), extended graphics " +
           onOff(h.extendedGraphics) + ", field sync " + onOff(h.fieldSync) + ", speaker rule " +
           speakerRuleText(h.speakerRule);
    for (int stick = 0; stick < 2; ++stick) {
        const JoystickSource& source = web.hardware.joysticks[stick];
        text += stick == 0 ? "; joystick 1 " : ", joystick 2 ";
        text += source.kind == JoystickSourceKind::Keys  ? "on the keypad"
                : source.kind == JoystickSourceKind::Pad ? "on game pad " + std::to_string(source.padNumber)
                                                         : "none";
    }
    return text.c_str();
}

// The words an option of the settings takes, separated by spaces.
EMSCRIPTEN_KEEPALIVE const char* pelmo_option_words(const char* name) {
    static std::string words;
    words.clear();
    const std::string_view option = name;
    if (option == "machine")
        for (const MachineProfile& profile : MACHINE_PROFILES)
            words += std::string(profile.name) + " ";
    if (option == "memory")
        for (const MemorySizeInfo& size : MEMORY_SIZES)
            words += std::string(size.name) + " ";
    if (!words.empty()) words.pop_back();
    return words.c_str();
}

// Loads a program (or nothing: size 0) after the frames, then types the text, as the desktop's
// FILE.vz with --load-after and --type do; the page's address gives them.
EMSCRIPTEN_KEEPALIVE void pelmo_schedule_boot(int32_t afterFrames, const char* name, const uint8_t* bytes,
                                              int32_t size, const char* text) {
    BootPlan plan;
    plan.loadAfterFrames = afterFrames;
    plan.program.assign(bytes, bytes + std::max(size, 0));
    plan.programName = name;
    plan.typedText = text;
    scheduleBoot(session(), std::move(plan));
}

// The reason the scheduled program failed to load, once; empty: none.
EMSCRIPTEN_KEEPALIVE const char* pelmo_take_boot_error() {
    static std::string taken;
    taken.swap(web.bootError);
    web.bootError.clear();
    return taken.c_str();
}

EMSCRIPTEN_KEEPALIVE void pelmo_run_frames(int32_t count) {
    Session& s = session();
    for (int32_t i = 0; i < count; ++i) {
        for (int stick = 0; stick < 2; ++stick) {
            const bool keypad = web.hardware.joysticks[stick].kind == JoystickSourceKind::Keys;
            s.machine.joysticksHeld[stick] =
                static_cast<uint8_t>(web.joystickExtra[stick] | (keypad ? keypadHeld(s.keys.heldKeys) : 0));
        }
        std::string error;
        if (!runSessionFrame(s, error)) web.bootError = error;
    }
    takeWebNotices();
}

EMSCRIPTEN_KEEPALIVE double pelmo_frames_run() {
    return static_cast<double>(session().machine.frameStartTime / T_STATES_PER_FRAME);
}

EMSCRIPTEN_KEEPALIVE void pelmo_key(int32_t dik, int32_t down) {
    sessionKeyEvent(session(), static_cast<uint8_t>(dik), down != 0);
}

// Every key let go, for when the page loses the focus and the release events go elsewhere.
EMSCRIPTEN_KEEPALIVE void pelmo_release_keys() {
    releaseSessionKeys(session());
}

EMSCRIPTEN_KEEPALIVE int32_t pelmo_dik_for_code(const char* code) {
    return dikFromKeyCode(code);
}

// The legends of a VZ key for the on-screen keyboard: the symbols SHIFT types with it, or what CTRL
// does with it (the host keys the VZ lacks).
EMSCRIPTEN_KEEPALIVE const char* pelmo_key_shifted(int32_t dik) {
    static std::string symbols;
    symbols.clear();
    for (int c = 0x21; c < 0x7F; ++c) {
        KeyStroke stroke{};
        if (keyStrokeFor(static_cast<char>(c), stroke) && stroke.shift && stroke.key == dik)
            symbols += static_cast<char>(c);
    }
    return symbols.c_str();
}
EMSCRIPTEN_KEEPALIVE const char* pelmo_key_with_ctrl(int32_t dik) {
    struct Named {
        uint8_t hostKey;
        const char* name;
    };
    static constexpr Named NAMES[] = {{DIK_LEFT, "\u2190"}, {DIK_RIGHT, "\u2192"}, {DIK_UP, "\u2191"},
                                      {DIK_DOWN, "\u2193"}, {DIK_INSERT, "INS"},   {DIK_DELETE, "DEL"},
                                      {DIK_END, "END"}};
    for (const VzExtraKey& extra : VZ_EXTRA_KEYS) {
        if (VZ_KEY_MATRIX[extra.row][5 - extra.bit] != dik) continue;
        for (const Named& named : NAMES)
            if (named.hostKey == extra.hostKey) return named.name;
    }
    return "";
}

EMSCRIPTEN_KEEPALIVE int32_t pelmo_tap_scans() {
    return TAP_SCANS;
}

// Queues text for the typing feed ('\n' is RETURN). Returns the number of characters the VZ
// keyboard has no key for; the feed skips them.
EMSCRIPTEN_KEEPALIVE int32_t pelmo_type(const char* text) {
    return typeText(session(), text);
}

EMSCRIPTEN_KEEPALIVE int32_t pelmo_typing_finished() {
    return typingDone(session()) ? 1 : 0;
}

// The current frame as 320 x 240 RGBA bytes, converted now.
EMSCRIPTEN_KEEPALIVE const uint8_t* pelmo_frame_rgba() {
    uint8_t* out = web.rgba.data();
    for (const uint32_t pixel : session().machine.frameBitmap) {
        *out++ = static_cast<uint8_t>(pixel >> 16);
        *out++ = static_cast<uint8_t>(pixel >> 8);
        *out++ = static_cast<uint8_t>(pixel);
        *out++ = 0xFF;
    }
    return web.rgba.data();
}

// Whether the machine makes the speaker's samples for the page (the sound is on, or a script
// takes them); without, it spends nothing on them, as a native run without sound does.
EMSCRIPTEN_KEEPALIVE void pelmo_keep_speaker(int32_t on) {
    web.speakerKept = on != 0;
    session().machine.host.speakerSamples = web.speakerKept ? takeSpeaker : nullptr;
    if (!web.speakerKept) web.speaker.clear();
}

// The speaker's 44100 Hz samples since the last clear: pelmo_speaker_data for
// pelmo_speaker_count samples, then pelmo_speaker_clear.
EMSCRIPTEN_KEEPALIVE const int16_t* pelmo_speaker_data() {
    return web.speaker.data();
}
EMSCRIPTEN_KEEPALIVE int32_t pelmo_speaker_count() {
    return static_cast<int32_t>(web.speaker.size());
}
EMSCRIPTEN_KEEPALIVE void pelmo_speaker_clear() {
    web.speaker.clear();
}

// Loads a VZ program file from its bytes through the machine's loader. False with the reason in
// pelmo_error; then nothing has changed.
EMSCRIPTEN_KEEPALIVE int32_t pelmo_load_vz(const char* name, const uint8_t* bytes, int32_t size) {
    const std::span<const uint8_t> file(bytes, static_cast<std::size_t>(std::max(size, 0)));
    const bool loaded = loadSessionProgram(session(), file, name, web.error);
    takeWebNotices();
    return loaded ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE const char* pelmo_error() {
    return web.error.c_str();
}

// A recording goes into the cassette input in two passes over the same chunks of interleaved
// samples from -1 to 1 (the page keeps the samples; the machine's memory holds only the levels):
// pelmo_tape_begin, pelmo_tape_chunk for every chunk with pass 1, then again with pass 2, then
// pelmo_tape_insert. Chunks go through pelmo_tape_buffer, room for TAPE_CHUNK_FRAMES frames.
// The inserted recording plays from its start on its cue: the typed text queued with it has gone
// in (as --tape after --type), or, with nothing being typed, the user has let go of RETURN after
// typing the load command; or the page's play button.
EMSCRIPTEN_KEEPALIVE float* pelmo_tape_buffer() {
    return web.tapeChunk.data();
}
EMSCRIPTEN_KEEPALIVE int32_t pelmo_tape_chunk_frames() {
    return TAPE_CHUNK_FRAMES;
}
EMSCRIPTEN_KEEPALIVE int32_t pelmo_tape_begin(int32_t channels) {
    if (channels < 1 || channels > MAX_TAPE_CHANNELS) return 0;
    startTapeLevels(web.tapeReader, channels);
    web.tapeChannelChosen = false;
    return 1;
}
EMSCRIPTEN_KEEPALIVE void pelmo_tape_chunk(int32_t pass, int32_t frames) {
    frames = std::clamp(frames, 0, TAPE_CHUNK_FRAMES);
    if (pass == 1) {
        measureTapeChunk(web.tapeReader, web.tapeChunk.data(), frames);
    } else {
        if (!web.tapeChannelChosen) chooseTapeChannel(web.tapeReader);
        web.tapeChannelChosen = true;
        levelTapeChunk(web.tapeReader, web.tapeChunk.data(), frames);
    }
}
EMSCRIPTEN_KEEPALIVE int32_t pelmo_tape_insert(int32_t rate) {
    if (web.tapeReader.levels.empty() || rate <= 0) {
        web.error = "the recording has no samples";
        return 0;
    }
    insertTapeLevels(session(), std::move(web.tapeReader.levels), rate, {}, TapeCue::TYPING_OR_RETURN);
    web.tapeReader = TapeLevelReader{};
    return 1;
}

EMSCRIPTEN_KEEPALIVE int32_t pelmo_tape_inserted() {
    return session().tape.inserted ? 1 : 0;
}

// The deck: 0 play (from where the tape stands), 1 stop, 2 rewind, 3 eject. False without a tape.
EMSCRIPTEN_KEEPALIVE int32_t pelmo_tape_control(int32_t action) {
    Session& s = session();
    if (!s.tape.inserted) return 0;
    switch (action) {
    case 0: playSessionTape(s); break;
    case 1: stopSessionTape(s); break;
    case 2: rewindSessionTape(s); break;
    case 3: ejectSessionTape(s); break;
    default: return 0;
    }
    return 1;
}

// Where the tape stands: [playing (0 or 1), seconds into it, its length in seconds].
EMSCRIPTEN_KEEPALIVE const double* pelmo_tape_place() {
    static double place[3];
    const TapePlace now = sessionTapePlace(session());
    place[0] = now.playing ? 1 : 0;
    place[1] = now.seconds;
    place[2] = now.length;
    return place;
}

// Recording the cassette output: on (afresh) or off; the samples so far at pelmo_recorded_data.
EMSCRIPTEN_KEEPALIVE void pelmo_record(int32_t on) {
    if (on != 0) {
        web.recorded.clear();
        session().tape.recordedSamples = 0;
    }
    web.recording = on != 0;
}
EMSCRIPTEN_KEEPALIVE int32_t pelmo_recording() {
    return web.recording ? 1 : 0;
}
EMSCRIPTEN_KEEPALIVE const uint8_t* pelmo_recorded_data() {
    return web.recorded.data();
}
EMSCRIPTEN_KEEPALIVE int32_t pelmo_recorded_count() {
    return static_cast<int32_t>(web.recorded.size());
}

// Saves the session's state (.vzs) at this frame boundary and returns its size; its bytes are at
// pelmo_state_data. The page's cassette is a recording it holds, not a file: the state names no
// tape, and holds the tape's position in the session's part.
EMSCRIPTEN_KEEPALIVE int32_t pelmo_save_state() {
    web.state = saveSessionState(session());
    return static_cast<int32_t>(web.state.size());
}
EMSCRIPTEN_KEEPALIVE const uint8_t* pelmo_state_data() {
    return web.state.data();
}

// Restores a state from its bytes, as `pelmo FILE.vzs` does: false with the reason in pelmo_error
// and nothing changed; else the notices say how the state differs from the machine in force (its
// ROM or character set, its hardware options, which are put in force).
// What the state's session part holds goes on: a typing, a tape waiting for its cue or playing.
EMSCRIPTEN_KEEPALIVE int32_t pelmo_load_state(const char* name, const uint8_t* bytes, int32_t size) {
    const std::span<const uint8_t> file(bytes, static_cast<std::size_t>(std::max(size, 0)));
    if (!restoreSessionState(session(), file, name, web.error)) return 0;
    takeWebNotices();
    return 1;
}

// The notices since the last call, one a line (empty: none).
EMSCRIPTEN_KEEPALIVE const char* pelmo_take_notices() {
    web.noticesTaken.swap(web.notices);
    web.notices.clear();
    return web.noticesTaken.c_str();
}

EMSCRIPTEN_KEEPALIVE int32_t pelmo_peek(int32_t address) {
    return session().machine.memoryImage[address & 0xFFFF];
}

} // extern "C"
