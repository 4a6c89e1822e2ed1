// What the front end hands over as content, by its name: a program, a state, a recording or a list
// of recordings; anything else is refused with the reason.
#pragma once

#include "libretro/core_record.h"
#include "libretro/libretro_api.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

enum class ContentKind : uint8_t { PROGRAM, STATE, RECORDING, LIST, UNKNOWN };

// By the name's extension, in any case: .vz or .bas (a program's text, which the session
// tokenises), .vzs, .wav/.flac/.ogg, .m3u.
ContentKind contentKind(const std::string& path);

// The last part of a path, for messages and a tape's name.
std::string fileName(const std::string& path);

// The entries of an .m3u list: one path a line, relative to the list's folder, blank lines and
// lines starting with '#' left out.
std::vector<std::string> listEntries(std::span<const uint8_t> text, const std::string& listPath);

// A whole regular file; false with the reason.
bool readWholeFile(const std::string& path, std::vector<uint8_t>& bytes, std::string& error);

// The content by its kind into the record: the program to load once the machine has booted or the
// state to restore, the recordings for the deck. False with the reason, naming the content, when
// it is none of them or does not load.
bool takeContent(CoreRecord& core, const retro::GameInfo& game, std::string& error);
