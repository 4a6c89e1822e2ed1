/*
 * Sets the cassette output bits and reads the input level at a given T-state of the frame:
 * sliceStart 1000 and atCycle 250 mean 1250.
 */
#include "machine/basic_cassette.h"

#include "machine/vz_machine.h"

void basicCassetteOut(VzMachine& m, bool high, int32_t sliceStart, int32_t atCycle) {
    const uint8_t value =
        static_cast<uint8_t>((m.outputLatch & ~LATCH_CASSETTE_BITS) | (high ? LATCH_CASSETTE_BITS : 0));
    // Compared before outputLatch is overwritten, so a repeated level logs nothing.
    if (m.latchLog.on && value != m.outputLatch) logLatchWrite(m.latchLog, value, sliceStart + atCycle);
    m.outputLatch = value;
}

bool basicCassetteIn(VzMachine& m, int32_t sliceStart, int32_t atCycle) {
    if (m.host.cassetteIn == nullptr) return false;
    return cassetteLevelAt(*m.host.cassetteIn, m.frameStartTime + sliceStart + atCycle) != 0;
}
