/*
 * Turns the command line into a HostOptions and refuses combinations that could not run.
 * parseHostOptions walks the arguments once: findOption tells whether a name is known and takes a
 * value, and applyOption stores it, passing hardware and debug options on to their own functions.
 * Only after the walk are values that depend on each other settled and the options checked against
 * one another, so those checks do not depend on the order given. The first error ends the parsing
 * with its text in message, and the options may then be partly filled.
 */
#include "host/host_options.h"

#include "machine/key_legend.h"
#include "machine/machine_state.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace {

// usageText puts the hardware and debug options' lines between this text and USAGE_END. Defaults
// and limits such as 150, 30, 600 and 8 are typed out here, so they have to be changed together
// with the constants in host_options.h; only the tape rates come from a macro, joined in as a
// neighbouring string literal.
const char USAGE_START[] =
    "Usage: pelmo [OPTION]... [FILE.vz]\n"
    "Emulates a VZ200/VZ300 home computer in a window.\n"
    "\n"
    "  FILE.vz            load this program file once the machine has booted, as File / Load\n"
    "                     would; a machine-code program is started at its load address;\n"
    "                     a FILE.vzs is a saved state, as with --state-in\n"
    "  --load-after N     boot for N frames before loading FILE.vz and typing (default 150,\n"
    "                     or 0 when the run starts from a state)\n"
    "  --type-delay N     start typing N frames after the load (default 0), for a program that\n"
    "                     clears its keyboard buffer when it starts\n"
    "  --rom FILE         system ROM image to use instead of vzrom.v20\n"
    "  --font FILE        character generator to use instead of vz200.fnt\n"
    "  --scale N          whole-number window scale from 1 to 8 (default: from the screen size)\n"
    "  --headless         no window and no display server; frames run as fast as possible;\n"
    "                     needs --frames\n"
    "  --frames N         end after N frames (50 frames are one emulated second)\n"
    "  --type TEXT        type TEXT on the emulated keyboard after booting; \\n is RETURN,\n"
    "                     \\\\ is a backslash\n"
    "  --screenshot FILE  write the last 320 x 240 frame to FILE as PNG at the end\n"
    "  --sound            play the speaker through the default audio output (window only)\n"
    "  --sound-out FILE   write the speaker to FILE as 16-bit mono 44100 Hz WAV\n"
    "  --tape FILE        play the recording FILE into the cassette input, from when the\n"
    "                     --type text has been typed, or from --load-after without it;\n"
    "                     WAV, FLAC, AIFF and the like, or raw 8-bit unsigned .pcm; F9 in the\n"
    "                     window starts it again from the beginning; read in blocks, twice\n"
    "                     (first for its levels), so it must be a regular file, not a FIFO\n"
    "  --tape-rate N      sample rate of a raw .pcm tape, " PELMO_TAPE_RATES_TEXT "\n"
    "  --record FILE      write the cassette output to FILE as 8-bit mono 22050 Hz WAV\n"
    "  --state-in FILE    start from the state saved in FILE (.vzs) instead of power-on;\n"
    "                     --frames counts the frames of this run\n"
    "  --state-out FILE   write the machine's state to FILE (.vzs) at the end of the run\n"
    "  --record-input FILE  write the run's input to FILE as it comes: key and joystick changes,\n"
    "                     loads and the tape's starts, frame by frame\n"
    "  --rewind-seconds N  how far back F6 rewinds in the window, 0 to 600 (default 30; 0: no\n"
    "                     rewind)\n"
    "  --replay FILE      take the input of a --record-input recording instead of the keyboard,\n"
    "                     the joysticks, FILE.vz, --type and the tape's schedule: the recorded\n"
    "                     run again, from its state and, without --frames, for its length\n"
    "  --no-settings      neither read nor write the settings file (window only)\n"
    "  --pacing MODE      how the window waits for each frame's slot: rest (default) sleeps\n"
    "                     until just before it, spin busy-waits the whole time\n";

// The codes repeat the EXIT_ constants of host_options.h and must be kept in step with them. The
// 255 is EXIT_START_FAILED, -1, as a shell sees it when only the low eight bits of the code are
// kept.
const char USAGE_END[] =
    "  --help             show this help and exit\n"
    "  --version          show the version and exit\n"
    "\n"
    "Exit codes: 0 --help, --version or a headless run that ended; 1 the window was closed or\n"
    "--frames ran out; 2 bad command line or --joy-script file; 3 FILE.vz, the --state-in state\n"
    "or the --replay recording could not be loaded; 4 the screenshot could not be written; 5 the\n"
    "--tape file could not be read, or the --sound-out, --record or --trace file could not be\n"
    "written; 6 a breakpoint ended a headless run; 7 the --state-out or --record-input file could\n"
    "not be written; 255 (-1) the window or the keyboard could not be set up.\n";

// Accepts plain decimal digits only: the loop turns away signs, spaces and the '-' that from_chars
// would take. A number too large for int64_t comes back as an error from from_chars. The value is
// written before the range is checked, so after a false it may hold an out-of-range number;
// callers pass a scratch variable and copy it only on success.
bool parseCount(std::string_view text, int64_t low, int64_t high, int64_t& value) {
    if (text.empty()) return false;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
    }
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() && value >= low && value <= high;
}

// Turns the escapes of --type into characters and checks that every character has a VZ key.
bool decodeTypedText(std::string_view text, std::string& decoded, std::string& message) {
    decoded.clear();
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\\') {
            // Checked before the index moves on, so that text[++i] below stays inside the text.
            // The four characters A\nB decode to three: A, RETURN and B.
            if (i + 1 == text.size()) {
                message = "--type: a lone '\\' at the end; write \\\\ for a backslash";
                return false;
            }
            char next = text[++i];
            if (next == 'n') {
                c = '\n';
            } else if (next == '\\') {
                c = '\\';
            } else {
                message = std::string("--type: unknown escape '\\") + next + "'; only \\n and \\\\ are known";
                return false;
            }
        }
        // The lookup comes after the escapes are decoded, so \n is checked as the RETURN character
        // and not as a backslash and an n. The stroke itself is not kept; only whether there is
        // one matters here.
        KeyStroke stroke{};
        if (!keyStrokeFor(c, stroke)) {
            // A control character or a piece of a UTF-8 character would garble the message.
            const auto byte = static_cast<unsigned char>(c);
            // The longer of the two forms, such as "the byte 0xC3", takes 13 characters and the
            // terminating zero, so 24 is enough. The byte was made unsigned first because a
            // negative char would print as 0xFFFFFFC3.
            char shown[24];
            if (byte >= 0x20 && byte < 0x7F) {
                std::snprintf(shown, sizeof shown, "'%c'", c);
            } else {
                std::snprintf(shown, sizeof shown, "the byte 0x%02X", byte);
            }
            message = std::string("--type: the VZ keyboard has no key for ") + shown;
            return false;
        }
        decoded += c;
    }
    return true;
}

// The parser only tells None from the rest, to know whether a value follows. Count does not by
// itself check for a number; applyOption does that with the range each option needs.
enum class ValueKind { None, Text, Count };

struct OptionInfo {
    std::string_view name;
    ValueKind kind;
};

// An option needs an entry here to be recognised and a branch in applyOption, or in fileOption for
// a file name, to have an effect. --help and --version have no branch: parseHostOptions notes them
// itself.
constexpr OptionInfo OPTIONS[] = {
    {"--help", ValueKind::None},
    {"--version", ValueKind::None},
    {"--headless", ValueKind::None},
    {"--rom", ValueKind::Text},
    {"--font", ValueKind::Text},
    {"--type", ValueKind::Text},
    {"--screenshot", ValueKind::Text},
    {"--scale", ValueKind::Count},
    {"--frames", ValueKind::Count},
    {"--load-after", ValueKind::Count},
    {"--sound", ValueKind::None},
    {"--sound-out", ValueKind::Text},
    {"--tape", ValueKind::Text},
    {"--tape-rate", ValueKind::Count},
    {"--record", ValueKind::Text},
    {"--type-delay", ValueKind::Count},
    {"--no-settings", ValueKind::None},
    {"--pacing", ValueKind::Text},
    {"--state-in", ValueKind::Text},
    {"--state-out", ValueKind::Text},
    {"--record-input", ValueKind::Text},
    {"--replay", ValueKind::Text},
    {"--rewind-seconds", ValueKind::Count},
};

// Options that cannot be given together: the second makes no sense in a run with the first.
struct OptionConflict {
    // The why text ends the error message, after "cannot go together: ", so it is written as a
    // clause without a full stop.
    std::string_view first, second, why;
};

// Both names must be spelt as in the option tables, as they are looked up among the names given.
// Debug options are not recorded there, so a row naming one would never match. When several rows
// apply, the first one supplies the message.
constexpr OptionConflict CONFLICTS[] = {
    {"--headless", "--scale", "a headless run has no window to scale"},
    {"--headless", "--rewind-seconds", "a headless run has no window to rewind in"},
    {"--headless", "--sound",
     "--sound plays in the window only; headless, --sound-out FILE.wav writes the sound"},
    {"--replay", "--type", "the recording holds the keys the run is given"},
    {"--replay", "--type-delay", "the recording holds the keys the run is given"},
    {"--replay", "--record-input", "a replay takes no input to record"},
    {"--headless", "--pacing", "a headless run is not paced; its frames run as fast as they go"},
};

// The option that names each file, and where its name goes.
std::string* fileOption(std::string_view name, HostOptions& options) {
    // A new file option needs a line here as well as its entry in OPTIONS. The caller writes
    // through the returned pointer, so it points into the options passed in.
    if (name == "--rom") return &options.romPath;
    if (name == "--font") return &options.fontPath;
    if (name == "--screenshot") return &options.screenshotPath;
    if (name == "--sound-out") return &options.soundOutPath;
    if (name == "--tape") return &options.tapePath;
    if (name == "--record") return &options.recordPath;
    if (name == "--state-in") return &options.stateInPath;
    if (name == "--state-out") return &options.stateOutPath;
    if (name == "--record-input") return &options.recordInputPath;
    if (name == "--replay") return &options.replayPath;
    return nullptr;
}

// Looks in this file's table first, then among the hardware options, then the debug options; null
// means the name is unknown. For the last two groups the entry tells only the kind, so callers go
// on using the name they looked up.
const OptionInfo* findOption(std::string_view name) {
    for (const OptionInfo& option : OPTIONS) {
        if (option.name == name) return &option;
    }
    // The hardware options' own table names only whether each takes a value.
    static constexpr OptionInfo TAKES_VALUE[] = {{"", ValueKind::None}, {"", ValueKind::Text}};
    // takesValue serves as the index: false picks the None entry and true the Text entry. The
    // table is static because a pointer into it outlives the call.
    if (const HardwareOptionName* option = findHardwareOption(name)) return &TAKES_VALUE[option->takesValue];
    // Each debug option is treated as taking a value.
    if (isDebugOption(name)) return &TAKES_VALUE[1];
    return nullptr;
}

// Stores one option whose name findOption has already accepted. It returns false with message set
// when the value is bad, and true for a name without a branch here, as with --help. Number
// branches parse into count first, so a refused number leaves the option's old value in place.
bool applyOption(std::string_view name, std::string_view value, HostOptions& options, std::string& message) {
    int64_t count = 0;
    if (isDebugOption(name)) return applyDebugOption(name, value, options.debug, message);
    if (name == "--headless") {
        options.headless = true;
    } else if (name == "--sound") {
        options.sound = true;
    } else if (name == "--no-settings") {
        options.noSettings = true;
    } else if (name == "--pacing") {
        if (value != "spin" && value != "rest") {
            message = "--pacing: '" + std::string(value) + "' is neither rest nor spin";
            return false;
        }
        options.pacingSpin = value == "spin";
    } else if (std::string* path = fileOption(name, options)) {
        // Reached by --rom= or an empty quoted argument. An empty path in the options means "none"
        // for most files, so it would silently drop the option.
        if (value.empty()) {
            message = std::string(name) + ": the file name is empty";
            return false;
        }
        *path = value;
        // The |= matters because this branch runs once for each file option: with a plain
        // assignment, a --font after --rom would clear romNamed again.
        options.romNamed |= name == "--rom";
        options.fontNamed |= name == "--font";
    } else if (name == "--tape-rate") {
        if (!parseCount(value, MIN_TAPE_RATE, MAX_TAPE_RATE, count)) {
            message = "--tape-rate: '" + std::string(value) + "' is not a whole number from " +
                      std::to_string(MIN_TAPE_RATE) + " to " + std::to_string(MAX_TAPE_RATE);
            return false;
        }
        options.tapeRate = static_cast<int>(count);
        options.tapeRateGiven = true;
    } else if (name == "--type") {
        // The decoded text is built directly in the options, so after a failure typedText holds
        // the characters up to the bad one.
        return decodeTypedText(value, options.typedText, message);
    } else if (name == "--scale") {
        // The upper limit comes from MAX_SCALE, but the 8 in the message is typed out and has to
        // follow it. The same goes for the 600 of --rewind-seconds below.
        if (!parseCount(value, 1, MAX_SCALE, count)) {
            message = "--scale: '" + std::string(value) + "' is not a whole number from 1 to 8";
            return false;
        }
        options.scale = static_cast<int>(count);
    } else if (name == "--frames") {
        // Zero is refused because a frameLimit of 0 stands for no limit. The upper bound exceeds
        // 32 bits, which is why frameLimit is an int64_t and is stored without a cast.
        if (!parseCount(value, 1, INT64_C(1000000000000), count)) {
            message = "--frames: '" + std::string(value) + "' is not a whole number of at least 1";
            return false;
        }
        options.frameLimit = count;
    } else if (findHardwareOption(name) != nullptr) {
        return applyHardwareOption(name, value, options.hardware, message);
    } else if (name == "--load-after") {
        // The upper bound of 1000000000 keeps the count within a 32-bit int for the cast below;
        // --type-delay uses the same bound.
        if (!parseCount(value, 0, 1000000000, count)) {
            message = "--load-after: '" + std::string(value) + "' is not a whole number of at least 0";
            return false;
        }
        options.loadAfterFrames = static_cast<int>(count);
    } else if (name == "--rewind-seconds") {
        if (!parseCount(value, 0, MAX_REWIND_SECONDS, count)) {
            message = "--rewind-seconds: '" + std::string(value) + "' is not a whole number from 0 to 600";
            return false;
        }
        options.rewindSeconds = static_cast<int>(count);
    } else if (name == "--type-delay") {
        if (!parseCount(value, 0, 1000000000, count)) {
            message = "--type-delay: '" + std::string(value) + "' is not a whole number of at least 0";
            return false;
        }
        options.typeDelayFrames = static_cast<int>(count);
    }
    return true;
}

} // namespace

const char* usageText() {
    // Joined on the first call and kept for the rest of the run, so the returned pointer stays
    // valid and later calls give the same text.
    static const std::string usage = std::string(USAGE_START) + HARDWARE_USAGE + DEBUG_USAGE + USAGE_END;
    return usage.c_str();
}

// Compares the last four characters after lowering A to Z by hand, so the result does not depend
// on the locale: SIDE1.PCM counts as raw. An empty path gives false, which lets parseHostOptions
// refuse --tape-rate without a --tape.
bool isRawTape(const std::string& path) {
    if (path.size() < 4) return false;
    std::string suffix = path.substr(path.size() - 4);
    for (char& c : suffix)
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return suffix == ".pcm";
}

// Works in three stages: the loop reads the arguments, the next steps settle values that follow
// from others, and the remaining checks refuse combinations. The order of the later stages
// matters, since a state file named as the program is moved to stateInPath before the checks that
// look at either.
OptionsOutcome parseHostOptions(int argc, const char* const* argv, HostOptions& options,
                                std::string& message) {
    bool helpAsked = false;
    bool versionAsked = false;
    bool optionsEnded = false;
    // The views point into argv, which must stay unchanged while this function runs.
    std::vector<std::string_view> given; // the options met so far, by name
    auto isGiven = [&](std::string_view name) {
        return std::find(given.begin(), given.end(), name) != given.end();
    };
    for (int i = 1; i < argc; ++i) {
        std::string_view argument = argv[i];
        // A lone "-" and an empty argument are not options and go on to the program file checks.
        // After "--" each argument is a file name, even one that starts with a dash.
        bool isOption = !optionsEnded && argument.size() > 1 && argument[0] == '-';
        if (!isOption) {
            if (!options.programFile.empty()) {
                message = "more than one program file: '" + options.programFile + "' and '" +
                          std::string(argument) + "'";
                return OptionsOutcome::Error;
            }
            if (argument.empty()) {
                message = "the program file name is empty";
                return OptionsOutcome::Error;
            }
            options.programFile = argument;
            continue;
        }
        if (argument == "--") {
            optionsEnded = true;
            continue;
        }
        std::string_view name = argument;
        std::string_view value;
        bool valueAttached = false;
        // Splits at the first '=' only, so --tape=a=b.wav gives the value a=b.wav.
        if (std::size_t equals = argument.find('='); equals != std::string_view::npos) {
            name = argument.substr(0, equals);
            value = argument.substr(equals + 1);
            valueAttached = true;
        }
        const OptionInfo* option = findOption(name);
        if (option == nullptr) {
            message = "unknown option '" + std::string(argument) + "'";
            return OptionsOutcome::Error;
        }
        if (isGiven(name)) {
            message = std::string(name) + " is given twice";
            return OptionsOutcome::Error;
        }
        // The hardware options' table entries carry no name of their own. The --break options
        // repeat; the debugger's others refuse a second one themselves.
        if (!isDebugOption(name)) given.push_back(name);
        if (option->kind == ValueKind::None) {
            // Tests the flag and not the value, so --headless= is refused too, although nothing
            // follows the '='.
            if (valueAttached) {
                message = std::string(name) + " takes no value";
                return OptionsOutcome::Error;
            }
            // Only noted here, so the rest of the line is still read: a later unknown option gives
            // an error instead of the help text.
            helpAsked |= name == "--help";
            versionAsked |= name == "--version";
        } else if (!valueAttached) {
            if (i + 1 == argc) {
                message = std::string(name) + " needs a value";
                return OptionsOutcome::Error;
            }
            // Takes the next argument and moves past it, so the loop does not read it again. A
            // value starting with a single dash is accepted, and so is a bare "--", which is too
            // short for the test below.
            value = argv[++i];
            // A forgotten value would otherwise take the next option as a file name or text.
            if (value.size() > 2 && value.substr(0, 2) == "--") {
                message = std::string(name) + " needs a value, not the option '" + std::string(value) +
                          "' (write " + std::string(name) + "=" + std::string(value) + " if that is meant)";
                return OptionsOutcome::Error;
            }
        }
        if (!applyOption(name, value, options, message)) return OptionsOutcome::Error;
    }
    // Must wait until the loop is over, because an option given by itself wins over the machine
    // profile even when --machine comes after it.
    finishHardwareChoice(options.hardware);
    // Answered before the combination checks, so --headless --help shows the help although
    // --frames is missing. Help wins when both are asked for.
    if (helpAsked) return OptionsOutcome::Help;
    if (versionAsked) return OptionsOutcome::Version;
    if (isStateFileName(options.programFile)) {
        if (!options.stateInPath.empty()) {
            message = "two states to start from: --state-in '" + options.stateInPath + "' and '" +
                      options.programFile + "'";
            return OptionsOutcome::Error;
        }
        // A moved-from string has no specified content, so clear is needed: the checks below take
        // an empty programFile to mean that none was given.
        options.stateInPath = std::move(options.programFile);
        options.programFile.clear();
    }
    // A saved state has booted already.
    if (!options.stateInPath.empty() && !isGiven("--load-after")) options.loadAfterFrames = 0;
    // Only these three wait for --load-after. A run with none of them may end earlier than that.
    bool waitsForBoot =
        !options.programFile.empty() || !options.typedText.empty() || !options.tapePath.empty();
    // With the default of 150, --frames 150 is refused and 151 is accepted. A frameLimit of 0 is
    // no limit and passes.
    if (waitsForBoot && options.frameLimit != 0 && options.frameLimit <= options.loadAfterFrames) {
        message = "--frames " + std::to_string(options.frameLimit) + " ends the run before --load-after " +
                  std::to_string(options.loadAfterFrames) +
                  " has loaded the program, typed the text or started the tape";
        return OptionsOutcome::Error;
    }
    if (isGiven("--type-delay") && options.typedText.empty()) {
        message = "--type-delay applies to the text of --type, and no --type is given";
        return OptionsOutcome::Error;
    }
    // The delay counts from the load, so both are added: with --load-after 150 and --type-delay 50
    // the typing starts at 200, and --frames must be at least 201.
    const int64_t typingStart = int64_t{options.loadAfterFrames} + options.typeDelayFrames;
    if (!options.typedText.empty() && options.frameLimit != 0 && options.frameLimit <= typingStart) {
        message = "--frames " + std::to_string(options.frameLimit) + " ends the run before --type-delay " +
                  std::to_string(options.typeDelayFrames) + " frames after the load has begun the typing";
        return OptionsOutcome::Error;
    }
    // Looks at the names given, not at the stored values, so an option set to its own default
    // still conflicts: --headless with --pacing rest is refused.
    for (const OptionConflict& conflict : CONFLICTS) {
        if (isGiven(conflict.first) && isGiven(conflict.second)) {
            message = std::string(conflict.first) + " and " + std::string(conflict.second) +
                      " cannot go together: " + std::string(conflict.why);
            return OptionsOutcome::Error;
        }
    }
    // Uses the flag because tapeRate always holds a number, the default if none was given.
    if (options.tapeRateGiven && !isRawTape(options.tapePath)) {
        message = "--tape-rate applies to a raw .pcm tape only; other recordings name their own rate";
        return OptionsOutcome::Error;
    }
    if (!options.replayPath.empty() && !options.programFile.empty()) {
        message = "--replay loads the programs the recording names; '" + options.programFile +
                  "' cannot go with it";
        return OptionsOutcome::Error;
    }
    // A replay is let through without --frames because the recording sets the length of the run.
    if (options.headless && options.frameLimit == 0 && options.replayPath.empty()) {
        message = "--headless needs --frames N: without a window nothing else ends the run";
        return OptionsOutcome::Error;
    }
    // Comes last, when programFile has its final value; it is empty here if the file named was a
    // saved state.
    if (!finishDebugOptions(options.debug, options.programFile, message)) return OptionsOutcome::Error;
    return OptionsOutcome::Run;
}
