#pragma once

// Power-on starts the machine's time (machineTime, host_interface.h) and its cassette output
// afresh.
void resetMachineClock();
