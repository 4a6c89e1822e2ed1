#include "host/machine_start.h"

#include "machine/power_on.h"

#include "rom/open_images.h"

#include <cstdio>

void powerOnWithFallbacks(const HostOptions& options) {
    MachineFiles files;
    files.romPath = options.romPath;
    files.fontPath = options.fontPath;
    files.romFallback = openRomImage();
    files.fontFallback = openFontImage();
    const char* romInstead = "using Pelmo's built-in open ROM instead";
    const char* fontInstead = "using Pelmo's built-in open character set instead";
    PowerOnReport report = powerOnMachine(files);
    if (!report.romError.empty()) std::fprintf(stderr, "pelmo: %s; %s\n", report.romError.c_str(), romInstead);
    if (!report.fontError.empty()) std::fprintf(stderr, "pelmo: %s; %s\n", report.fontError.c_str(), fontInstead);
}
