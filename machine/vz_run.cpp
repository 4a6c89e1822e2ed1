/*
 * Each call wraps the machine in a local VzBus for the core's overload of the same name.
 */
#include "machine/vz_bus.h"

uint16_t runFrame(VzMachine& m) {
    VzBus bus{m};
    return runFrame(m.cpu, bus);
}

uint16_t executeOne(VzMachine& m) {
    VzBus bus{m};
    return executeOne(m.cpu, bus);
}

void raiseInterrupt(VzMachine& m, uint16_t request) {
    VzBus bus{m};
    raiseInterrupt(m.cpu, bus, request);
}
