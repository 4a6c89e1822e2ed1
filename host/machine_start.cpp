#include "host/machine_start.h"

#include "machine/power_on.h"

#ifdef PELMO_HAVE_OPEN_ROM
#include "rom/open_images.h"
#endif

#include <cstdio>

void powerOnWithFallbacks(const HostOptions& options) {
    MachineFiles files;
    files.romPath = options.romPath;
    files.fontPath = options.fontPath;
#ifdef PELMO_HAVE_OPEN_ROM
    files.romFallback = openRomImage();
    files.fontFallback = openFontImage();
    const char* romInstead = "using Pelmo's built-in open ROM instead";
    const char* fontInstead = "using Pelmo's built-in open character set instead";
#else
    const char* romInstead = "this build has no built-in ROM, so the ROM area holds 255 throughout";
    const char* fontInstead = "this build has no built-in character set, so every glyph is solid";
#endif
    PowerOnReport report = powerOnMachine(files);
    if (!report.romError.empty()) std::fprintf(stderr, "pelmo: %s; %s\n", report.romError.c_str(), romInstead);
    if (!report.fontError.empty()) std::fprintf(stderr, "pelmo: %s; %s\n", report.fontError.c_str(), fontInstead);
}
