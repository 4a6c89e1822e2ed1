// The cassette as the open BASIC drives it (basic/basic_machine.h's cassetteOut and cassetteIn):
// the interpreter works out a slice of the frame at once and names each level by its T-states
// after the slice's start, sliceStart T-states into the frame, so that its signal keeps the
// timing a program's latch writes and keyboard reads would have.
#pragma once

#include <cstdint>

struct VzMachine;

// The cassette output (latch bits 1 and 2) both on or both off from that moment on; the other
// latch bits stay.
void basicCassetteOut(VzMachine& m, bool high, int32_t sliceStart, int32_t atCycle);
// The cassette input's level (bit 6 of keyboard reads) at that moment: false with no tape.
bool basicCassetteIn(VzMachine& m, int32_t sliceStart, int32_t atCycle);
