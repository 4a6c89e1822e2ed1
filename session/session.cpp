/*
 * Runs a machine together with what surrounds it: images, keyboard, typing, boot schedule, tape
 * and notices. A frame goes through runSessionSchedule, beginSessionFrame, the machine itself and
 * endSessionFrame, in that order, so that loads, typing and the tape's start come before the
 * frame's scan. The machine reaches back into the session by pointers to it and to its tape
 * player, so a session must stay at one address while its machine runs. Tape positions are counted
 * in the machine's T-states, and saving or restoring a state carries them along with the machine's
 * time.
 */
#include "session/session.h"

#include "basic/program_text.h"

#include "machine/basic_service.h"
#include "machine/key_legend.h"
#include "machine/machine_state.h"
#include "rom/open_images.h"
#include "session/session_state.h"
#include "tape/vz_file.h"

#include <algorithm>
#include <memory>

namespace {

// The context is the Session that powerOn stored in the machine's host.
int32_t sessionKeyState(void* context, uint8_t* keyState) {
    return readKeyboardState(&static_cast<Session*>(context)->keys, keyState);
}

void notice(Session& s, NoticeKind kind, const std::string& name, const std::string& text = {}) {
    SessionNotice n;
    n.kind = kind;
    n.name = name;
    n.text = text;
    s.notices.push_back(std::move(n));
}

// The ROM and the font are chosen separately, each falling back to the open image when the user
// gave none. Sets up the host's keyboard callback again at every power-on.
void powerOn(Session& s) {
    const bool openRom = !s.images.rom;
    const std::span<const uint8_t> rom = openRom ? openRomImage() : std::span<const uint8_t>(*s.images.rom);
    const std::span<const uint8_t> font =
        s.images.font ? std::span<const uint8_t>(*s.images.font) : openFontImage();
    powerOnFromImages(s.machine, {rom, font, openRom});
    s.machine.host.context = &s;
    s.machine.host.readKeyboardState = sessionKeyState;
}

// Plays from the beginning at the machine's present time, and drops any cue still waiting so that
// it cannot start the tape a second time.
void startTapeNow(Session& s) {
    s.tape.cue = TapeCue::NONE;
    s.tape.typingSeen = false;
    s.tape.stoppedAt = 0;
    startCassette(s.tape.player, machineTime(s.machine));
}

// The tape's cue, before the frame's typing.
void cueTape(Session& s) {
    TapeDeck& tape = s.tape;
    if (!tape.inserted) return;
    const bool typed = typingFinished(s.typing);
    switch (tape.cue) {
    case TapeCue::NONE: return;
    case TapeCue::SCHEDULE:
        // Waits for both: the countdown must have reached -1 and the typing must have finished.
        if (s.schedule.tapeIn >= 0 || !typed) return;
        break;
    case TapeCue::TYPING_OR_RETURN:
        // Before any typing starts, the typing already counts as finished. typingSeen tells that
        // state apart from typing that has run and ended; without it the tape would start on the
        // first frame.
        if (!typed) tape.typingSeen = true;
        if (!tape.typingSeen || !typed) return;
        break;
    case TapeCue::NEXT_FRAME: break;
    }
    startTapeNow(s);
    notice(s, NoticeKind::TAPE_STARTED, tape.name);
}

void takeFrameNotices(Session& s) {
    uint16_t address;
    if (takeRomTrap(s.machine, address)) {
        SessionNotice n;
        n.kind = NoticeKind::VZ_ROM_CALLED;
        n.address = address;
        s.notices.push_back(std::move(n));
    }
    // Told once; startSession arms it again, while a reset does not.
    if (!s.graphicsNoticed && s.machine.graphicsPortWritten) {
        s.graphicsNoticed = true;
        notice(s, NoticeKind::EXTENDED_GRAPHICS_WANTED, {});
    }
}

// T-states from the tape's beginning: counted from the start time while playing, or the place
// where it was stopped.
int64_t tapeElapsed(const Session& s) {
    return s.tape.player.playing ? machineTime(s.machine) - s.tape.player.startTime : s.tape.stoppedAt;
}

void insertTape(Session& s, CassettePlayer player, int64_t samples, const std::string& name, TapeCue cue) {
    s.tape.player = std::move(player);
    s.tape.inserted = true;
    s.tape.name = name;
    s.tape.samples = samples;
    s.tape.cue = cue;
    s.tape.typingSeen = false;
    s.tape.stoppedAt = 0;
    // The machine reads the player inside the session's deck, not a copy, so later changes to the
    // deck reach it directly.
    s.machine.host.cassetteIn = &s.tape.player;
}

} // namespace

// Clears the typing, the schedule and the notices of the previous run, but leaves the tape deck as
// it is. The hardware options are set before the power-on that uses them.
void startSession(Session& s, SessionImages images, const HardwareOptions& hardware) {
    startTyping(s.typing, "");
    s.keys.typedKey = 0;
    s.keys.typedShift = false;
    s.schedule = BootSchedule{};
    s.notices.clear();
    s.graphicsNoticed = false;
    s.images = std::move(images);
    s.machine.hardware = hardware;
    powerOn(s);
}

// Unlike startSession, clears none of the typing, schedule or notices, and keeps the images and
// hardware.
void resetSession(Session& s) {
    powerOn(s);
}

std::string romNameInForce(const Session& s) {
    return s.images.rom ? s.images.romName : OPEN_ROM_NAME;
}

std::string fontNameInForce(const Session& s) {
    return s.images.font ? s.images.fontName : OPEN_FONT_NAME;
}

void scheduleBoot(Session& s, BootPlan plan) {
    BootSchedule& schedule = s.schedule;
    schedule.loadIn = plan.loadAfterFrames;
    schedule.program = std::move(plan.program);
    schedule.programName = std::move(plan.programName);
    schedule.programError = std::move(plan.programError);
    // The typing delay counts from the load: a load after 60 frames and a delay of 10 give typing
    // at 70, and a tape that follows the typing also has 70.
    schedule.typeIn = plan.loadAfterFrames + plan.typeDelayFrames;
    schedule.typedText = std::move(plan.typedText);
    // The tape plays once the typed text (LOAD, say) has gone in, or from the load on without one.
    schedule.tapeIn = -1;
    if (plan.tapeAfterTyping && s.tape.inserted) {
        schedule.tapeIn = schedule.typedText.empty() ? schedule.loadIn : schedule.typeIn;
        s.tape.cue = TapeCue::SCHEDULE;
    }
}

// What the schedule has due before this frame. tapeIn counts down to -1, which is "due".
bool runSessionSchedule(Session& s, std::string& error) {
    BootSchedule& plan = s.schedule;
    bool loaded = true;
    // Zero means due and -1 done. A count of 2 goes to 1 and 0 on the first two calls, and the
    // load happens on the third.
    if (plan.loadIn == 0) {
        plan.loadIn = -1;
        // An error met while the plan was made is reported here, at the moment the load falls due,
        // and nothing is loaded.
        if (!plan.programError.empty()) {
            error = plan.programError;
            loaded = false;
        } else if (!plan.program.empty()) {
            loaded = loadSessionProgram(s, plan.program, plan.programName, error);
            if (loaded) notice(s, NoticeKind::PROGRAM_LOADED, plan.programName);
        }
        plan.program.clear();
        // clear alone would keep the file's memory allocated for the rest of the session.
        plan.program.shrink_to_fit();
    } else if (plan.loadIn > 0) {
        --plan.loadIn;
    }
    if (plan.typeIn == 0) {
        plan.typeIn = -1;
        startTyping(s.typing, plan.typedText);
        plan.typedText.clear();
    } else if (plan.typeIn > 0) {
        --plan.typeIn;
    }
    // Comes after the typing step: with both counts at 70, the 71st call starts the typing and
    // then brings tapeIn to -1, so cueTape finds the text unfinished and waits for it.
    if (plan.tapeIn >= 0) --plan.tapeIn;
    cueTape(s);
    return loaded;
}

void beginSessionFrame(Session& s) {
    // Puts the typed key into the keyboard source before the frame's scan reads it.
    if (s.scanKeys) advanceTyping(s.typing, s.keys);
}

void endSessionFrame(Session& s) {
    // Counts the taps down after the scan has seen them, and only when keys are scanned, so a tap
    // is not used up by frames that read no keys.
    if (s.scanKeys) finishKeyboardScan(s.keys);
    takeFrameNotices(s);
}

// A failed load does not stop the frame: the machine runs on, and the false result with its error
// is the caller's to show.
bool runSessionFrame(Session& s, std::string& error) {
    const bool loaded = runSessionSchedule(s, error);
    beginSessionFrame(s);
    runMachineFrame(s.machine, s.scanKeys);
    endSessionFrame(s);
    return loaded;
}

void sessionKeyEvent(Session& s, uint8_t dik, bool down) {
    keyboardKeyEvent(s.keys, dik, down);
    // The release of Return, not its press, starts a waiting tape. Once typing has been seen, the
    // end of the typing decides instead, so a Return from the user no longer counts.
    if (dik == DIK_RETURN && !down && s.tape.inserted && s.tape.cue == TapeCue::TYPING_OR_RETURN &&
        !s.tape.typingSeen)
        s.tape.cue = TapeCue::NEXT_FRAME;
}

void releaseSessionKeys(Session& s) {
    forgetHeldKeys(s.keys);
}

// Returns how many characters have no keystroke, without refusing the text. Text that comes while
// earlier text is still being typed is added to its end.
int typeText(Session& s, const std::string& text) {
    int without = 0;
    KeyStroke stroke{};
    for (char c : text)
        if (!keyStrokeFor(c, stroke)) ++without;
    if (typingFinished(s.typing))
        startTyping(s.typing, text);
    else
        s.typing.text += text;
    return without;
}

// Replaces text still being typed, where typeText would add to it.
void typeTextNow(Session& s, const std::string& text) {
    startTyping(s.typing, text);
}

bool typingDone(const Session& s) {
    return typingFinished(s.typing);
}

bool loadSessionProgram(Session& s, std::span<const uint8_t> file, const std::string& name,
                        std::string& error) {
    // A program's text is tokenised as the BASIC's line entry would take it, and loads as its file.
    std::vector<uint8_t> tokenised;
    if (namesProgramText(name)) {
        ProgramTextProblem problem;
        if (!programFileFromText({reinterpret_cast<const char*>(file.data()), file.size()},
                                 tapeNameForTextFile(name), tokenised, problem)) {
            error = name + ":" + std::to_string(problem.line) + ":" + std::to_string(problem.column) + ": " +
                    problem.message;
            return false;
        }
        // file now points into tokenised, which is declared outside this block so that its bytes
        // last through the load and the checks below.
        file = tokenised;
    }
    if (!loadVzBytes(s.machine, file, name, error)) return false;
    // Oddities are noted only after a load that worked; they do not make it fail.
    for (const std::string& warning : tape::vzFileWarnings(file.data(), file.size()))
        notice(s, NoticeKind::PROGRAM_FILE_ODD, name, warning);
    if (loadsIntoOpenBasic(s.machine, file.data(), file.size())) runLoadedBasicProgram(s.machine);
    return true;
}

void insertTapeLevels(Session& s, std::vector<uint8_t> levels, int32_t sampleRate, const std::string& name,
                      TapeCue cue) {
    CassettePlayer player;
    // Counted before the move below, which takes the levels away.
    const auto samples = static_cast<int64_t>(levels.size());
    player.levels = std::move(levels);
    player.sampleRate = sampleRate;
    insertTape(s, std::move(player), samples, name, cue);
}

void insertTapeSource(Session& s, CassetteSource source, int32_t sampleRate, int64_t samples,
                      const std::string& name, TapeCue cue) {
    CassettePlayer player;
    player.source = source;
    player.sampleRate = sampleRate;
    insertTape(s, std::move(player), samples, name, cue);
}

// The machine is detached from the player before the deck is emptied.
void ejectSessionTape(Session& s) {
    s.machine.host.cassetteIn = nullptr;
    const int64_t recorded = s.tape.recordedSamples; // the recorder's, not the tape's
    s.tape = TapeDeck{};
    s.tape.recordedSamples = recorded;
}

void playSessionTape(Session& s) {
    if (!s.tape.inserted || s.tape.player.playing) return;
    s.tape.cue = TapeCue::NONE;
    // Sets the start back by the part already played: stopped at 300 and resumed at time 1000, the
    // tape counts as started at 700. A tape already playing is left alone.
    startCassette(s.tape.player, machineTime(s.machine) - s.tape.stoppedAt);
}

void stopSessionTape(Session& s) {
    CassettePlayer& player = s.tape.player;
    if (!player.playing) return;
    // Must come before playing is cleared, since tapeElapsed would then return the old stoppedAt.
    s.tape.stoppedAt = tapeElapsed(s);
    player.playing = false;
    player.runBegin = player.runEnd = 0;
}

// A playing tape goes on from the beginning, a stopped one stays stopped there. The cue is kept.
void rewindSessionTape(Session& s) {
    s.tape.stoppedAt = 0;
    if (s.tape.player.playing) startCassette(s.tape.player, machineTime(s.machine));
}

void restartSessionTape(Session& s) {
    if (s.tape.inserted) startTapeNow(s);
}

void cueSessionTape(Session& s, TapeCue cue) {
    if (!s.tape.inserted) return;
    s.tape.cue = cue;
    // Typing seen under an earlier cue must not count for the new one.
    s.tape.typingSeen = false;
}

TapePlace sessionTapePlace(const Session& s) {
    TapePlace place{s.tape.player.playing, 0.0, 0.0};
    // Also guards the division below against a sample rate of zero.
    if (!s.tape.inserted || s.tape.player.sampleRate <= 0) return place;
    place.length = static_cast<double>(s.tape.samples) / s.tape.player.sampleRate;
    // The clock runs on past the end of the tape, so the place is held at its length: 44100
    // samples at 22050 a second stop at 2.0 seconds.
    place.seconds = std::clamp(static_cast<double>(tapeElapsed(s)) / T_STATES_PER_SECOND, 0.0, place.length);
    return place;
}

// The swap leaves the session's list empty, so a notice is handed out once.
std::vector<SessionNotice> takeNotices(Session& s) {
    std::vector<SessionNotice> taken;
    taken.swap(s.notices);
    return taken;
}

// A stopped tape is saved as the start it would have if it played on from where it stands; a
// tape that is no file is saved in the session's part instead.
CassettePosition sessionCassettePosition(const Session& s) {
    const bool named = s.tape.inserted && !s.tape.name.empty();
    // With no named tape, the position says not playing, with an empty name and the present time
    // as its start.
    const bool playing = named && s.tape.player.playing;
    const int64_t start =
        playing ? s.tape.player.startTime : machineTime(s.machine) - (named ? s.tape.stoppedAt : 0);
    return {named ? s.tape.name : std::string(), playing, start, s.tape.recordedSamples};
}

void setSessionCassettePosition(Session& s, const CassettePosition& position) {
    TapeDeck& tape = s.tape;
    tape.recordedSamples = position.recordedSamples;
    // The recorder's count is taken over in any case; the tape is moved only when both the deck
    // and the position have a name.
    if (!tape.inserted || tape.name.empty() || position.tapeName.empty()) return;
    tape.cue = TapeCue::NONE;
    tape.player.playing = position.playing;
    tape.player.startTime = position.startTime;
    // Undoes sessionCassettePosition: a tape stopped at 300 and saved at time 1000 has the start
    // 700, and 1000 - 700 gives 300 again. The machine's time must therefore be restored before
    // this runs.
    tape.stoppedAt = position.playing ? 0 : machineTime(s.machine) - position.startTime;
    // The run of levels the player looked at last belongs to the old position.
    tape.player.runBegin = tape.player.runEnd = 0;
}

// The session part goes in only when something is under way, and is otherwise left empty, which
// the readers take as nothing to read.
MachineState sessionState(const Session& s) {
    MachineState state =
        saveMachineState(s.machine, romNameInForce(s), fontNameInForce(s), sessionCassettePosition(s));
    if (sessionPartNeeded(s)) state.sessionPart = writeSessionPart(s);
    return state;
}

std::vector<uint8_t> saveSessionState(const Session& s) {
    const auto state = std::make_unique<MachineState>(sessionState(s));
    return writeStateBytes(*state);
}

void applySessionState(Session& s, const MachineState& state, const std::string& name) {
    SessionPart part;
    std::string ignored;
    // An error here is not reported; restoreSessionState reads the part before calling, and
    // sessionPartReads lets other callers do so.
    if (!state.sessionPart.empty()) readSessionPart(state.sessionPart, part, ignored);
    for (const std::string& warning :
         stateImageWarnings(s.machine, state, romNameInForce(s), fontNameInForce(s)))
        notice(s, NoticeKind::STATE_IMAGE_DIFFERS, name, warning);
    // Refers to the live machine's options, so the comparison has to come before
    // restoreMachineState.
    const HardwareOptions& was = s.machine.hardware;
    const HardwareOptions& saved = state.registers.hardware;
    // A state's speaker rule counts only against one the user chose: every real program sounds under
    // the default, and a state of either rule plays on as it was.
    const bool ruleDiffers = s.speakerRuleChosen && *s.speakerRuleChosen != saved.speakerRule;
    if (was.extendedGraphics != saved.extendedGraphics || was.fieldSync != saved.fieldSync ||
        was.memory != saved.memory || ruleDiffers) {
        SessionNotice n;
        n.kind = NoticeKind::STATE_HARDWARE_DIFFERS;
        n.name = name;
        n.hardware = saved;
        s.notices.push_back(std::move(n));
    }
    // The machine goes first because the tape's position is worked out from its restored time.
    restoreMachineState(s.machine, state);
    setSessionCassettePosition(s, state.tape);
    applySessionPart(s, part);
}

// An empty part passes, and the session is not touched.
bool sessionPartReads(const MachineState& state, std::string& error) {
    SessionPart part;
    return state.sessionPart.empty() || readSessionPart(state.sessionPart, part, error);
}

bool restoreSessionState(Session& s, std::span<const uint8_t> bytes, const std::string& name,
                         std::string& error) {
    auto state = std::make_unique<MachineState>();
    SessionPart part;
    // Both the state and its part are read in full before anything is applied, so a bad file
    // leaves the running session as it was.
    if (!readStateBytes(bytes, *state, error) ||
        (!state->sessionPart.empty() && !readSessionPart(state->sessionPart, part, error))) {
        error = name + ": " + error;
        return false;
    }
    applySessionState(s, *state, name);
    return true;
}
