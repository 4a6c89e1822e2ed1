#include "machine/power_on.h"

#include "machine/hardware.h"
#include "machine/vz_machine.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

namespace {

void fillFrom(std::span<const uint8_t> source, uint8_t* target, std::size_t size) {
    const std::size_t taken = std::min(size, source.size());
    std::copy_n(source.data(), taken, target);
    std::fill(target + taken, target + size, 0xFF);
}

// Reads size bytes of the file into target, 255 past the end of a short file, and counts what
// it held. A file that cannot be opened or read leaves the image to the fallback and its error
// names file and reason. Anything but a regular file or a folder (a FIFO would block the open
// until a writer comes) is refused unopened; a folder fails the read with its own reason.
void loadImage(const std::string& path, std::span<const uint8_t> fallback, uint8_t* target, std::size_t size,
               std::string& error, std::size_t& bytesRead) {
    error.clear();
    bytesRead = 0;
    std::error_code statusError;
    const auto status = std::filesystem::status(path, statusError);
    if (!statusError && std::filesystem::exists(status) && !std::filesystem::is_regular_file(status) &&
        !std::filesystem::is_directory(status)) {
        error = path + ": not a regular file";
        fillFrom(fallback, target, size);
        return;
    }
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        error = path + ": " + std::strerror(errno);
        fillFrom(fallback, target, size);
        return;
    }
    const std::size_t got = std::fread(target, 1, size, file);
    const bool failed = std::ferror(file) != 0;
    const int reason = errno;
    std::fclose(file);
    if (failed) {
        error = path + ": " + std::strerror(reason);
        fillFrom(fallback, target, size);
        return;
    }
    std::fill(target + got, target + size, 0xFF);
    bytesRead = got;
}

} // namespace

void powerOnFromImages(VzMachine& m, const MachineImages& images) {
    // The machine starts from nothing: RAM and latch zero, every key up.
    std::fill(m.memoryImage + ROM_SIZE, m.memoryImage + sizeof m.memoryImage, 0);
    powerOnHardware(m);
    m.outputLatch = 0;
    std::fill_n(m.keyboardRows, 8, ROW_ALL_UP);

    // The reset starts the first frame's budget from cyclesPerFrame, so it is set first.
    m.cpu.cyclesPerFrame = T_STATES_PER_FRAME;
    resetCpu(m.cpu);
    m.frameStartTime = 0;
    m.cassetteOutOn = false;
    m.latchLog.count = 0;

    fillFrom(images.rom, m.memoryImage, ROM_SIZE);
    armRomTrap(m, images.openRom);
    fillFrom(images.font, m.fontData, FONT_DATA_SIZE);
    buildGlyphAtlas(m);
}

PowerOnReport readMachineImages(const MachineFiles& files, std::vector<uint8_t>& rom,
                                std::vector<uint8_t>& font) {
    PowerOnReport report;
    rom.assign(ROM_SIZE, 0);
    font.assign(FONT_DATA_SIZE, 0);
    loadImage(files.romPath, files.romFallback, rom.data(), ROM_SIZE, report.romError, report.romBytes);
    loadImage(files.fontPath, files.fontFallback, font.data(), FONT_DATA_SIZE, report.fontError,
              report.fontBytes);
    return report;
}

PowerOnReport powerOnMachine(VzMachine& m, const MachineFiles& files) {
    std::vector<uint8_t> rom;
    std::vector<uint8_t> font;
    const PowerOnReport report = readMachineImages(files, rom, font);
    powerOnFromImages(m, {rom, font, !report.romError.empty() && !files.romFallback.empty()});
    return report;
}
