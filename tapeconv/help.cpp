/*
 * Prints a fixed help text line by line through the console, after one blank line, and then places
 * the cursor near the right edge of the last line when the output is a terminal.
 */
#include "help.h"
#include "console.h"

namespace {

// Lines are broken by hand, even inside a word ("equa-" and "lizer"), so a change in one may mean
// rewrapping its neighbours. The option spellings must keep matching parseCommandLine, which looks
// only for " -inv" and " -c" and so accepts the longer words shown here.
constexpr const char* HELP_LINES[] = {
    "This tool can be used to transfer old programs of the LASER 310, which are on",
    "datasette (cassette tape), to a PC. The programs can be used as input for the",
    "emulator Pelmo or others. You have to play the tape on a cassette recorder and",
    "record with a sound card and a sampling software like Cool Edit and save it in",
    "PCM Raw Data (*.pcm) or WAV (*.wav) format. Make sure you use a high enough",
    "sampling rate (e.g. 16000 Hz) and 8-bit unsigned mono sample format. I highly",
    "recommend to record with only one channel used from the cassette recorder.",
    "Otherwise the recorded file might be unusable. The volume should be as high as",
    "possible, a little distortion doesn't hurt. It might be useful to use an equa-",
    "lizer to emphasize the middle sound range. The tool tries to synchronize to the",
    "sync signal of the LASER 310 and extracts the first file it finds.",
    "",
    "Usage: DATASIFT file.pcm [options]",
    "",
    "[options] can be left out or can be any of these:",
    " -inverse     Inverse phase of signal (try this if errors do occur)",
    " -content     Show contents of program as ASCII text while decoding",
    " -t:<trigamp> Threshold to eliminate tape background noise (e.g. 2...120)",
    " -b:<trigbit> Threshold to distinguish 0-bits and 1-bits (defeat automation)",
    " -s:<skipnum> Periods to skip when signal begins (skip noise or a WAV header)",
    " -r:<readnum> Read a specific number of bytes after name (for unknown formats)",
};

} // namespace

void showHelp(Console& console) {
    printLine(console, "");
    for (const char* line : HELP_LINES)
        printLine(console, line);
    // This also sets the tracked column to 78 on a terminal, so a later endLineIfNeeded prints a
    // line end there; elsewhere it does nothing.
    moveToColumn(console, 79);
}
