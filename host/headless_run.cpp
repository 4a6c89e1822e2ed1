#include "host/headless_run.h"

#include "host/frame_loop.h"
#include "host/keyboard_source.h"
#include "host/machine_start.h"

#include <cstdio>

int runHeadless(const HostOptions& options) {
    createHeadlessKeyboard();
    powerOnWithFallbacks(options);
    setUpFrameRun(options, false);
    while (!frameLimitReached()) {
        std::string error;
        if (!runScheduledFrame(error)) {
            std::fprintf(stderr, "pelmo: %s\n", error.c_str());
            return EXIT_LOAD_FAILED;
        }
    }
    releaseKeyboardDevice();
    return finishFrameRun(options, EXIT_DONE);
}
