#include "host/session_notices.h"

#include "host/frame_loop.h"
#include "host/input_recording.h"
#include "host/notices.h"
#include "machine/memory_size.h"

#include <cstdio>

namespace {

const char* speakerRuleName(SpeakerRule rule) {
    return rule == SpeakerRule::Unequal ? "unequal" : "difference";
}

// Once per run: the first trap explains the rest.
void showRomTrap(uint16_t address) {
    static bool told = false;
    if (told) return;
    told = true;
    char text[160];
    std::snprintf(text, sizeof text,
                  "the program called the VZ system ROM at 0x%04X, which Pelmo's open ROM does not provide; "
                  "supply vzrom.v20 (see README)",
                  address);
    showNotice(text);
}

void showHardwareDiffers(const HardwareOptions& saved) {
    showNotice(
        std::string("warning: the state was saved with other hardware options than this run's (memory ") +
        memorySizeInfo(saved.memory).name + ", extended graphics " + (saved.extendedGraphics ? "on" : "off") +
        ", field sync " + (saved.fieldSync ? "on" : "off") + ", speaker rule " +
        speakerRuleName(saved.speakerRule) + "); the state's are in force");
}

} // namespace

void showSessionNotices() {
    for (const SessionNotice& notice : takeNotices(hostSession)) {
        switch (notice.kind) {
        case NoticeKind::PROGRAM_FILE_ODD: showNotice(notice.name + ": " + notice.text); break;
        case NoticeKind::BASIC_NEEDS_ROM:
            showNotice(notice.name + ": a BASIC program needs the VZ ROM; supply vzrom.v20 (see README)");
            break;
        case NoticeKind::VZ_ROM_CALLED: showRomTrap(notice.address); break;
        case NoticeKind::EXTENDED_GRAPHICS_WANTED:
            showNotice("the program uses the extended graphics of port 0x20; run with --extended-graphics");
            break;
        case NoticeKind::STATE_IMAGE_DIFFERS: showNotice("warning: the state was " + notice.text); break;
        case NoticeKind::STATE_HARDWARE_DIFFERS: showHardwareDiffers(notice.hardware); break;
        case NoticeKind::PROGRAM_LOADED: recordInputEvent(InputKind::Load, notice.name); break;
        case NoticeKind::TAPE_STARTED: recordInputEvent(InputKind::Tape); break;
        }
    }
}
