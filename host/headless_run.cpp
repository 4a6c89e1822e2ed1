#include "host/headless_run.h"

#include "host/frame_loop.h"
#include "host/input_recording.h"
#include "host/joystick_input.h"
#include "host/keyboard_source.h"
#include "host/machine_start.h"
#include "host/signal_finish.h"
#include "host/sound_and_tape.h"
#include "host/state_files.h"

#include <cstdio>

int runHeadless(const HostOptions& given) {
    HostOptions options = given;
    std::string error;
    if (!startJoysticks(options.hardware, error)) {
        std::fprintf(stderr, "pelmo: %s\n", error.c_str());
        return EXIT_USAGE;
    }
    std::unique_ptr<MachineState> startState;
    if (!startReplay(options, error) || !readStartState(options, startState, error)) {
        std::fprintf(stderr, "pelmo: %s\n", error.c_str());
        return EXIT_LOAD_FAILED;
    }
    if (!startSoundAndTape(options, error)) {
        std::fprintf(stderr, "pelmo: %s\n", error.c_str());
        return EXIT_SOUND_FILE_FAILED;
    }
    createHeadlessKeyboard();
    powerOnWithFallbacks(options);
    if (startState) applyHostState(*startState);
    if (!startInputRecording(options, error)) {
        std::fprintf(stderr, "pelmo: %s\n", error.c_str());
        finishSoundAndTape();
        return EXIT_STATE_FAILED;
    }
    setUpFrameRun(options, false);
    // A sound or record file that can no longer be written ends the run: it would only lose more.
    while (!frameLimitReached() && !soundFileFailed() && pendingStopSignal() == 0) {
        if (!runScheduledFrame(error)) {
            std::fprintf(stderr, "pelmo: %s\n", error.c_str());
            releaseKeyboardDevice();
            finishSoundAndTape();
            std::string recordError;
            if (!finishInputRecording(recordError)) std::fprintf(stderr, "pelmo: %s\n", recordError.c_str());
            return EXIT_LOAD_FAILED;
        }
    }
    releaseKeyboardDevice();
    return finishFrameRun(options, EXIT_DONE);
}
