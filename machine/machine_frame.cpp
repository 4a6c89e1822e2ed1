#include "machine/address_space.h"
#include "machine/display.h"
#include "machine/host_interface.h"
#include "machine/keyboard.h"
#include "machine/latch_signals.h"
#include "machine/machine_clock.h"

MachineHost machineHost;
int64_t frameStartTime = 0;

namespace {

bool cassetteOutOn = false; // a program has driven the cassette output since power-on

void handOutLatchSignals() {
    if (machineHost.speakerSamples != nullptr) {
        int16_t samples[SPEAKER_SAMPLES_PER_FRAME];
        speakerSamplesOf(latchLog, hardwareOptions.speakerRule, samples);
        machineHost.speakerSamples(samples, SPEAKER_SAMPLES_PER_FRAME);
    }
    if (machineHost.cassetteSamples != nullptr) {
        const int32_t first = cassetteOutOn ? 0 : firstCassetteSample(latchLog);
        if (first >= 0) {
            cassetteOutOn = true;
            uint8_t samples[CASSETTE_OUT_SAMPLES_PER_FRAME];
            cassetteSamplesOf(latchLog, samples);
            machineHost.cassetteSamples(samples + first, CASSETTE_OUT_SAMPLES_PER_FRAME - first);
        }
    }
}

} // namespace

void resetMachineClock() {
    frameStartTime = 0;
    cassetteOutOn = false;
    latchLog.count = 0;
}

void runMachineFrame(bool scanKeys) {
    if (scanKeys) scanKeyboard();
    latchLog.on = machineHost.speakerSamples != nullptr || machineHost.cassetteSamples != nullptr;
    latchLog.latchAtStart = outputLatch;
    latchLog.count = 0;
    latchLog.bitsWritten = 0;
    runFrame(cpu);
    if (latchLog.on) handOutLatchSignals();
    frameStartTime += T_STATES_PER_FRAME;
    composeFrame();
    if (machineHost.waitForFrameSlot != nullptr) machineHost.waitForFrameSlot();
    presentFrame();
}
