/*
 * Carries out a whole run without a window: it checks the outputs, starts the devices and files,
 * powers the machine on, loops over frames and closes everything again. Each start step that fails
 * prints its reason and returns its own exit code. Once the sound and tape files are open, the
 * early returns have to close them too.
 */
#include "host/headless_run.h"

#include "debug/trace_format.h"
#include "host/debug_session.h"
#include "host/frame_loop.h"
#include "host/input_recording.h"
#include "host/joystick_input.h"
#include "host/machine_start.h"
#include "host/output_guard.h"
#include "host/signal_finish.h"
#include "host/sound_and_tape.h"
#include "host/state_files.h"

#include <cstdio>

namespace {

// The trace closed, then the usual end; a breakpoint that stopped the run is told last, with every
// register as `--on-break dump` shows them.
int finishHeadless(const HostOptions& options, int exitCode) {
    std::string error;
    const bool traced = finishDebugSession(error);
    if (!traced) std::fprintf(stderr, "pelmo: %s\n", error.c_str());
    const int finished = finishFrameRun(options, exitCode);
    // Told after finishFrameRun, so that the dump comes below the frame rate and any file errors.
    if (desktop.debug.lastBreak) {
        std::fprintf(stderr, "%s\n%s\n", formatRegisterDump(desktop.session.machine.cpu).c_str(),
                     breakLine(*desktop.debug.lastBreak, sessionSymbols()).c_str());
    }
    // A failed trace changes the code only when nothing else has: EXIT_BREAK becomes
    // EXIT_SOUND_FILE_FAILED, but EXIT_SCREENSHOT_FAILED stays as it is.
    return finished == exitCode && !traced ? EXIT_SOUND_FILE_FAILED : finished;
}

} // namespace

int runHeadless(HostOptions& options) {
    std::string error;
    if (int exitCode = 0; !checkEndOutputs(options, exitCode, error)) {
        std::fprintf(stderr, "pelmo: %s\n", error.c_str());
        return exitCode;
    }
    if (!startJoysticks(options.hardware, error)) {
        std::fprintf(stderr, "pelmo: %s\n", error.c_str());
        return EXIT_USAGE;
    }
    std::unique_ptr<MachineState> startState;
    // The start state is only read here, so a bad file ends the run before any sound file is
    // opened; it is applied after power-on.
    if (!startReplay(options, error) || !readStartState(options, startState, error)) {
        std::fprintf(stderr, "pelmo: %s\n", error.c_str());
        return EXIT_LOAD_FAILED;
    }
    if (!startSoundAndTape(options, error)) {
        std::fprintf(stderr, "pelmo: %s\n", error.c_str());
        return EXIT_SOUND_FILE_FAILED;
    }
    if (!startDebugSession(options.debug, error)) {
        std::fprintf(stderr, "pelmo: %s\n", error.c_str());
        finishSoundAndTape();
        return EXIT_SOUND_FILE_FAILED;
    }
    createHeadlessKeyboard(desktop.session.keys);
    powerOnWithFallbacks(options);
    if (startState) applyHostState(*startState);
    if (!startInputRecording(options, error)) {
        std::fprintf(stderr, "pelmo: %s\n", error.c_str());
        finishSoundAndTape();
        return EXIT_STATE_FAILED;
    }
    // This looks at whether a tape is inserted and whether a state put it there, so it has to
    // follow startSoundAndTape and applyHostState. False means unpaced: no wait is installed
    // between frames.
    setUpFrameRun(options, false);
    // A sound or record file that can no longer be written ends the run: it would only lose more.
    while (!frameLimitReached() && !soundFileFailed() && pendingStopSignal() == 0 && !desktop.debug.paused &&
           !desktop.debug.traceFailed) {
        if (!runScheduledFrame(error)) {
            std::fprintf(stderr, "pelmo: %s\n", error.c_str());
            releaseKeyboardDevice(desktop.session.keys);
            finishSoundAndTape();
            // The load error has been printed by now, so its string can be reused.
            finishDebugSession(error);
            std::string recordError;
            if (!finishInputRecording(recordError)) std::fprintf(stderr, "pelmo: %s\n", recordError.c_str());
            return EXIT_LOAD_FAILED;
        }
    }
    releaseKeyboardDevice(desktop.session.keys);
    // Only a debugger stop gives EXIT_BREAK. The other ways out of the loop start from EXIT_DONE,
    // which finishHeadless may still replace with a failure code.
    return finishHeadless(options, desktop.debug.paused ? EXIT_BREAK : EXIT_DONE);
}
