/*
 * Runs a frame in three stages joined by the latch log: the start empties it, the processor's run
 * comes next, and the end turns it into samples before the picture is composed and presented.
 */
#include "machine/vz_bus.h"

namespace {

void handOutLatchSignals(VzMachine& m) {
    const MachineHost& host = m.host;
    if (host.speakerSamples != nullptr) {
        int16_t samples[SPEAKER_SAMPLES_PER_FRAME];
        speakerSamplesOf(m.latchLog, m.hardware.speakerRule, samples);
        host.speakerSamples(host.context, samples, SPEAKER_SAMPLES_PER_FRAME);
    }
    if (host.cassetteSamples != nullptr) {
        // Once output has begun, whole frames go out. In the frame where it begins, earlier
        // samples are dropped: first = 100 hands over 341 of 441.
        const int32_t first = m.cassetteOutOn ? 0 : firstCassetteSample(m.latchLog);
        if (first >= 0) {
            m.cassetteOutOn = true;
            uint8_t samples[CASSETTE_OUT_SAMPLES_PER_FRAME];
            cassetteSamplesOf(m.latchLog, samples);
            host.cassetteSamples(host.context, samples + first, CASSETTE_OUT_SAMPLES_PER_FRAME - first);
        }
    }
}

} // namespace

void beginMachineFrame(VzMachine& m, bool scanKeys) {
    if (scanKeys) scanKeyboard(m);
    LatchLog& log = m.latchLog;
    log.on = m.host.speakerSamples != nullptr || m.host.cassetteSamples != nullptr;
    // Taken before the processor runs, because the samples need the level that the logged writes
    // change.
    log.latchAtStart = m.outputLatch;
    log.count = 0;
    log.bitsWritten = 0;
}

void endMachineFrame(VzMachine& m) {
    if (m.latchLog.on) handOutLatchSignals(m);
    m.frameStartTime += T_STATES_PER_FRAME;
    composeFrame(m);
    if (m.host.waitForFrameSlot != nullptr) m.host.waitForFrameSlot(m.host.context);
    presentFrame(m);
}

void runMachineFrame(VzMachine& m, bool scanKeys) {
    beginMachineFrame(m, scanKeys);
    // Restored afterwards, so a frame run inside another machine's frame leaves that machine
    // current.
    VzMachine* const outer = runningMachine;
    runningMachine = &m;
    runFrame(m);
    runningMachine = outer;
    endMachineFrame(m);
}
