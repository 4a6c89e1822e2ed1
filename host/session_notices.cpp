/*
 * Drains the session's queue of notices and sends each one either to the user, as a sentence with
 * advice added where there is some, or to the input recording.
 */
#include "host/session_notices.h"

#include "host/frame_loop.h"
#include "host/input_recording.h"
#include "host/notices.h"
#include "session/notice_text.h"

namespace {

// Once per run: the first trap explains the rest.
void showRomTrap(const SessionNotice& notice) {
    // The flag is in the desktop's record, so it holds across calls: the second and later traps
    // are taken from the session but show nothing.
    if (desktop.romTrapTold) return;
    desktop.romTrapTold = true;
    showNotice(noticeSentence(notice) + "; supply vzrom.v20 (see README)");
}

} // namespace

void showSessionNotices() {
    for (const SessionNotice& notice : takeNotices(desktop.session)) {
        const std::string sentence = noticeSentence(notice);
        switch (notice.kind) {
        case NoticeKind::PROGRAM_FILE_ODD: showNotice(sentence); break;
        case NoticeKind::VZ_ROM_CALLED: showRomTrap(notice); break;
        case NoticeKind::EXTENDED_GRAPHICS_WANTED:
            showNotice(sentence + "; run with --extended-graphics");
            break;
        case NoticeKind::STATE_IMAGE_DIFFERS: showNotice("warning: " + sentence); break;
        case NoticeKind::STATE_HARDWARE_DIFFERS:
            showNotice("warning: " + sentence + " than this run's (" + hardwareText(notice.hardware) +
                       "); the state's are in force");
            break;
        // This kind and the next show no text. They mark events that a replay needs at the same
        // point, so they are recorded instead.
        case NoticeKind::PROGRAM_LOADED: recordInputEvent(InputKind::Load, notice.name); break;
        case NoticeKind::TAPE_STARTED: recordInputEvent(InputKind::Tape); break;
        }
    }
}
