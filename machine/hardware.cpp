#include "machine/hardware.h"

#include "machine/address_space.h"
#include "machine/extended_graphics.h"
#include "machine/joysticks.h"
#include "machine/memory_size.h"

#include <algorithm>

HardwareOptions hardwareOptions;
uint8_t joysticksHeld[2];
uint32_t ramLength = 0x10000 - RAM_START;

void powerOnHardware(uint8_t* memory) {
    const uint32_t ramEnd = memorySizeInfo(hardwareOptions.memory).ramEnd;
    ramLength = ramEnd - RAM_START;
    std::fill(memory + ramEnd, memory + 0x10000, 0xFF);
    extendedVideo = ExtendedVideo{};
    graphicsPortWritten = false;
    std::fill_n(joysticksHeld, 2, 0);
}

uint8_t readHardwarePort(uint16_t port) {
    return isJoystickPort(port) ? readJoystickPort(port, joysticksHeld) : 0xFF;
}

void writeHardwarePort(uint16_t port, uint8_t value) {
    if (!isGraphicsControlPort(port)) return;
    if (hardwareOptions.extendedGraphics)
        writeGraphicsControl(extendedVideo, videoRam, value);
    else
        graphicsPortWritten = true;
}
