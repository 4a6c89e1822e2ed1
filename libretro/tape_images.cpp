/*
 * Answers the front end's disk control calls from the tape list in coreRecord, and puts the chosen
 * tape into the session's deck. A change of tape takes three calls in order: open the deck, set
 * the index, close the deck, and only the closing inserts the tape. Each callback checks
 * coreRecord first and gives a harmless answer while there is none.
 */
#include "libretro/tape_images.h"

#include "libretro/content.h"
#include "libretro/front_end.h"

#include <cstring>

namespace {

// Dereferences coreRecord unchecked, so callers test it for null first.
CoreTapes& tapes() {
    return coreRecord->tapes;
}

bool setEjectState(bool ejected) {
    if (coreRecord == nullptr) return false;
    CoreTapes& t = tapes();
    // Closing a deck that is already closed succeeds without inserting the tape again, which would
    // eject and restart it.
    if (ejected == t.ejected) return true;
    // Stored before the insertion, since insertChosenTape reads this flag and would leave the deck
    // empty if it still said open.
    t.ejected = ejected;
    if (ejected)
        ejectSessionTape(coreRecord->session);
    else
        insertChosenTape(*coreRecord);
    return true;
}

bool getEjectState() {
    return coreRecord == nullptr || tapes().ejected;
}

unsigned getImageIndex() {
    return coreRecord == nullptr ? 0 : tapes().index;
}

// As with a disk drive, another image is chosen while the deck is open; an index past the last
// image chooses none.
bool setImageIndex(unsigned index) {
    if (coreRecord == nullptr || !tapes().ejected) return false;
    tapes().index = index;
    return true;
}

unsigned getImageCount() {
    return coreRecord == nullptr ? 0 : static_cast<unsigned>(tapes().images.size());
}

// The tape in the deck is changed only with the deck open, as the interface has it.
bool replaceImageIndex(unsigned index, const retro::GameInfo* info) {
    if (coreRecord == nullptr || index >= tapes().images.size()) return false;
    if (index == tapes().index && !tapes().ejected) return false;
    std::vector<TapeImage>& images = tapes().images;
    if (info == nullptr) {
        images.erase(images.begin() + index);
        // Keeps the choice on the same tape when an earlier one goes: with 2 chosen of three,
        // removing 0 makes it 1. Removing the chosen last tape falls back to the one before;
        // removing a chosen middle one leaves the index, now naming the tape that followed. An
        // emptied list ends at 0, which chooses none.
        if (tapes().index > index || tapes().index >= images.size())
            tapes().index = tapes().index > 0 ? tapes().index - 1 : 0;
        return true;
    }
    const std::string path = info->path != nullptr ? info->path : "";
    std::vector<uint8_t> bytes;
    std::string error;
    if (info->data != nullptr)
        bytes.assign(static_cast<const uint8_t*>(info->data),
                     static_cast<const uint8_t*>(info->data) + info->size);
    else if (!readWholeFile(path, bytes, error)) {
        showMessage(fileName(path) + ": " + error, retro::LogLevel::ERROR);
        return false;
    }
    TapeImage image{path, fileName(path), {}};
    // A name of another kind stops the test before any decoding, so error is still empty and the
    // general message is shown. The slot is overwritten only after decoding succeeds, so a refused
    // file leaves the old tape in place.
    if (contentKind(path) != ContentKind::RECORDING || !recordingLevels(bytes, image.recording, error)) {
        showMessage(image.label + " " + (error.empty() ? "is not a recording (.wav, .flac, .ogg)" : error),
                    retro::LogLevel::ERROR);
        return false;
    }
    images[index] = std::move(image);
    return true;
}

// A new, empty slot at the end, which replace_image_index fills.
bool addImageIndex() {
    if (coreRecord == nullptr) return false;
    tapes().images.push_back({});
    return true;
}

// Only remembers the wish; the chosen index and the deck stay as they are.
bool setInitialImage(unsigned index, const char* path) {
    if (coreRecord == nullptr) return false;
    tapes().initialIndex = index;
    tapes().initialPath = path != nullptr ? path : "";
    return true;
}

// Cuts text to fit with its terminator: 10 characters into a length of 8 give 7 and the zero.
// Empty text, as in a slot just added, is a failure.
bool copyText(const std::string& text, char* into, std::size_t length) {
    if (text.empty() || into == nullptr || length == 0) return false;
    const std::size_t count = std::min(text.size(), length - 1);
    std::memcpy(into, text.data(), count);
    into[count] = '\0';
    return true;
}

bool getImagePath(unsigned index, char* path, std::size_t length) {
    if (coreRecord == nullptr || index >= tapes().images.size()) return false;
    return copyText(tapes().images[index].path, path, length);
}

bool getImageLabel(unsigned index, char* label, std::size_t length) {
    if (coreRecord == nullptr || index >= tapes().images.size()) return false;
    return copyText(tapes().images[index].label, label, length);
}

} // namespace

void announceTapeControl(retro::EnvironmentFunction environment, bool withPaths) {
    unsigned version = 0;
    if (withPaths && environment(retro::ENV_GET_DISK_CONTROL_INTERFACE_VERSION, &version) && version >= 1) {
        retro::DiskControlExtCallback control{
            setEjectState,     getEjectState, getImageIndex,   setImageIndex, getImageCount,
            replaceImageIndex, addImageIndex, setInitialImage, getImagePath,  getImageLabel};
        // When the extended form is refused, control falls through to the plain one.
        if (environment(retro::ENV_SET_DISK_CONTROL_EXT_INTERFACE, &control)) return;
    }
    retro::DiskControlCallback control{setEjectState, getEjectState,     getImageIndex, setImageIndex,
                                       getImageCount, replaceImageIndex, addImageIndex};
    environment(retro::ENV_SET_DISK_CONTROL_INTERFACE, &control);
}

void insertChosenTape(CoreRecord& core) {
    CoreTapes& t = core.tapes;
    ejectSessionTape(core.session);
    // The old tape is already out by now, so an open deck, an index past the end or an unfilled
    // slot leaves the deck empty.
    if (t.ejected || t.index >= t.images.size() || t.images[t.index].recording.levels.empty()) return;
    const TapeImage& image = t.images[t.index];
    insertTapeLevels(core.session, image.recording.levels, image.recording.sampleRate, image.label,
                     TapeCue::TYPING_OR_RETURN);
}
