#include "host/frame_loop.h"

#include "host/audio_output.h"
#include "host/debug_session.h"
#include "host/hardware_choice.h"
#include "host/input_recording.h"
#include "host/joystick_input.h"
#include "host/program_notes.h"
#include "host/rom_trap_notice.h"
#include "host/screenshot.h"
#include "host/sound_and_tape.h"
#include "host/state_files.h"
#include <cstdio>

VzMachine hostMachine;
FrameRun frameRun;
KeyboardSource keyboardSource;
bool appActive = true;

namespace {

// The time of day in UTC from the clock alone (std::chrono's calendar arithmetic), so that no
// platform's gmtime variant is needed.
void formatUtcTime(std::chrono::system_clock::time_point when, char* text, std::size_t size) {
    const auto sinceMidnight =
        std::chrono::floor<std::chrono::milliseconds>(when - std::chrono::floor<std::chrono::days>(when));
    const std::chrono::hh_mm_ss<std::chrono::milliseconds> time(sinceMidnight);
    // The remainders change nothing but show the compiler each field's width.
    std::snprintf(text, size, "%02u:%02u:%02u.%03u", static_cast<unsigned>(time.hours().count()) % 24u,
                  static_cast<unsigned>(time.minutes().count()) % 60u,
                  static_cast<unsigned>(time.seconds().count()) % 60u,
                  static_cast<unsigned>(time.subseconds().count()) % 1000u);
}

void waitForPacedSlot(void*) {
    waitForFrameSlot(frameRun.pacing, steadyPacingClock());
}

int speedPercent = 100;

// The load, the typing and the tape's start due before this frame.
bool runScheduleOfFrame(std::string& error) {
    bool loaded = true;
    if (frameRun.framesDone == frameRun.loadAfterFrames && !frameRun.programFile.empty()) {
        loaded = loadVzFile(hostMachine, frameRun.programFile, error);
        if (loaded) {
            reportLoadedProgram(frameRun.programFile);
            recordInputEvent(InputKind::Load, frameRun.programFile);
        }
    }
    const int64_t typingStart = frameRun.loadAfterFrames + frameRun.typeDelayFrames;
    if (frameRun.framesDone == typingStart) startTyping(frameRun.typing, frameRun.typedText);
    // The tape plays once the typed text (LOAD, say) has gone in, or from the load on without one.
    const int64_t tapeEarliest = frameRun.typedText.empty() ? frameRun.loadAfterFrames : typingStart;
    if (tapeWaitingToStart() && frameRun.framesDone >= tapeEarliest && typingFinished(frameRun.typing))
        restartTape();
    return loaded;
}

} // namespace

void setUpFrameRun(const HostOptions& options, bool paced) {
    frameRun.paced = paced;
    frameRun.framesDone = 0;
    frameRun.frameLimit = options.frameLimit;
    frameRun.loadAfterFrames = options.loadAfterFrames;
    frameRun.programFile = options.programFile;
    frameRun.typedText = options.typedText;
    frameRun.typeDelayFrames = options.typeDelayFrames;
    startTyping(frameRun.typing, "");
    hostMachine.host.context = &keyboardSource;
    hostMachine.host.readKeyboardState = readKeyboardState;
    hostMachine.host.waitForFrameSlot = paced ? waitForPacedSlot : nullptr;
    speedPercent = 100;
    setPacingSpeed(frameRun.pacing, speedPercent);
}

void setFrameSpeed(int percent) {
    if (!frameRun.paced) return;
    speedPercent = percent;
    hostMachine.host.waitForFrameSlot = percent > 0 ? waitForPacedSlot : nullptr;
    if (percent > 0) setPacingSpeed(frameRun.pacing, percent);
}

int frameSpeed() {
    return speedPercent;
}

bool frameStep() {
    const bool starting = !debugSession.insideFrame && !debugSession.paused;
    if (starting && appActive) advanceTyping(frameRun.typing, keyboardSource);
    if (!runHostMachineFrame(hostMachine, appActive)) return false;
    if (appActive) finishKeyboardScan(keyboardSource);
    return true;
}

bool runScheduledFrame(std::string& error) {
    bool loaded = true;
    if (frameRun.framesDone == 0) {
        frameRun.firstFrameStart = std::chrono::steady_clock::now();
        frameRun.firstFrameWallClock = std::chrono::system_clock::now();
    }
    bool finished = true;
    if (debugSession.insideFrame || debugSession.paused) {
        // A frame the debugger stopped inside goes on where it stopped: what is due before a frame
        // came before its start, and must not come again. Once it finishes it counts as every
        // frame does, so that the schedule moves past it.
        finished = frameStep();
    } else if (replaying()) {
        // The recording's loads and rows stand in for the schedule and the keyboard.
        loaded = replayFrameInput(error);
        runMachineFrame(hostMachine, false);
    } else {
        loaded = runScheduleOfFrame(error);
        holdJoysticks(frameRun.framesDone, appActive);
        finished = frameStep();
    }
    if (finished) {
        noticeRomTrap();
        noticeHardwareWanted();
        ++frameRun.framesDone;
        recordFrameInput(hostMachine.keyboardRows, hostMachine.joysticksHeld);
    }
    return loaded;
}

bool frameLimitReached() {
    return frameRun.frameLimit != 0 && frameRun.framesDone >= frameRun.frameLimit;
}

void reportFrameRate() {
    auto elapsed = std::chrono::steady_clock::now() - frameRun.firstFrameStart;
    double seconds = std::chrono::duration<double>(elapsed).count();
    auto endWallClock = frameRun.firstFrameWallClock +
                        std::chrono::duration_cast<std::chrono::system_clock::duration>(elapsed);
    char from[16];
    char to[16];
    formatUtcTime(frameRun.firstFrameWallClock, from, sizeof from);
    formatUtcTime(endWallClock, to, sizeof to);
    double rate = seconds > 0 ? static_cast<double>(frameRun.framesDone) / seconds : 0.0;
    std::fprintf(stderr, "pelmo: %lld frames from %s to %s UTC, %.3f s, %.2f frames per second\n",
                 static_cast<long long>(frameRun.framesDone), from, to, seconds, rate);
}

int finishFrameRun(const HostOptions& options, int exitCode) {
    if (options.frameLimit != 0) {
        reportFrameRate();
        reportAudioQueue();
    }
    std::string stateError;
    if (!options.stateOutPath.empty() && !saveHostState(options.stateOutPath, stateError)) {
        std::fprintf(stderr, "pelmo: %s\n", stateError.c_str());
        exitCode = EXIT_STATE_FAILED;
    }
    if (!finishInputRecording(stateError)) {
        std::fprintf(stderr, "pelmo: %s\n", stateError.c_str());
        exitCode = EXIT_STATE_FAILED;
    }
    const bool soundFilesGood = finishSoundAndTape();
    if (!options.screenshotPath.empty()) {
        std::string error;
        if (!writeScreenshot(hostMachine.frameBitmap, options.screenshotPath, error)) {
            std::fprintf(stderr, "pelmo: %s\n", error.c_str());
            return EXIT_SCREENSHOT_FAILED;
        }
    }
    return soundFilesGood ? exitCode : EXIT_SOUND_FILE_FAILED;
}
