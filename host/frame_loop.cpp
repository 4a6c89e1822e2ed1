#include "host/frame_loop.h"

#include "host/audio_output.h"
#include "host/debug_session.h"
#include "host/input_recording.h"
#include "host/joystick_input.h"
#include "host/screenshot.h"
#include "host/session_notices.h"
#include "host/sound_and_tape.h"
#include "host/state_files.h"
#include "machine/screen_text.h"
#include "session/hardware_choice.h"
#include <cstdio>

DesktopHost desktop;

namespace {

// The time of day in UTC from the clock alone (std::chrono's calendar arithmetic), so that no
// platform's gmtime variant is needed.
void formatUtcTime(std::chrono::system_clock::time_point when, char* text, std::size_t size) {
    // Taking off the whole days leaves the time since midnight: 90061.5 s after the epoch becomes
    // 3661.5 s, shown as 01:01:01.500.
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
    waitForFrameSlot(desktop.frameRun.pacing, steadyPacingClock());
}

// What the schedule had due, and the session's other notices since the last frame.
bool runScheduleOfFrame(std::string& error) {
    const bool loaded = runSessionSchedule(desktop.session, error);
    showSessionNotices();
    return loaded;
}

} // namespace

void setUpFrameRun(const HostOptions& options, bool paced) {
    desktop.frameRun.paced = paced;
    desktop.frameRun.framesDone = 0;
    desktop.frameRun.frameLimit = options.frameLimit;
    BootPlan plan;
    plan.loadAfterFrames = options.loadAfterFrames;
    plan.programName = options.programFile;
    // Read now, loaded when due; a file that cannot be read fails the load then, as it always has.
    if (!options.programFile.empty() && !readVzFile(options.programFile, plan.program, plan.programError))
        plan.program.clear();
    plan.typeDelayFrames = options.typeDelayFrames;
    plan.typedText = options.typedText;
    // A tape a start state has put in place is where the state left it.
    plan.tapeAfterTyping = desktop.session.tape.inserted && !tapePlacedByState();
    startTyping(desktop.session.typing, "");
    // A replay's recording stands in for the schedule.
    if (!replaying()) scheduleBoot(desktop.session, std::move(plan));
    desktop.session.machine.host.waitForFrameSlot = paced ? waitForPacedSlot : nullptr;
    desktop.frameRun.speedPercent = 100;
    setPacingSpeed(desktop.frameRun.pacing, desktop.frameRun.speedPercent);
}

void setFrameSpeed(int percent) {
    if (!desktop.frameRun.paced) return;
    desktop.frameRun.speedPercent = percent;
    desktop.session.machine.host.waitForFrameSlot = percent > 0 ? waitForPacedSlot : nullptr;
    if (percent > 0) setPacingSpeed(desktop.frameRun.pacing, percent);
}

int frameSpeed() {
    return desktop.frameRun.speedPercent;
}

bool frameStep() {
    const bool starting = !desktop.debug.insideFrame && !desktop.debug.paused;
    desktop.session.scanKeys = desktop.appActive;
    if (starting) beginSessionFrame(desktop.session);
    if (!runHostMachineFrame(desktop.session.machine, desktop.appActive)) return false;
    endSessionFrame(desktop.session);
    return true;
}

bool runScheduledFrame(std::string& error) {
    bool loaded = true;
    if (desktop.frameRun.framesDone == 0) {
        desktop.frameRun.firstFrameStart = std::chrono::steady_clock::now();
        desktop.frameRun.firstFrameWallClock = std::chrono::system_clock::now();
    }
    bool finished = true;
    if (desktop.debug.insideFrame || desktop.debug.paused) {
        // A frame the debugger stopped inside goes on where it stopped: what is due before a frame
        // came before its start, and must not come again. Once it finishes it counts as every
        // frame does, so that the schedule moves past it.
        finished = frameStep();
    } else if (replaying()) {
        // The recording's loads and rows stand in for the schedule and the keyboard.
        loaded = replayFrameInput(error);
        desktop.session.scanKeys = false;
        runMachineFrame(desktop.session.machine, false);
        endSessionFrame(desktop.session);
    } else {
        loaded = runScheduleOfFrame(error);
        holdJoysticks(desktop.frameRun.framesDone, desktop.appActive);
        finished = frameStep();
    }
    if (finished) {
        showSessionNotices();
        ++desktop.frameRun.framesDone;
        recordFrameInput();
    }
    return loaded;
}

bool frameLimitReached() {
    return desktop.frameRun.frameLimit != 0 && desktop.frameRun.framesDone >= desktop.frameRun.frameLimit;
}

void reportFrameRate() {
    auto elapsed = std::chrono::steady_clock::now() - desktop.frameRun.firstFrameStart;
    double seconds = std::chrono::duration<double>(elapsed).count();
    auto endWallClock = desktop.frameRun.firstFrameWallClock +
                        std::chrono::duration_cast<std::chrono::system_clock::duration>(elapsed);
    char from[16];
    char to[16];
    formatUtcTime(desktop.frameRun.firstFrameWallClock, from, sizeof from);
    formatUtcTime(endWallClock, to, sizeof to);
    double rate = seconds > 0 ? static_cast<double>(desktop.frameRun.framesDone) / seconds : 0.0;
    std::fprintf(stderr, "pelmo: %lld frames from %s to %s UTC, %.3f s, %.2f frames per second\n",
                 static_cast<long long>(desktop.frameRun.framesDone), from, to, seconds, rate);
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
        if (!writeScreenshot(desktop.session.machine.frameBitmap, options.screenshotPath, error)) {
            std::fprintf(stderr, "pelmo: %s\n", error.c_str());
            return EXIT_SCREENSHOT_FAILED;
        }
    }
    if (!options.screenTextPath.empty()) {
        const std::string text = screenText(desktop.session.machine);
        std::string error;
        if (!writeScreenText(text, options.screenTextPath, error)) {
            std::fprintf(stderr, "pelmo: %s\n", error.c_str());
            return EXIT_SCREENSHOT_FAILED;
        }
    }
    return soundFilesGood ? exitCode : EXIT_SOUND_FILE_FAILED;
}
