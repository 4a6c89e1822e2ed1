/*
 * Tells content's kind by its extension and puts it into the core's record. takeContent takes the
 * bytes from the front end or from disk and tries them at once: a program on a copied session, a
 * state on a scratch machine state, a recording by turning it into levels. Programs and states are
 * then kept as raw bytes, while recordings join the deck's images and go on to the choice of the
 * current tape. Reasons for a refusal travel back in the error string, to which the content's name
 * is added.
 */
#include "libretro/content.h"

#include "libretro/recording_levels.h"
#include "machine/machine_state.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string_view>

namespace {

struct ExtensionKind {
    std::string_view extension;
    ContentKind kind;
};

constexpr ExtensionKind CONTENT_EXTENSIONS[] = {
    {".vz", ContentKind::PROGRAM},    {".bas", ContentKind::PROGRAM},    {".vzs", ContentKind::STATE},
    {".wav", ContentKind::RECORDING}, {".flac", ContentKind::RECORDING}, {".ogg", ContentKind::RECORDING},
    {".m3u", ContentKind::LIST},
};

std::string lowerCase(std::string text) {
    // The lambda takes unsigned char because tolower is undefined for negative values other than
    // EOF, and a byte above 0x7F can be negative as a plain char.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

} // namespace

ContentKind contentKind(const std::string& path) {
    // The extension is what follows the last dot, with the dot: "game.v2.VZ" gives ".vz". A name
    // without one gives an empty text, which matches no entry and so ends as UNKNOWN.
    const std::string extension = lowerCase(std::filesystem::path(path).extension().string());
    for (const ExtensionKind& entry : CONTENT_EXTENSIONS) {
        if (entry.extension == extension) return entry.kind;
    }
    return ContentKind::UNKNOWN;
}

std::string fileName(const std::string& path) {
    return std::filesystem::path(path).filename().string();
}

std::vector<std::string> listEntries(std::span<const uint8_t> text, const std::string& listPath) {
    const std::filesystem::path folder = std::filesystem::path(listPath).parent_path();
    std::vector<std::string> entries;
    std::string line;
    // Ends one line. Stripping '\r' lets lists with CRLF line ends work, and '#' is looked for at
    // the first character that is not blank, so an indented comment is left out too.
    auto take = [&] {
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
            line.pop_back();
        const std::size_t start = line.find_first_not_of(" \t");
        if (start != std::string::npos && line[start] != '#') {
            const std::filesystem::path entry = line.substr(start);
            // An absolute entry stays as it is; "side2.wav" in the list "/tapes/game.m3u" becomes
            // "/tapes/side2.wav".
            entries.push_back((entry.is_absolute() ? entry : folder / entry).string());
        }
        line.clear();
    };
    for (uint8_t byte : text) {
        if (byte == '\n')
            take();
        else
            line += static_cast<char>(byte);
    }
    // The last line may lack a newline. When it has one, line is empty here and nothing is added.
    take();
    return entries;
}

bool readWholeFile(const std::string& path, std::vector<uint8_t>& bytes, std::string& error) {
    std::error_code status;
    if (!std::filesystem::is_regular_file(path, status)) {
        error = status                          ? status.message()
                : std::filesystem::exists(path) ? "not a regular file"
                                                : "no such file";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // A file that did not open leaves the stream failed without end of file, and that is caught
    // here. An empty file passes and gives no bytes.
    if (!in.good() && !in.eof()) {
        error = std::strerror(errno);
        return false;
    }
    return true;
}

// The content by its kind into the record: what to load or restore, the recordings for the deck.
// False with the reason when it is none of them.
bool takeContent(CoreRecord& core, const retro::GameInfo& game, std::string& error) {
    // The kind comes from the path alone, so content handed over as data without a path is refused
    // as UNKNOWN.
    const std::string path = game.path != nullptr ? game.path : "";
    std::vector<uint8_t> bytes;
    if (game.data != nullptr)
        bytes.assign(static_cast<const uint8_t*>(game.data),
                     static_cast<const uint8_t*>(game.data) + game.size);
    core.content.name = fileName(path);
    // Data from the front end wins; the disk is read only when there is none.
    if (game.data == nullptr && !readWholeFile(path, bytes, error)) {
        error = core.content.name + ": " + error;
        return false;
    }
    switch (contentKind(path)) {
    case ContentKind::PROGRAM: {
        // Tried on a copy of the session as it will be when the program loads (a program's text
        // tokenised as its BASIC program file), so that what the loader refuses is refused now,
        // not once the machine has booted.
        auto trial = std::make_unique<Session>(core.session);
        if (!loadSessionProgram(*trial, bytes, core.content.name, error)) return false; // names the file
        // Moved only after the trial has passed, so a refused program does not replace the one in
        // the record. Programs and states return from inside the switch and leave the deck's index
        // and ejected flag alone.
        core.content.program = std::move(bytes);
        return true;
    }
    case ContentKind::STATE: {
        // Read only to find out whether it is valid: the decoded state is dropped on return and
        // the bytes are kept.
        auto state = std::make_unique<MachineState>();
        if (!readStateBytes(bytes, *state, error)) {
            error = core.content.name + ": " + error;
            return false;
        }
        core.content.state = std::move(bytes);
        return true;
    }
    case ContentKind::RECORDING: {
        TapeImage image{path, core.content.name, {}};
        if (!recordingLevels(bytes, image.recording, error)) {
            error = core.content.name + " " + error;
            return false;
        }
        core.tapes.images.push_back(std::move(image));
        break;
    }
    case ContentKind::LIST: {
        // One bad entry refuses the whole list. Lists do not nest: an .m3u inside a list has the
        // kind LIST, not RECORDING, and is refused.
        for (const std::string& entry : listEntries(bytes, path)) {
            TapeImage image{entry, fileName(entry), {}};
            std::vector<uint8_t> recording;
            if (contentKind(entry) != ContentKind::RECORDING) {
                error = core.content.name + " lists " + image.label +
                        ", which is not a recording (.wav, .flac, .ogg)";
                return false;
            }
            if (!readWholeFile(entry, recording, error) ||
                !recordingLevels(recording, image.recording, error)) {
                error = core.content.name + " lists " + image.label + ", which " + error;
                return false;
            }
            core.tapes.images.push_back(std::move(image));
        }
        if (core.tapes.images.empty()) {
            error = core.content.name + " lists no recording";
            return false;
        }
        break;
    }
    case ContentKind::UNKNOWN:
        error = core.content.name +
                " is not a VZ program (.vz, .bas), a state (.vzs) or a recording (.wav, .flac, .ogg, .m3u)";
        return false;
    }
    // The recordings go into the deck: the one the front end last had in it, else the first.
    CoreTapes& tapes = core.tapes;
    // The remembered tape counts only if its path is still found at its index; otherwise the first
    // one is used. The size test must come first: index 2 with two images would read past the end.
    tapes.index = 0;
    if (tapes.initialIndex < tapes.images.size() &&
        tapes.images[tapes.initialIndex].path == tapes.initialPath)
        tapes.index = tapes.initialIndex;
    tapes.ejected = false;
    return true;
}
