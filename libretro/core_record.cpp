#include "libretro/core_record.h"

#include "libretro/front_end.h"
#include "libretro/tape_images.h"
#include "machine/memory_size.h"
#include "session/boot_timing.h"

#include <cstdio>

std::unique_ptr<CoreRecord> coreRecord;

void holdKey(CoreRecord& core, uint8_t dik, KeySource source, bool down) {
    uint8_t& holders = core.keyHolders[dik];
    const bool wasDown = holders != 0;
    holders = static_cast<uint8_t>(down ? holders | source : holders & ~source);
    if ((holders != 0) != wasDown) sessionKeyEvent(core.session, dik, down);
}

bool startContent(CoreRecord& core, std::string& error) {
    Session& s = core.session;
    if (!core.content.state.empty() && !restoreSessionState(s, core.content.state, core.content.name, error))
        return false;
    if (!core.content.program.empty()) {
        BootPlan plan;
        plan.loadAfterFrames = DEFAULT_LOAD_AFTER_FRAMES;
        plan.program = core.content.program;
        plan.programName = core.content.name;
        scheduleBoot(s, std::move(plan));
    }
    insertChosenTape(core);
    return true;
}

namespace {

std::string noticeText(const SessionNotice& notice) {
    switch (notice.kind) {
    case NoticeKind::PROGRAM_FILE_ODD: return notice.name + ": " + notice.text;
    case NoticeKind::BASIC_NEEDS_ROM:
        return notice.name + ": a BASIC program needs the VZ ROM; put vzrom.v20 into the system directory";
    case NoticeKind::VZ_ROM_CALLED: {
        char text[160];
        std::snprintf(
            text, sizeof text,
            "The program called the VZ system ROM at 0x%04X, which Pelmo's open ROM does not provide; "
            "put vzrom.v20 into the system directory",
            notice.address);
        return text;
    }
    case NoticeKind::EXTENDED_GRAPHICS_WANTED:
        return "The program uses the extended graphics of port 0x20; turn on the core option Extended "
               "graphics "
               "and reset";
    case NoticeKind::STATE_IMAGE_DIFFERS: return notice.name + ": the state was " + notice.text;
    case NoticeKind::STATE_HARDWARE_DIFFERS:
        return notice.name + ": the state was saved with other hardware options; the state's are in force (" +
               memorySizeInfo(notice.hardware.memory).name + " memory)";
    }
    return {};
}

} // namespace

void showSessionNotices(CoreRecord& core) {
    for (const SessionNotice& notice : takeNotices(core.session)) {
        if (notice.kind == NoticeKind::VZ_ROM_CALLED) {
            if (core.romCallTold) continue;
            core.romCallTold = true;
        }
        showMessage(noticeText(notice), notice.kind == NoticeKind::PROGRAM_FILE_ODD ? retro::LogLevel::WARN
                                                                                    : retro::LogLevel::INFO);
    }
}
