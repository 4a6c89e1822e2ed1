// Every option of pelmo's command line, once: its value, range, default and help. The parser
// (host_options.cpp) finds options here and checks their counts by it, --help is laid out from
// it, and a test checks that the manual page, the manual and the completion name every one.
// Header-only and free of Qt, so that the test reads it without the program.
#pragma once

#include "format/tape_rates.h"
#include "session/boot_timing.h"

#include <cstdint>
#include <string_view>

// The upper limit of --scale, inclusive. The help of --scale spells out "1 to 8" by hand, and no
// check below compares the two.
constexpr int MAX_SCALE = 8;
// Initializes rewindSeconds in HostOptions. The table repeats the number as text, once as the
// default, which the last static_assert compares with this constant, and once in the help, which
// nothing compares.
constexpr int DEFAULT_REWIND_SECONDS = 30;
// The upper limit of --rewind-seconds, inclusive; its help repeats the 600 by hand.
constexpr int MAX_REWIND_SECONDS = 600;
// The most frames a run can be asked for; far beyond any run (some 600 years at 50 a second).
constexpr int64_t MAX_FRAMES = INT64_C(1000000000000);
// The most frames --load-after and --type-delay wait.
constexpr int64_t MAX_WAIT_FRAMES = 1000000000;

// Decides how the parser treats what follows the name: None refuses an attached value, while each
// other kind requires one, either after '=' or as the next argument. Beyond that, only Count is
// checked by its kind, and only for options of the host; the other checks go by the option's name
// or are left to its owner.
enum class OptionValue : uint8_t {
    // The default of HostOptionSpec::value, so an entry that names no kind is a switch.
    None,  // a switch
    // Written in plain decimal digits; both limits belong to the range.
    Count, // a whole number from low to high
    // The parser in host_options.cpp does not compare the value with the list: applyOption tests
    // the words of --pacing itself, so a new word has to be added there as well as in the table.
    Word,  // one of the words
    // For the host's own options applyOption refuses the empty name, and fileOption must know
    // where the name is stored.
    File,  // a file name, not empty
    // May be empty as far as the parser is concerned: --type with an empty text is accepted and
    // then counts as no text to type.
    Text,  // anything else, checked by the option's owner
};

// Who takes the option's value: the host's own parser, the hardware choice (hardware_choice.h)
// or the debugger's options (debug_options.h).
enum class OptionOwner : uint8_t { Host, Hardware, Debug };

// Members must keep this order, because designated initializers have to follow the order of
// declaration; moving one breaks the entries below that name it. The texts are views of string
// literals, which live as long as the program, so entries can be constants and pointers to them
// can be handed out freely.
struct HostOptionSpec {
    // The long name with its dashes. Code in host_options.cpp compares against it literally, in
    // applyOption, fileOption, CONFLICTS and the isGiven calls, so renaming an option here alone
    // would cut it off from its effect.
    std::string_view name;
    // Accepted on the command line just like the long name, but the parser notes and applies the
    // option under the long one.
    std::string_view shortName; // the same option in one letter ("-h"); empty: none
    // Must be set for an option that takes a value; left out, the parser would refuse
    // "--name=value" and would read a separate value as the program file.
    OptionValue value = OptionValue::None;
    // Only shown, never parsed. usageOf puts it after the name, and its length counts towards the
    // column where the help starts.
    std::string_view valueName;    // as --help shows the value
    // 64 bits wide because MAX_FRAMES does not fit in 32. Both ends are allowed. An entry that is
    // a Count but leaves these out would accept nothing but 0.
    int64_t low = 0, high = 0;     // Count: the range
    // Does not set anything in host_options.cpp: an option that is not given keeps the initial
    // value of its HostOptions member. A default therefore stands in two places, and the
    // assertions at the end compare three of the numeric ones.
    std::string_view defaultValue; // as it is written on the command line; empty: none
    // May list less than the owner takes: by their help, the joystick options also accept pad:N,
    // which cannot be written out as a fixed word.
    std::string_view words;        // Word: every value, separated by spaces
    // usageOf indents each line but does not wrap, so long text has to be broken by hand. The last
    // line needs no '\n', since usageOf ends every line itself.
    std::string_view help;         // the lines of --help, separated by '\n'
    // Selects the function that applyOption hands the value to. For Hardware and Debug it passes
    // the text on before its own count check, so a range given in such an entry would not be
    // enforced there.
    OptionOwner owner = OptionOwner::Host;
    // When false, a second use ends the parse with "is given twice", even if both values are the
    // same.
    bool repeats = false; // may be given many times
};

// In the order --help lists them. Each entry names only what it has; GCC would warn about every
// member left to its default.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
inline constexpr HostOptionSpec HOST_OPTIONS[] = {
    {.name = "--load-after",
     .value = OptionValue::Count,
     .valueName = "N",
     .low = 0,
     .high = MAX_WAIT_FRAMES,
     .defaultValue = "150",
     .help = "boot for N frames before loading FILE.vz and typing (default 150,\n"
             "or 0 when the run starts from a state)"},
    {.name = "--type-delay",
     .value = OptionValue::Count,
     .valueName = "N",
     .low = 0,
     .high = MAX_WAIT_FRAMES,
     .defaultValue = "0",
     .help = "start typing N frames after the load (default 0), for a program that\n"
             "clears its keyboard buffer when it starts"},
    {.name = "--rom",
     .value = OptionValue::File,
     .valueName = "FILE",
     .defaultValue = "vzrom.v20",
     .help = "system ROM image to use instead of vzrom.v20"},
    {.name = "--font",
     .value = OptionValue::File,
     .valueName = "FILE",
     .defaultValue = "vz200.fnt",
     .help = "character generator to use instead of vz200.fnt"},
    {.name = "--scale",
     .value = OptionValue::Count,
     .valueName = "N",
     .low = 1,
     .high = MAX_SCALE,
     .help = "whole-number window scale from 1 to 8 (default: from the screen size)"},
    {.name = "--headless",
     .help = "no window and no display server; frames run as fast as possible;\n"
             "needs --frames"},
    {.name = "--frames",
     .value = OptionValue::Count,
     .valueName = "N",
     .low = 1,
     .high = MAX_FRAMES,
     .help = "end after N frames (50 frames are one emulated second)"},
    {.name = "--type",
     .value = OptionValue::Text,
     .valueName = "TEXT",
     .help = "type TEXT on the emulated keyboard after booting; \\n is RETURN,\n"
             "\\\\ is a backslash"},
    {.name = "--screenshot",
     .value = OptionValue::File,
     .valueName = "FILE",
     .help = "write the last 320 x 240 frame to FILE as PNG at the end"},
    {.name = "--screen-text",
     .value = OptionValue::File,
     .valueName = "FILE",
     .help = "write the screen at the end to FILE as UTF-8 text: 16 lines of 32\n"
             "characters, inverse letters in lower case, block graphics as\n"
             "quadrant blocks; in graphics mode 32 lines of 64 blocks"},
    {.name = "--sound", .help = "play the speaker through the default audio output (window only)"},
    {.name = "--sound-out",
     .value = OptionValue::File,
     .valueName = "FILE",
     .help = "write the speaker to FILE as 16-bit mono 44100 Hz WAV"},
    {.name = "--tape",
     .value = OptionValue::File,
     .valueName = "FILE",
     .help = "play the recording FILE into the cassette input, from when the\n"
             "--type text has been typed, or from --load-after without it;\n"
             "WAV, FLAC, AIFF and the like, or raw 8-bit unsigned .pcm; F9 in the\n"
             "window starts it again from the beginning; read in blocks, twice\n"
             "(first for its levels), so it must be a regular file, not a FIFO"},
    {.name = "--tape-rate",
     .value = OptionValue::Count,
     .valueName = "N",
     .low = MIN_TAPE_RATE,
     .high = MAX_TAPE_RATE,
     .defaultValue = "22050",
     .help = "sample rate of a raw .pcm tape, " PELMO_TAPE_RATES_TEXT},
    {.name = "--record",
     .value = OptionValue::File,
     .valueName = "FILE",
     .help = "write the cassette output to FILE as 8-bit mono 22050 Hz WAV"},
    {.name = "--printer",
     .value = OptionValue::File,
     .valueName = "FILE",
     .help = "attach a printer that writes what the machine prints (port 0x0E)\n"
             "to FILE as text, as it comes"},
    {.name = "--state-in",
     .value = OptionValue::File,
     .valueName = "FILE",
     .help = "start from the state saved in FILE (.vzs) instead of power-on;\n"
             "--frames counts the frames of this run"},
    {.name = "--state-out",
     .value = OptionValue::File,
     .valueName = "FILE",
     .help = "write the machine's state to FILE (.vzs) at the end of the run"},
    {.name = "--record-input",
     .value = OptionValue::File,
     .valueName = "FILE",
     .help = "write the run's input to FILE as it comes: key and joystick changes,\n"
             "loads and the tape's starts, frame by frame"},
    {.name = "--rewind-seconds",
     .value = OptionValue::Count,
     .valueName = "N",
     .low = 0,
     .high = MAX_REWIND_SECONDS,
     .defaultValue = "30",
     .help = "how far back F6 rewinds in the window, 0 to 600 (default 30; 0: no\n"
             "rewind)"},
    {.name = "--replay",
     .value = OptionValue::File,
     .valueName = "FILE",
     .help = "take the input of a --record-input recording instead of the keyboard,\n"
             "the joysticks, FILE.vz, --type and the tape's schedule: the recorded\n"
             "run again, from its state and, without --frames, for its length"},
    {.name = "--no-settings", .help = "neither read nor write the settings file (window only)"},
    {.name = "--pacing",
     .value = OptionValue::Word,
     .valueName = "MODE",
     .defaultValue = "rest",
     .words = "rest spin",
     .help = "how the window waits for each frame's slot: rest (default) sleeps\n"
             "until just before it, spin busy-waits the whole time"},

    {.name = "--machine",
     .value = OptionValue::Word,
     .valueName = "NAME",
     .words = "vz200 vz300 vz300-shrg",
     .help = "a real machine's hardware at once: vz200 or vz300 (field sync, its\n"
             "memory, joystick 1 on the keypad, the unequal speaker rule), or\n"
             "vz300-shrg (vz300 with its 16 KB module and extended graphics);\n"
             "options given beside it win",
     .owner = OptionOwner::Hardware},
    {.name = "--extended-graphics",
     .help = "the graphics modification on port 0x20: four video banks at 0x7000\n"
             "and all eight modes of the video chip, up to 256 x 192",
     .owner = OptionOwner::Hardware},
    {.name = "--field-sync",
     .help = "bit 7 of keyboard reads follows the video chip's field sync",
     .owner = OptionOwner::Hardware},
    {.name = "--memory",
     .value = OptionValue::Word,
     .valueName = "SIZE",
     .defaultValue = "full",
     .words = "vz200 vz200+16k vz300 vz300+16k full",
     .help = "the RAM fitted: vz200 (to 0x8FFF), vz300 (to 0xB7FF), vz200+16k,\n"
             "vz300+16k, or full (to 0xFFFF, the default)",
     .owner = OptionOwner::Hardware},
    {.name = "--speaker-rule",
     .value = OptionValue::Word,
     .valueName = "RULE",
     .defaultValue = "unequal",
     .words = "unequal difference",
     .help = "unequal (the default: the bit 5 side drives half as hard, so\n"
             "programs that swing both bits sound too) or difference (bit 0 less\n"
             "bit 5: both bits alike are silence)",
     .owner = OptionOwner::Hardware},
    {.name = "--joystick1",
     .value = OptionValue::Word,
     .valueName = "SOURCE",
     .words = "keys pad",
     .help = "joystick 1 on keys (keypad 8 4 6 2, fire on keypad 0, arm on\n"
             "keypad 5), pad (the first game controller) or pad:N (the Nth)",
     .owner = OptionOwner::Hardware},
    {.name = "--joystick2",
     .value = OptionValue::Word,
     .valueName = "SOURCE",
     .words = "keys pad",
     .help = "joystick 2, the same",
     .owner = OptionOwner::Hardware},
    {.name = "--joy-script",
     .value = OptionValue::File,
     .valueName = "FILE",
     .help = "joystick inputs by frame, lines 'FIRST LAST JOYSTICK INPUTS'\n"
             "(man pelmo)",
     .owner = OptionOwner::Hardware},

    {.name = "--break",
     .value = OptionValue::Text,
     .valueName = "ADDR",
     .help = "stop when execution reaches ADDR (hexadecimal or a label);\n"
             "every --break option repeats and may end in ' if CONDITION'",
     .owner = OptionOwner::Debug,
     .repeats = true},
    {.name = "--break-write",
     .value = OptionValue::Text,
     .valueName = "A[-B][=V]",
     .help = "stop on a write to A..B (only of the byte V)",
     .owner = OptionOwner::Debug,
     .repeats = true},
    {.name = "--break-read",
     .value = OptionValue::Text,
     .valueName = "A[-B][=V]",
     .help = "stop on a read of A..B",
     .owner = OptionOwner::Debug,
     .repeats = true},
    {.name = "--break-in",
     .value = OptionValue::Text,
     .valueName = "PORT",
     .help = "stop on an input from PORT",
     .owner = OptionOwner::Debug,
     .repeats = true},
    {.name = "--break-out",
     .value = OptionValue::Text,
     .valueName = "PORT",
     .help = "stop on an output to PORT",
     .owner = OptionOwner::Debug,
     .repeats = true},
    {.name = "--on-break",
     .value = OptionValue::Word,
     .valueName = "WHAT",
     .defaultValue = "exit",
     .words = "exit dump continue",
     .help = "exit (default: stop; headless, exit status 6), dump (registers and\n"
             "memory to stderr, go on) or continue (the break line only, go on)",
     .owner = OptionOwner::Debug},
    {.name = "--trace",
     .value = OptionValue::File,
     .valueName = "FILE",
     .help = "write every executed instruction to FILE, one line each",
     .owner = OptionOwner::Debug},
    {.name = "--trace-frames",
     .value = OptionValue::Text,
     .valueName = "A-B",
     .help = "only the instructions of frames A to B (counted from 0)",
     .owner = OptionOwner::Debug},
    {.name = "--trace-count",
     .value = OptionValue::Text,
     .valueName = "N",
     .help = "at most N lines",
     .owner = OptionOwner::Debug},
    {.name = "--symbols",
     .value = OptionValue::File,
     .valueName = "FILE",
     .help = "the program's labels (else FILE.sym beside FILE.vz, when debugging)",
     .owner = OptionOwner::Debug},

    {.name = "--help", .shortName = "-h", .help = "show this help and exit"},
    {.name = "--version", .help = "show the version and exit"},
};
#pragma GCC diagnostic pop

// The option named `name`, by its long or its short name; null: none.
constexpr const HostOptionSpec* findHostOption(std::string_view name) {
    // Names must match in full: "--head" does not find --headless. The parser cuts off "=value"
    // before it asks. Being constexpr, the search also serves the compile-time checks below.
    for (const HostOptionSpec& option : HOST_OPTIONS) {
        // Without the test for an empty short name, an empty name would match the first entry that
        // has none. The result points into the table, so it stays valid and is never freed.
        if (option.name == name || (!option.shortName.empty() && option.shortName == name)) return &option;
    }
    // The parser turns this into its "unknown option" message; callers must test for null before
    // using the result.
    return nullptr;
}

// A count option's default as a number, for the checks below.
constexpr int64_t defaultCountOf(std::string_view name) {
    // Adds one digit at a time: "150" goes through 1 and 15 to 150. An option without a default
    // gives 0. The text must consist of digits, as nothing here checks it.
    int64_t value = 0;
    // The result of the search is used without a test for null. In a static_assert that is enough,
    // because a misspelled name is then no constant expression and the build stops.
    for (char digit : findHostOption(name)->defaultValue)
        value = value * 10 + (digit - '0');
    return value;
}

// HostOptions starts from the constant while the table holds the same number as text, so changing
// only one of them fails to compile. The "default 150" inside the help text is not covered and has
// to be changed by hand.
static_assert(defaultCountOf("--load-after") == DEFAULT_LOAD_AFTER_FRAMES);
// Ties the text "22050" to the rate that tapeRate has in HostOptions when --tape-rate is not
// given.
static_assert(defaultCountOf("--tape-rate") == DEFAULT_TAPE_RATE);
// A count option with a new default constant needs a line like these. --type-delay has none: its 0
// is written out in the table and again in HostOptions.
static_assert(defaultCountOf("--rewind-seconds") == DEFAULT_REWIND_SECONDS);
