/*
 * Reads a program file again in full after it has loaded and shows a notice for each oddity in its
 * bytes, then one more if it is BASIC that the present ROM cannot serve.
 */
#include "host/program_notes.h"

#include "host/frame_loop.h"
#include "host/notices.h"
#include "machine/basic_note.h"
#include "tape/vz_file.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

void reportLoadedProgram(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> file{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    for (const std::string& warning : tape::vzFileWarnings(file.data(), file.size()))
        showNotice(path + ": " + warning);
    // The answer depends on the machine as well as on the file's bytes.
    if (basicNeedsVzRom(hostMachine, file.data(), file.size())) {
        showNotice(path + ": a BASIC program needs the VZ ROM; supply vzrom.v20 (see README)");
        showBasicNote(hostMachine);
    }
}
