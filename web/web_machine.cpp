// The page's interface to the machine: C functions the page's JavaScript calls. Every call into
// the machine and the host pieces shared with the desktop (the keyboard source and the typing
// feed) is in this one file.
#include "host/keyboard_source.h"
#include "host/typing.h"
#include "machine/basic_note.h"
#include "machine/key_legend.h"
#include "machine/machine_state.h"
#include "machine/vz_machine.h"
#include "rom/open_images.h"
#include "web/key_codes.h"
#include "web/tape_levels.h"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace {

// The user's ROM and character set, when the page has stored them; otherwise power-on takes
// the open ones, as the desktop does when it finds no file.
const char* const USER_ROM_PATH = "/user/vzrom.v20";
const char* const USER_FONT_PATH = "/user/vz200.fnt";

// Speaker samples kept for the page between two takes: a minute at most, the oldest dropped.
constexpr std::size_t SPEAKER_KEPT = std::size_t{SPEAKER_SAMPLE_RATE} * 60;
constexpr std::size_t SPEAKER_DROPPED = std::size_t{SPEAKER_SAMPLE_RATE} * 10;

constexpr int32_t TAPE_CHUNK_FRAMES = 16384;
constexpr int32_t MAX_TAPE_CHANNELS = 8;

struct WebMachine {
    VzMachine machine;
    TypingFeed typing;
    CassettePlayer tape;
    TapeLevelReader tapeReader;
    bool tapeChannelChosen = false; // the reader is in its second pass
    std::vector<float> tapeChunk = std::vector<float>(std::size_t{TAPE_CHUNK_FRAMES} * MAX_TAPE_CHANNELS);
    // An inserted recording waits for its cue: the typed text queued with it has gone in (as
    // --tape after --type), or, with nothing being typed, the user has let go of RETURN after
    // typing the load command; or the page's play button.
    bool tapeArmed = false;
    bool tapeAfterTyping = false;
    bool tapeStartNow = false;
    std::vector<int16_t> speaker;
    std::vector<uint8_t> rgba = std::vector<uint8_t>(std::size_t{FRAME_WIDTH} * FRAME_HEIGHT * 4);
    std::string error;
    int32_t romTrap = -1; // the address of the last ROM trap not yet taken by the page
    int64_t frames = 0;
    // The images in force came from the user's files (what a saved state names them by).
    bool userRom = false;
    bool userFont = false;
    std::vector<uint8_t> state; // the last saved state's bytes, for the page to take
    std::string warnings;       // how the last restored state differed from the page, one a line
};

WebMachine web;

// Past a minute the oldest ten seconds go at once, so that a long run between takes does not
// move the whole minute for every frame.
void takeSpeaker(void*, const int16_t* samples, int32_t count) {
    web.speaker.insert(web.speaker.end(), samples, samples + count);
    if (web.speaker.size() > SPEAKER_KEPT)
        web.speaker.erase(web.speaker.begin(),
                          web.speaker.end() - static_cast<std::ptrdiff_t>(SPEAKER_KEPT - SPEAKER_DROPPED));
}

// The frame of the desktop's scheduled run: the tape's start once the typed text has gone in,
// the typed key, the machine's frame, the end of the keyboard scan, the ROM trap.
void runOneFrame() {
    if (web.tapeArmed && !typingFinished(web.typing)) web.tapeAfterTyping = true;
    if (web.tapeArmed && (web.tapeStartNow || (web.tapeAfterTyping && typingFinished(web.typing)))) {
        web.tapeArmed = web.tapeAfterTyping = web.tapeStartNow = false;
        startCassette(web.tape, machineTime(web.machine));
        web.machine.host.cassetteIn = &web.tape;
    }
    advanceTyping(web.typing);
    runMachineFrame(web.machine, true);
    finishKeyboardScan();
    uint16_t address;
    if (takeRomTrap(web.machine, address)) web.romTrap = address;
    ++web.frames;
}

bool writeFile(const std::string& path, const uint8_t* bytes, int32_t size) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    const bool written =
        std::fwrite(bytes, 1, static_cast<std::size_t>(size), file) == static_cast<std::size_t>(size);
    return std::fclose(file) == 0 && written;
}

// What a state calls the images in force: the user's stored files by the names the desktop
// looks for, else the open ones as the desktop names them.
std::string romInForce() {
    return web.userRom ? "vzrom.v20" : "Pelmo's built-in open ROM";
}
std::string fontInForce() {
    return web.userFont ? "vz200.fnt" : "Pelmo's built-in open character set";
}

} // namespace

extern "C" {

// Powers the machine on afresh: RAM, keys, typing, tape and samples all cleared. Returns bit 0
// set when the user's ROM was used, bit 1 when the user's character set was.
EMSCRIPTEN_KEEPALIVE int32_t pelmo_power_on() {
    MachineFiles files;
    files.romPath = USER_ROM_PATH;
    files.fontPath = USER_FONT_PATH;
    files.romFallback = openRomImage();
    files.fontFallback = openFontImage();
    const PowerOnReport report = powerOnMachine(web.machine, files);
    web.machine.host = MachineHost{};
    web.machine.host.readKeyboardState = readKeyboardState;
    web.machine.host.speakerSamples = takeSpeaker;
    createHeadlessKeyboard();
    startTyping(web.typing, "");
    web.tape = CassettePlayer{};
    web.tapeArmed = web.tapeAfterTyping = web.tapeStartNow = false;
    web.speaker.clear();
    web.romTrap = -1;
    web.frames = 0;
    web.userRom = report.romError.empty();
    web.userFont = report.fontError.empty();
    return (web.userRom ? 1 : 0) | (web.userFont ? 2 : 0);
}

// Stores (size > 0) or forgets (size 0) the user's ROM (kind 0) or character set (kind 1) for
// the next power-on. False when it cannot be stored.
EMSCRIPTEN_KEEPALIVE int32_t pelmo_set_user_image(int32_t kind, const uint8_t* bytes, int32_t size) {
    const std::string path = kind == 0 ? USER_ROM_PATH : USER_FONT_PATH;
    std::error_code ignored;
    std::filesystem::create_directories("/user", ignored);
    if (size <= 0) {
        std::filesystem::remove(path, ignored);
        return 1;
    }
    return writeFile(path, bytes, size) ? 1 : 0;
}

// The bytes the machine reads of the user's ROM (kind 0) or character set (kind 1).
EMSCRIPTEN_KEEPALIVE int32_t pelmo_image_size(int32_t kind) {
    return kind == 0 ? ROM_SIZE : FONT_DATA_SIZE;
}

EMSCRIPTEN_KEEPALIVE void pelmo_run_frames(int32_t count) {
    for (int32_t i = 0; i < count; ++i)
        runOneFrame();
}

EMSCRIPTEN_KEEPALIVE double pelmo_frames_run() {
    return static_cast<double>(web.frames);
}

EMSCRIPTEN_KEEPALIVE void pelmo_key(int32_t dik, int32_t down) {
    keyboardKeyEvent(static_cast<uint8_t>(dik), down != 0);
    if (dik == DIK_RETURN && down == 0 && web.tapeArmed && !web.tapeAfterTyping) web.tapeStartNow = true;
}

// Every key let go, for when the page loses the focus and the release events go elsewhere.
EMSCRIPTEN_KEEPALIVE void pelmo_release_keys() {
    forgetHeldKeys();
}

EMSCRIPTEN_KEEPALIVE int32_t pelmo_dik_for_code(const char* code) {
    return dikFromKeyCode(code);
}

EMSCRIPTEN_KEEPALIVE int32_t pelmo_tap_scans() {
    return TAP_SCANS;
}

// Queues text for the typing feed ('\n' is RETURN). Returns the number of characters the VZ
// keyboard has no key for; the feed skips them.
EMSCRIPTEN_KEEPALIVE int32_t pelmo_type(const char* text) {
    const std::string added = text;
    int32_t without = 0;
    KeyStroke stroke{};
    for (char c : added)
        if (!keyStrokeFor(c, stroke)) ++without;
    if (typingFinished(web.typing))
        startTyping(web.typing, added);
    else
        web.typing.text += added;
    return without;
}

EMSCRIPTEN_KEEPALIVE int32_t pelmo_typing_finished() {
    return typingFinished(web.typing) ? 1 : 0;
}

// The current frame as 320 x 240 RGBA bytes, converted now.
EMSCRIPTEN_KEEPALIVE const uint8_t* pelmo_frame_rgba() {
    uint8_t* out = web.rgba.data();
    for (const uint32_t pixel : web.machine.frameBitmap) {
        *out++ = static_cast<uint8_t>(pixel >> 16);
        *out++ = static_cast<uint8_t>(pixel >> 8);
        *out++ = static_cast<uint8_t>(pixel);
        *out++ = 0xFF;
    }
    return web.rgba.data();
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
    if (!loadVzBytes(web.machine, file, name, web.error)) return 0;
    if (basicNeedsVzRom(web.machine, file.data(), file.size())) showBasicNote(web.machine);
    return 1;
}

EMSCRIPTEN_KEEPALIVE const char* pelmo_error() {
    return web.error.c_str();
}

// A recording goes into the cassette input in two passes over the same chunks of interleaved
// samples from -1 to 1 (the page keeps the samples; the machine's memory holds only the levels):
// pelmo_tape_begin, pelmo_tape_chunk for every chunk with pass 1, then again with pass 2, then
// pelmo_tape_insert. Chunks go through pelmo_tape_buffer, room for TAPE_CHUNK_FRAMES frames.
// The inserted recording plays from its start on its cue (tapeArmed above).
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
    web.machine.host.cassetteIn = nullptr;
    web.tape = CassettePlayer{};
    web.tape.levels = std::move(web.tapeReader.levels);
    web.tape.sampleRate = rate;
    web.tapeReader = TapeLevelReader{};
    web.tapeArmed = true;
    web.tapeAfterTyping = web.tapeStartNow = false;
    return 1;
}

// Plays the inserted recording from its start from the next frame on.
EMSCRIPTEN_KEEPALIVE int32_t pelmo_play_tape() {
    if (web.tape.levels.empty()) return 0;
    web.tapeArmed = web.tapeStartNow = true;
    return 1;
}

// Saves the machine's state (.vzs) at this frame boundary and returns its size; its bytes are at
// pelmo_state_data. The page's cassette is a recording it holds, not a file: the state names
// no tape.
EMSCRIPTEN_KEEPALIVE int32_t pelmo_save_state() {
    auto state =
        std::make_unique<MachineState>(saveMachineState(web.machine, romInForce(), fontInForce(), {}));
    web.state = writeStateBytes(*state);
    return static_cast<int32_t>(web.state.size());
}
EMSCRIPTEN_KEEPALIVE const uint8_t* pelmo_state_data() {
    return web.state.data();
}

// Restores a state from its bytes, as `pelmo FILE.vzs` does: false with the reason in pelmo_error
// and nothing changed; else the lines of pelmo_state_warnings say how the state differs from the
// machine in force (its ROM or character set, its hardware options, which are put in force). A
// typing in progress and the cassette stop, as a restored machine is not where they were.
EMSCRIPTEN_KEEPALIVE int32_t pelmo_load_state(const char* name, const uint8_t* bytes, int32_t size) {
    const std::span<const uint8_t> file(bytes, static_cast<std::size_t>(std::max(size, 0)));
    auto state = std::make_unique<MachineState>();
    std::string why;
    if (!readStateBytes(file, *state, why)) {
        web.error = std::string(name) + ": " + why;
        return 0;
    }
    web.warnings.clear();
    for (const std::string& warning : stateImageWarnings(web.machine, *state, romInForce(), fontInForce()))
        web.warnings += "the state was " + warning + "\n";
    const HardwareOptions& was = web.machine.hardware;
    const HardwareOptions& saved = state->registers.hardware;
    if (was.extendedGraphics != saved.extendedGraphics || was.fieldSync != saved.fieldSync ||
        was.memory != saved.memory || was.speakerRule != saved.speakerRule)
        web.warnings +=
            "the state was saved with other hardware options than the page's; the state's are in force\n";
    restoreMachineState(web.machine, *state);
    startTyping(web.typing, "");
    web.machine.host.cassetteIn = nullptr;
    web.tapeArmed = web.tapeAfterTyping = web.tapeStartNow = false;
    web.romTrap = -1;
    web.frames = state->registers.frameNumber;
    return 1;
}
EMSCRIPTEN_KEEPALIVE const char* pelmo_state_warnings() {
    return web.warnings.c_str();
}

// The address the open ROM's trap reported since the last call, or -1.
EMSCRIPTEN_KEEPALIVE int32_t pelmo_take_rom_trap() {
    const int32_t address = web.romTrap;
    web.romTrap = -1;
    return address;
}

EMSCRIPTEN_KEEPALIVE int32_t pelmo_peek(int32_t address) {
    return web.machine.memoryImage[address & 0xFFFF];
}

} // extern "C"
