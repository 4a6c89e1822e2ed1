/*
 * Reads the command line in one pass, then checks the options against each other. The pass looks
 * each name up in HOST_OPTIONS, finds its value and hands both to applyOption, which stores the
 * value in HostOptions or forwards it to the hardware or debug parser. Checks that involve several
 * options wait until the loop has ended, because options may come in any order. The first failure
 * stops the work with a message, and HostOptions may then be partly filled. The --help text is
 * laid out from the same table.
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

// The explanation of FILE.vz is indented by hand to column 21, where usageOf starts the help of
// the options; a change of HELP_COLUMN has to be repeated here.
const char USAGE_START[] =
    "Usage: pelmo [OPTION]... [FILE.vz]\n"
    "Emulates a VZ200/VZ300 home computer in a window.\n"
    "\n"
    "  FILE.vz            load this program file once the machine has booted, as File / Load\n"
    "                     would; a machine-code program is started at its load address;\n"
    "                     a FILE.vzs is a saved state, as with --state-in\n";

// Starts with an empty line because the last option's help already ends in a newline. The codes
// are typed in by hand, so they have to follow the EXIT_ constants in host_options.h.
const char USAGE_END[] =
    "\n"
    "Exit codes: 0 --help, --version or a headless run that ended; 1 the window was closed or\n"
    "--frames ran out; 2 bad command line or --joy-script file; 3 FILE.vz, the --state-in state\n"
    "or the --replay recording could not be loaded; 4 the screenshot could not be written; 5 the\n"
    "--tape file could not be read, or the --sound-out, --record or --trace file could not be\n"
    "written; 6 a breakpoint ended a headless run; 7 the --state-out or --record-input file could\n"
    "not be written; 255 (-1) the window or the keyboard could not be set up.\n";

// Both limits are inclusive. A well-formed number outside them is still written to value: "9" for
// the range 1 to 8 returns false and leaves 9 there, so callers must look at the result first.
bool parseCount(std::string_view text, int64_t low, int64_t high, int64_t& value) {
    if (text.empty()) return false;
    // Refuses signs, spaces and hexadecimal; from_chars alone would accept a leading minus.
    for (char c : text) {
        if (c < '0' || c > '9') return false;
    }
    // A number too large for int64_t comes back as an error instead of wrapping, so a count of 20
    // nines is refused. Leading zeros do no harm: "007" is 7.
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() && value >= low && value <= high;
}

// The character at the start of text, as a message shows it: itself and its code point when it
// is a printable or a whole UTF-8 character, else the byte, which would garble the message.
std::string characterShown(std::string_view text) {
    // text must not be empty. The cast keeps bytes from 0x80 up positive where char is signed,
    // which the range tests below rely on.
    const auto lead = static_cast<unsigned char>(text[0]);
    char shown[40];
    if (lead >= 0x20 && lead < 0x7F) {
        std::snprintf(shown, sizeof shown, "'%c'", lead);
        return shown;
    }
    // A lead byte 110xxxxx, 1110xxxx or 11110xxx and as many bytes 10xxxxxx.
    const std::size_t length = lead >= 0xC2 && lead < 0xE0   ? 2
                               : lead >= 0xE0 && lead < 0xF0 ? 3
                               : lead >= 0xF0 && lead < 0xF5 ? 4
                                                             : 0;
    // Keeps the 5, 4 or 3 payload bits of the lead byte; each following byte adds 6 more. For C3
    // A9 that is 3, then 3 * 64 + 0x29 = 0xE9, shown as U+00E9.
    uint32_t codePoint = length == 2 ? lead & 0x1Fu : length == 3 ? lead & 0x0Fu : lead & 0x07u;
    bool whole = length != 0 && text.size() >= length;
    // Testing the size before the loop keeps text[k] in bounds when the text ends in the middle of
    // a character.
    for (std::size_t k = 1; whole && k < length; ++k) {
        const auto next = static_cast<unsigned char>(text[k]);
        whole = (next & 0xC0) == 0x80;
        codePoint = codePoint << 6 | (next & 0x3Fu);
    }
    // Overlong forms, surrogates and values past U+10FFFF are no characters.
    const uint32_t lowest[] = {0, 0, 0x80, 0x800, 0x10000};
    // lowest is indexed by the length, so its first two entries are only padding. E0 80 AF decodes
    // to 0x2F, below the 0x800 that three bytes must reach, and is shown as the byte 0xE0.
    whole = whole && codePoint >= lowest[length] && codePoint <= 0x10FFFF &&
            (codePoint < 0xD800 || codePoint > 0xDFFF);
    if (!whole) {
        std::snprintf(shown, sizeof shown, "the byte 0x%02X", lead);
        return shown;
    }
    std::snprintf(shown, sizeof shown, " (U+%04X)", static_cast<unsigned>(codePoint));
    return "'" + std::string(text.substr(0, length)) + "'" + shown;
}

// Turns the escapes of --type into characters and checks that every character has a VZ key.
bool decodeTypedText(std::string_view text, std::string& decoded, std::string& message) {
    decoded.clear();
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\\') {
            // Has to come before the read of the next character, which would otherwise lie past
            // the end of text.
            if (i + 1 == text.size()) {
                message = "--type: a lone '\\' at the end; write \\\\ for a backslash";
                return false;
            }
            // Moves i onto the escaped character, so that the loop's own step goes on behind it:
            // the four characters a\nb become three.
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
        KeyStroke stroke{};
        // Looks at one byte at a time. When the first byte of a UTF-8 character has no key,
        // characterShown gets the rest of the text so that it can show the whole character.
        if (!keyStrokeFor(c, stroke)) {
            message = "--type: the VZ keyboard has no key for " + characterShown(text.substr(i));
            return false;
        }
        decoded += c;
    }
    return true;
}

// Options that cannot be given together: the second makes no sense in a run with the first.
struct OptionConflict {
    // The names must be the long ones, spelled as in HOST_OPTIONS, because they are compared with
    // the names the parser has noted. why completes the sentence "A and B cannot go together:
    // ...".
    std::string_view first, second, why;
};

// The order of the two options on the command line does not matter, and a default never conflicts:
// only options actually given count. If several pairs apply, the earliest in this list supplies
// the message.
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
    // The pointer leads into options, so the caller assigns through it. A new file option of the
    // host needs a line here: without one applyOption would accept the value, store it nowhere and
    // still return true.
    if (name == "--rom") return &options.romPath;
    if (name == "--font") return &options.fontPath;
    if (name == "--screenshot") return &options.screenshotPath;
    if (name == "--screen-text") return &options.screenTextPath;
    if (name == "--sound-out") return &options.soundOutPath;
    if (name == "--tape") return &options.tapePath;
    if (name == "--record") return &options.recordPath;
    if (name == "--printer") return &options.printerPath;
    if (name == "--state-in") return &options.stateInPath;
    if (name == "--state-out") return &options.stateOutPath;
    if (name == "--record-input") return &options.recordInputPath;
    if (name == "--replay") return &options.replayPath;
    return nullptr;
}

// Column at which --help's explanations start.
constexpr std::size_t HELP_COLUMN = 21;

// The lines of --help for one option: its names and value, then its help beside them.
std::string usageOf(const HostOptionSpec& option) {
    std::string label = "  ";
    if (!option.shortName.empty()) label += std::string(option.shortName) + ", ";
    label += option.name;
    if (!option.valueName.empty()) label += " " + std::string(option.valueName);
    // "  --rom FILE" has 12 characters and gets 9 spaces. "  --extended-graphics" already fills
    // all 21, so it gets two spaces and its first help line starts further right.
    label += label.size() < HELP_COLUMN ? std::string(HELP_COLUMN - label.size(), ' ') : "  ";
    std::string lines;
    std::string_view help = option.help;
    // Runs at least once, so an option with empty help would still have its names listed.
    for (bool first = true; first || !help.empty(); first = false) {
        // On the last line find returns npos, which min turns into the length of what is left; the
        // min below likewise keeps remove_prefix from going past the end.
        const std::size_t end = std::min(help.find('\n'), help.size());
        lines += (first ? label : std::string(HELP_COLUMN, ' ')) + std::string(help.substr(0, end)) + "\n";
        help.remove_prefix(std::min(end + 1, help.size()));
    }
    return lines;
}

// The message for a count outside its option's range.
std::string countMessage(const HostOptionSpec& option, std::string_view value) {
    // A limit this high is left out of the message, though parseCount still enforces it: --frames
    // reads "of at least 1", --scale "from 1 to 8".
    const std::string range = option.high >= MAX_WAIT_FRAMES ? "of at least " + std::to_string(option.low)
                                                             : "from " + std::to_string(option.low) + " to " +
                                                                   std::to_string(option.high);
    return std::string(option.name) + ": '" + std::string(value) + "' is not a whole number " + range;
}

bool applyOption(const HostOptionSpec& option, std::string_view value, HostOptions& options,
                 std::string& message) {
    const std::string_view name = option.name;
    // Options of the other two owners leave here with their value as raw text, so none of the
    // count or file checks below apply to them.
    if (option.owner == OptionOwner::Debug) return applyDebugOption(name, value, options.debug, message);
    if (option.owner == OptionOwner::Hardware)
        return applyHardwareOption(name, value, options.hardware, message);
    int64_t count = 0;
    // Checking the range here makes the casts to int below lossless, since the largest limit among
    // those options is 1000000000. --frames goes higher and keeps its 64 bits.
    if (option.value == OptionValue::Count && !parseCount(value, option.low, option.high, count)) {
        message = countMessage(option, value);
        return false;
    }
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
        // An empty path in HostOptions stands for an option that was not given, so "--tape=" would
        // otherwise pass unnoticed.
        if (value.empty()) {
            message = std::string(name) + ": the file name is empty";
            return false;
        }
        *path = value;
        // These lines run for every file option, hence |=: a plain assignment would let a later
        // --font clear the mark left by --rom.
        options.romNamed |= name == "--rom";
        options.fontNamed |= name == "--font";
    } else if (name == "--tape-rate") {
        options.tapeRate = static_cast<int>(count);
        // Noted apart from the rate, because giving the default rate explicitly must still count
        // as given when the tape's type is checked.
        options.tapeRateGiven = true;
    } else if (name == "--type") {
        return decodeTypedText(value, options.typedText, message);
    } else if (name == "--scale") {
        options.scale = static_cast<int>(count);
    } else if (name == "--frames") {
        options.frameLimit = count;
    } else if (name == "--load-after") {
        options.loadAfterFrames = static_cast<int>(count);
    } else if (name == "--rewind-seconds") {
        options.rewindSeconds = static_cast<int>(count);
    } else if (name == "--type-delay") {
        options.typeDelayFrames = static_cast<int>(count);
    }
    // --help and --version also arrive here with nothing to store; parseHostOptions keeps track of
    // them itself.
    return true;
}

} // namespace

const char* usageText() {
    // Built on the first call and kept, so the returned pointer stays valid for later use and the
    // caller must not free it.
    static const std::string usage = [] {
        std::string text = USAGE_START;
        for (const HostOptionSpec& option : HOST_OPTIONS)
            text += usageOf(option);
        return text + USAGE_END;
    }();
    return usage.c_str();
}

bool isRawTape(const std::string& path) {
    // Keeps size() - 4 from wrapping around. An empty path gives false, which is how --tape-rate
    // without --tape comes to be refused.
    if (path.size() < 4) return false;
    std::string suffix = path.substr(path.size() - 4);
    for (char& c : suffix)
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return suffix == ".pcm";
}

OptionsOutcome parseHostOptions(int argc, const char* const* argv, HostOptions& options,
                                std::string& message) {
    // Only noted during the pass, so a mistake elsewhere on the line still wins: --help followed
    // by an unknown option is an error.
    bool helpAsked = false;
    bool versionAsked = false;
    bool optionsEnded = false;
    std::vector<std::string_view> given; // the options met so far, by name
    auto isGiven = [&](std::string_view name) {
        return std::find(given.begin(), given.end(), name) != given.end();
    };
    for (int i = 1; i < argc; ++i) {
        std::string_view argument = argv[i];
        // A lone "-" counts as a file name, and so does everything after "--", which lets a file
        // name begin with a dash.
        bool isOption = !optionsEnded && argument.size() > 1 && argument[0] == '-';
        if (!isOption) {
            if (!options.programFile.empty()) {
                message = "more than one program file: '" + options.programFile + "' and '" +
                          std::string(argument) + "'";
                return OptionsOutcome::Error;
            }
            // An empty programFile means that none was given, so an empty argument would be lost
            // silently.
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
        // Splits at the first '=' only, so a value may contain more of them: --break-write=7000=41
        // has the value "7000=41".
        if (std::size_t equals = argument.find('='); equals != std::string_view::npos) {
            name = argument.substr(0, equals);
            value = argument.substr(equals + 1);
            valueAttached = true;
        }
        const HostOptionSpec* option = findHostOption(name);
        if (option == nullptr) {
            message = "unknown option '" + std::string(argument) + "'";
            return OptionsOutcome::Error;
        }
        // Compares the long name from the table, so -h and --help together count as the same
        // option given twice.
        if (!option->repeats && isGiven(option->name)) {
            message = std::string(name) + " is given twice";
            return OptionsOutcome::Error;
        }
        given.push_back(option->name);
        if (option->value == OptionValue::None) {
            if (valueAttached) {
                message = std::string(name) + " takes no value";
                return OptionsOutcome::Error;
            }
            helpAsked |= option->name == "--help";
            versionAsked |= option->name == "--version";
        } else if (!valueAttached) {
            // Has to precede the step to the next argument, as argv[argc] is a null pointer.
            if (i + 1 == argc) {
                message = std::string(name) + " needs a value";
                return OptionsOutcome::Error;
            }
            value = argv[++i];
            // A forgotten value would otherwise take the next option as a file name or text.
            if (value.size() > 2 && value.substr(0, 2) == "--") {
                message = std::string(name) + " needs a value, not the option '" + std::string(value) +
                          "' (write " + std::string(name) + "=" + std::string(value) + " if that is meant)";
                return OptionsOutcome::Error;
            }
        }
        if (!applyOption(*option, value, options, message)) return OptionsOutcome::Error;
    }
    // Waits for the end of the line, since --machine and the options given beside it may come in
    // either order.
    finishHardwareChoice(options.hardware);
    // Returns ahead of the checks between options, so --help works beside --headless without
    // --frames.
    if (helpAsked) return OptionsOutcome::Help;
    if (versionAsked) return OptionsOutcome::Version;
    if (isStateFileName(options.programFile)) {
        if (!options.stateInPath.empty()) {
            message = "two states to start from: --state-in '" + options.stateInPath + "' and '" +
                      options.programFile + "'";
            return OptionsOutcome::Error;
        }
        // From here on a FILE.vzs is the same as --state-in. The clear is needed because a
        // moved-from string has no specified content, and the checks below test programFile for
        // being empty.
        options.stateInPath = std::move(options.programFile);
        options.programFile.clear();
    }
    // A saved state has booted already.
    if (!options.stateInPath.empty() && !isGiven("--load-after")) options.loadAfterFrames = 0;
    bool waitsForBoot =
        !options.programFile.empty() || !options.typedText.empty() || !options.tapePath.empty();
    // A limit of 0 means no limit. With a program and the default wait of 150 frames, --frames 150
    // is refused and 151 is accepted.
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
    // --load-after 150 and --type-delay 50 put the first key at frame 200, so --frames 200 is
    // refused and 201 is accepted.
    const int64_t typingStart = int64_t{options.loadAfterFrames} + options.typeDelayFrames;
    if (!options.typedText.empty() && options.frameLimit != 0 && options.frameLimit <= typingStart) {
        message = "--frames " + std::to_string(options.frameLimit) + " ends the run before --type-delay " +
                  std::to_string(options.typeDelayFrames) + " frames after the load has begun the typing";
        return OptionsOutcome::Error;
    }
    for (const OptionConflict& conflict : CONFLICTS) {
        if (isGiven(conflict.first) && isGiven(conflict.second)) {
            message = std::string(conflict.first) + " and " + std::string(conflict.second) +
                      " cannot go together: " + std::string(conflict.why);
            return OptionsOutcome::Error;
        }
    }
    if (options.tapeRateGiven && !isRawTape(options.tapePath)) {
        message = "--tape-rate applies to a raw .pcm tape only; other recordings name their own rate";
        return OptionsOutcome::Error;
    }
    if (!options.replayPath.empty() && !options.programFile.empty()) {
        message = "--replay loads the programs the recording names; '" + options.programFile +
                  "' cannot go with it";
        return OptionsOutcome::Error;
    }
    // A replay is exempt because it ends with its recording.
    if (options.headless && options.frameLimit == 0 && options.replayPath.empty()) {
        message = "--headless needs --frames N: without a window nothing else ends the run";
        return OptionsOutcome::Error;
    }
    // Comes last because it is given programFile, which is settled only after a saved state has
    // been moved out of it.
    if (!finishDebugOptions(options.debug, options.programFile, message)) return OptionsOutcome::Error;
    return OptionsOutcome::Run;
}
