/*
 * Puts a session's notices and hardware options into words. noticeSentence picks the sentence by
 * the notice's kind, using the name, text or address that kind carries, and hardwareText lists the
 * options in a fixed order.
 */
#include "session/notice_text.h"

#include "machine/memory_size.h"

#include <cstdio>

std::string noticeSentence(const SessionNotice& notice) {
    switch (notice.kind) {
    case NoticeKind::PROGRAM_FILE_ODD: return notice.name + ": " + notice.text;
    case NoticeKind::VZ_ROM_CALLED: {
        char text[120];
        // The sentence comes to 87 characters with its four address digits, which fits the buffer.
        // The address is padded with zeros: 0x1A reads 0x001A.
        std::snprintf(
            text, sizeof text,
            "the program called the VZ system ROM at 0x%04X, which Pelmo's open ROM does not provide",
            notice.address);
        return text;
    }
    case NoticeKind::EXTENDED_GRAPHICS_WANTED: return "the program uses the extended graphics of port 0x20";
    case NoticeKind::STATE_IMAGE_DIFFERS: return "the state was " + notice.text;
    case NoticeKind::STATE_HARDWARE_DIFFERS: return "the state was saved with other hardware options";
    case NoticeKind::PROGRAM_LOADED:
    // Empty text tells the front end that there is nothing to show.
    case NoticeKind::TAPE_STARTED: return {};
    }
    return {};
}

std::string hardwareText(const HardwareOptions& hardware) {
    const auto onOff = [](bool on) { return on ? "on" : "off"; };
    return std::string("memory ") + memorySizeInfo(hardware.memory).name + ", extended graphics " +
           onOff(hardware.extendedGraphics) + ", field sync " + onOff(hardware.fieldSync) +
           ", speaker rule " + (hardware.speakerRule == SpeakerRule::Unequal ? "unequal" : "difference");
}
