// Reading and writing a whole small file that the user named: a state, an input recording, a
// joystick script, the settings.
#pragma once

#include <cstddef>
#include <string>

// Reads the file at path into bytes, at most limit + 1 bytes, so that the caller can tell a file
// that is too large. Anything but a regular file (a FIFO would block the open until a writer
// comes, a folder has no bytes) is refused unopened. False with error naming the file and the
// reason.
bool readRegularFile(const std::string& path, std::size_t limit, std::string& bytes, std::string& error);

// Writes bytes as the whole file at path: into a temporary beside it, renamed over it, so that a
// failed write leaves the file before whole. The temporary's name keeps within the 255 bytes of a
// file name whatever the file's own. False with error naming the file and the reason.
bool writeWholeFile(const std::string& path, const void* bytes, std::size_t size, std::string& error);
