#include "host/machine_start.h"

#include "host/data_files.h"
#include "host/frame_loop.h"
#include "host/notices.h"
#include "rom/open_images.h"
#include "session/session.h"

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace {

// A file that opened but is short is used as it is (255 past its end); say so, since a cut
// download or a wrong file otherwise shows only as a machine that does nothing.
void reportShortFile(const std::string& path, const std::string& error, std::size_t bytes, std::size_t size) {
    if (!error.empty() || bytes >= size) return;
    showNotice(path + " has " + std::to_string(bytes) + " bytes, less than " + std::to_string(size) +
               "; the rest reads as 255");
}

} // namespace

void powerOnWithFallbacks(const HostOptions& options) {
    desktop.lastOptions = options;
    MachineFiles files;
    files.romPath = options.romNamed ? options.romPath : findDataFile(options.romPath, processEnvironment);
    files.fontPath =
        options.fontNamed ? options.fontPath : findDataFile(options.fontPath, processEnvironment);
    files.romFallback = openRomImage();
    files.fontFallback = openFontImage();
    // The session powers on from the images read; one that failed is its built-in one.
    std::vector<uint8_t> rom;
    std::vector<uint8_t> font;
    const PowerOnReport report = readMachineImages(files, rom, font);
    SessionImages& images = desktop.session.images;
    images.rom = report.romError.empty() ? std::optional(std::move(rom)) : std::nullopt;
    images.romName = files.romPath;
    images.font = report.fontError.empty() ? std::optional(std::move(font)) : std::nullopt;
    images.fontName = files.fontPath;
    desktop.session.machine.hardware = options.hardware.machine;
    resetSession(desktop.session);
    if (!report.romError.empty()) showNotice(report.romError + "; using " + OPEN_ROM_NAME + " instead");
    if (!report.fontError.empty()) showNotice(report.fontError + "; using " + OPEN_FONT_NAME + " instead");
    reportShortFile(files.romPath, report.romError, report.romBytes, ROM_SIZE);
    reportShortFile(files.fontPath, report.fontError, report.fontBytes, FONT_DATA_SIZE);
}

MachineImagesInUse machineImagesInUse() {
    const SessionImages& images = desktop.session.images;
    return {images.rom ? images.romName : std::string(), images.font ? images.fontName : std::string()};
}

void resetMachine() {
    // The hardware as the menus have left it.
    HostOptions options = desktop.lastOptions;
    options.hardware.machine = desktop.session.machine.hardware;
    powerOnWithFallbacks(options);
}
