/*
 * Starts a run of the machine and carries what passes between its session and the front end: held
 * keys in, sound and messages out. takeSystemImages fills core.images and startCoreSession reads
 * them, so the images must be taken first if the run is to use them. startCoreSession makes the
 * session, connects the speaker and passes to startContent for the state, program and tape. The
 * session finds its way back through session.frontEnd, which holds the CoreRecord, while sound and
 * text leave through the global frontEnd.
 */
#include "libretro/core_record.h"

#include "session/notice_text.h"

#include "libretro/content.h"
#include "libretro/front_end.h"
#include "libretro/memory_maps.h"
#include "libretro/tape_images.h"
#include "machine/memory_size.h"
#include "session/boot_timing.h"

#include <cstdio>
#include <cstring>

std::unique_ptr<CoreRecord> coreRecord;

void holdKey(CoreRecord& core, uint8_t dik, KeySource source, bool down) {
    uint8_t& holders = core.keyHolders[dik];
    const bool wasDown = holders != 0;
    // With events and poll both holding, holders is 1 | 2 = 3. Letting go from events leaves 2, so
    // the session hears nothing; letting go from poll leaves 0 and sends the key up. A source that
    // repeats its press changes no bit.
    holders = static_cast<uint8_t>(down ? holders | source : holders & ~source);
    if ((holders != 0) != wasDown) sessionKeyEvent(core.session, dik, down);
}

namespace {

constexpr char VZ_ROM_FILE[] = "vzrom.v20";
constexpr char VZ_FONT_FILE[] = "vz200.fnt";

void takeSpeaker(void* context, const int16_t* samples, int32_t count) {
    auto& core = *static_cast<CoreRecord*>(static_cast<Session*>(context)->frontEnd);
    // Each mono sample is written twice, so a, b become a, a, b, b. The batch call counts frames,
    // a left and right pair each, hence count and not the buffer's length. The buffer stays in the
    // record so that its memory is used again.
    core.stereo.resize(2 * static_cast<std::size_t>(count));
    for (int32_t i = 0; i < count; ++i)
        core.stereo[2 * i] = core.stereo[2 * i + 1] = samples[i];
    if (frontEnd.audioSampleBatch != nullptr)
        frontEnd.audioSampleBatch(core.stereo.data(), static_cast<std::size_t>(count));
}

// What the content asked for, on a freshly started session: the program's boot schedule or the
// state; the tape in the deck again from its beginning, waiting for its cue.
bool startContent(CoreRecord& core, std::string& error) {
    Session& s = core.session;
    // A state that fails to restore ends the start here, before a program is scheduled or a tape
    // inserted.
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

// The sentence with its first letter a capital, as a message begins.
std::string capitalised(std::string text) {
    if (!text.empty() && text[0] >= 'a' && text[0] <= 'z') text[0] = static_cast<char>(text[0] - 'a' + 'A');
    return text;
}

std::string noticeText(const SessionNotice& notice) {
    const std::string sentence = noticeSentence(notice);
    switch (notice.kind) {
    case NoticeKind::PROGRAM_FILE_ODD: return sentence;
    case NoticeKind::VZ_ROM_CALLED:
        return capitalised(sentence) + "; put vzrom.v20 into the system directory";
    case NoticeKind::EXTENDED_GRAPHICS_WANTED:
        return capitalised(sentence) + "; turn on the core option Extended graphics and reset";
    case NoticeKind::STATE_IMAGE_DIFFERS: return notice.name + ": " + sentence;
    case NoticeKind::STATE_HARDWARE_DIFFERS:
        return notice.name + ": " + sentence + "; the state's are in force (" +
               memorySizeInfo(notice.hardware.memory).name + " memory)";
    case NoticeKind::PROGRAM_LOADED:
    case NoticeKind::TAPE_STARTED: return {}; // for an input recording, which the core keeps none of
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
        const std::string text = noticeText(notice);
        if (text.empty()) continue;
        showMessage(text, notice.kind == NoticeKind::PROGRAM_FILE_ODD ? retro::LogLevel::WARN
                                                                      : retro::LogLevel::INFO);
    }
}

// The VZ ROM and character set from the system directory when they are there, Pelmo's open ones
// otherwise; a message says which.
void takeSystemImages(CoreRecord& core) {
    // Cleared first, so that a file gone since the last call does not leave its old image behind.
    core.images = SessionImages{};
    std::string romError = "no system directory", fontError = romError;
    std::vector<uint8_t> bytes;
    if (!core.systemDirectory.empty()) {
        if (readWholeFile(core.systemDirectory + "/" + VZ_ROM_FILE, bytes, romError)) {
            core.images.rom = std::move(bytes);
            core.images.romName = VZ_ROM_FILE;
        }
        // Tried whether or not the ROM was found, so either image can come from the directory
        // without the other.
        if (readWholeFile(core.systemDirectory + "/" + VZ_FONT_FILE, bytes, fontError)) {
            core.images.font = std::move(bytes);
            core.images.fontName = VZ_FONT_FILE;
        }
    }
    std::string text = core.images.rom ? "The VZ ROM (vzrom.v20) from the system directory"
                                       : "Pelmo's open ROM (vzrom.v20: " + romError + ")";
    text += core.images.font ? ", the VZ character set (vz200.fnt)"
                             : ", Pelmo's open character set (vz200.fnt: " + fontError + ")";
    showMessage(text);
}

// A fresh session of the images and the machine options, and the content started in it.
bool startCoreSession(CoreRecord& core, std::string& error) {
    ejectSessionTape(core.session);
    createHeadlessKeyboard(core.session.keys);
    const HardwareChoice hardware = chosenHardware(core.settings.machine);
    startSession(core.session, core.images, hardware.machine);
    core.session.speakerRuleChosen = chosenSpeakerRule(hardware);
    // takeSpeaker casts this pointer back to a CoreRecord, so it has to be set before the machine
    // delivers samples.
    core.session.frontEnd = &core;
    core.session.machine.host.speakerSamples = takeSpeaker;
    // A bit left from the last run would make holdKey take the next press for a key already down
    // and keep it from the new session.
    std::memset(core.keyHolders, 0, sizeof core.keyHolders);
    core.romCallTold = false;
    announceMemoryMaps(frontEnd.environment, core.session.machine);
    return startContent(core, error);
}
