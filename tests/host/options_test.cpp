/*
 * Runs whole command lines through parseHostOptions and checks the outcome, the filled options and
 * the exact error text. The tests hand their arguments to parse(), which puts a program name in
 * front and returns outcome, options and message together in a fresh Parsed, so no result carries
 * over between calls. Tables of faulty lines pin the wording of the messages, with joined()
 * spelling out the arguments when a check fails. One test builds its command lines from the ranges
 * and words of HOST_OPTIONS itself, and the last group checks how machine profiles and single
 * hardware options combine.
 */
#include "host/host_options.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// The results of one parser call, kept together so that a failed outcome check can print the
// message beside it.
struct Parsed {
    OptionsOutcome outcome;
    HostOptions options;
    std::string message;
};

// The vector is taken by value, so putting the program name in front leaves the caller's list
// alone; the case tables rely on that when they print their arguments afterwards. {"--help"}
// reaches the parser as a count of 2 with "pelmo" at index 0. No null pointer follows the last
// argument, so the count alone marks the end.
Parsed parse(std::vector<const char*> arguments) {
    arguments.insert(arguments.begin(), "pelmo");
    Parsed parsed{};
    parsed.outcome = parseHostOptions(static_cast<int>(arguments.size()), arguments.data(), parsed.options,
                                      parsed.message);
    return parsed;
}

// The brackets keep an empty argument visible and show where one with spaces ends: {"--rom", ""}
// becomes "[--rom] []".
std::string joined(const std::vector<const char*>& arguments) {
    std::string text;
    for (const char* argument : arguments)
        text += std::string(text.empty() ? "" : " ") + "[" + argument + "]";
    return text.empty() ? "(no arguments)" : text;
}

TEST(HostOptions, NoArgumentsIsThePlainDesktopProgram) {
    Parsed parsed = parse({});
    // ASSERT rather than EXPECT: after any outcome but Run the options below would only add
    // misleading failures.
    ASSERT_EQ(parsed.outcome, OptionsOutcome::Run);
    const HostOptions& o = parsed.options;
    EXPECT_EQ(o.romPath, "vzrom.v20");
    EXPECT_EQ(o.fontPath, "vz200.fnt");
    EXPECT_FALSE(o.romNamed) << "the ROM is looked for in the data folders too";
    EXPECT_FALSE(o.fontNamed);
    EXPECT_TRUE(o.programFile.empty());
    EXPECT_TRUE(o.typedText.empty());
    EXPECT_TRUE(o.screenshotPath.empty());
    EXPECT_FALSE(o.headless);
    // Zero stands for "not given" here and for the scale: --frames refuses values below 1 and
    // --scale those below 1, so neither zero can be typed.
    EXPECT_EQ(o.frameLimit, 0);
    EXPECT_EQ(o.scale, 0);
    // Zero is a value --load-after accepts, so its default is a constant of its own; the messages
    // expected further down show it as 150.
    EXPECT_EQ(o.loadAfterFrames, DEFAULT_LOAD_AFTER_FRAMES);
    EXPECT_FALSE(o.sound);
    EXPECT_TRUE(o.soundOutPath.empty());
    EXPECT_TRUE(o.tapePath.empty());
    EXPECT_TRUE(o.recordPath.empty());
    EXPECT_FALSE(o.noSettings);
    EXPECT_FALSE(o.pacingSpin);
}

// Covers both ways of giving a value, as the next argument and attached with '='.
TEST(HostOptions, SettingsAndPacing) {
    Parsed spin = parse({"--no-settings", "--pacing", "spin"});
    ASSERT_EQ(spin.outcome, OptionsOutcome::Run) << spin.message;
    EXPECT_TRUE(spin.options.noSettings);
    EXPECT_TRUE(spin.options.pacingSpin);
    Parsed rest = parse({"--pacing=rest"});
    ASSERT_EQ(rest.outcome, OptionsOutcome::Run) << rest.message;
    // False is also what no option gives, so it is the Run outcome above that shows the word
    // "rest" was accepted.
    EXPECT_FALSE(rest.options.pacingSpin);
}

TEST(HostOptions, SoundAndTapeOptions) {
    // The upper-case extension matters: --tape-rate is refused for anything but a raw .pcm tape,
    // so a Run here shows that the extension is matched without regard to case.
    Parsed all = parse({"--sound", "--sound-out", "speaker.wav", "--tape=game.PCM", "--tape-rate", "44100",
                        "--record", "out.wav"});
    ASSERT_EQ(all.outcome, OptionsOutcome::Run) << all.message;
    EXPECT_TRUE(all.options.sound);
    EXPECT_EQ(all.options.soundOutPath, "speaker.wav");
    EXPECT_EQ(all.options.tapePath, "game.PCM");
    EXPECT_EQ(all.options.tapeRate, 44100);
    EXPECT_EQ(all.options.recordPath, "out.wav");

    Parsed wav = parse({"--tape", "game.wav"});
    ASSERT_EQ(wav.outcome, OptionsOutcome::Run) << wav.message;
    // With no --tape-rate on the line the default stays in place, and a .wav tape is not refused
    // on its account.
    EXPECT_EQ(wav.options.tapeRate, DEFAULT_TAPE_RATE);
}

TEST(HostOptions, GoodCommandLines) {
    // The values have to agree with one another: text and program wait for --load-after, so the
    // run of 500 frames must last beyond it. Here the load comes at frame 0.
    Parsed all =
        parse({"--rom", "my.rom", "--font=my.fnt", "--scale", "3", "--frames", "500", "--load-after=0",
               "--type", "10 PRINT \"HI\"\\n", "--screenshot", "out.png", "game.vz"});
    ASSERT_EQ(all.outcome, OptionsOutcome::Run) << all.message;
    EXPECT_EQ(all.options.romPath, "my.rom");
    EXPECT_EQ(all.options.fontPath, "my.fnt");
    EXPECT_TRUE(all.options.romNamed);
    EXPECT_TRUE(all.options.fontNamed);
    EXPECT_EQ(all.options.scale, 3);
    EXPECT_EQ(all.options.frameLimit, 500);
    EXPECT_EQ(all.options.loadAfterFrames, 0);
    // The C++ literal above holds a backslash followed by the letter n; the parser turns those two
    // characters into the single newline expected here.
    EXPECT_EQ(all.options.typedText, "10 PRINT \"HI\"\n");
    EXPECT_EQ(all.options.screenshotPath, "out.png");
    EXPECT_EQ(all.options.programFile, "game.vz");

    // One frame is enough although the default load comes at 150, because no program, text or tape
    // waits for it.
    Parsed headless = parse({"--headless", "--frames", "1"});
    ASSERT_EQ(headless.outcome, OptionsOutcome::Run) << headless.message;
    EXPECT_TRUE(headless.options.headless);

    // After the compiler has read the literal, the argument is A, two backslashes, B and a real
    // newline. The parser halves the backslashes and leaves the newline as it is.
    Parsed escapes = parse({"--type", "A\\\\B\n"});
    ASSERT_EQ(escapes.outcome, OptionsOutcome::Run) << escapes.message;
    EXPECT_EQ(escapes.options.typedText, "A\\B\n") << "\\\\ is a backslash; a real newline is RETURN too";

    // A detached value that looks like an option is refused, as the table of bad lines shows;
    // attaching it with '=' is the way to pass it.
    Parsed delayed = parse({"--type", "S", "--type-delay", "25", "--sound-out=--odd.wav"});
    ASSERT_EQ(delayed.outcome, OptionsOutcome::Run) << delayed.message;
    EXPECT_EQ(delayed.options.typeDelayFrames, 25);
    EXPECT_EQ(delayed.options.soundOutPath, "--odd.wav") << "an attached value may look like an option";

    // A bare "--" ends the options, so what follows is a file name even with leading dashes.
    Parsed dashFile = parse({"--", "--odd-name.vz"});
    ASSERT_EQ(dashFile.outcome, OptionsOutcome::Run) << dashFile.message;
    EXPECT_EQ(dashFile.options.programFile, "--odd-name.vz");

    EXPECT_EQ(parse({"--help"}).outcome, OptionsOutcome::Help);
    EXPECT_EQ(parse({"-h"}).outcome, OptionsOutcome::Help);
    // The two spellings count as one option, and the message uses the long name whichever was
    // typed.
    EXPECT_EQ(parse({"-h", "--help"}).message, "--help is given twice") << "-h is --help";
    EXPECT_EQ(parse({"--version"}).outcome, OptionsOutcome::Version);
    // Help wins over version even when it comes second, so the parser cannot simply stop at the
    // first of the two.
    EXPECT_EQ(parse({"--version", "--help"}).outcome, OptionsOutcome::Help);
    EXPECT_EQ(parse({"--headless", "--help"}).outcome, OptionsOutcome::Help) << "help needs no --frames";
}

// The whole message is compared, so a change of wording in the parser has to be made here as well.
TEST(HostOptions, BadCommandLinesSayWhatIsWrong) {
    struct Case {
        // The pointers refer to string literals, which live as long as the program, so copying the
        // vector is enough to pass them on.
        std::vector<const char*> arguments;
        const char* message;
    };
    // Unknown characters are reported by code point when their UTF-8 is well formed: C3 A9 gives 3
    // * 64 + 0x29 = 0xE9, hence U+00E9. A cut-off sequence, a stray continuation byte, the
    // overlong C0 80 and the surrogate ED A0 80 are reported by their first byte instead. Run
    // lengths are refused on equality too: a load at 150 plus a typing delay of 10 gives 160, and
    // --frames 160 is not enough. The euro literal is split before the 5 because a hex escape
    // would swallow that digit.
    const Case cases[] = {
        {{"--bogus"}, "unknown option '--bogus'"},
        {{"-x"}, "unknown option '-x'"},
        {{"--frames"}, "--frames needs a value"},
        {{"--frames", "0"}, "--frames: '0' is not a whole number of at least 1"},
        {{"--frames", "-5"}, "--frames: '-5' is not a whole number of at least 1"},
        {{"--frames", "12x"}, "--frames: '12x' is not a whole number of at least 1"},
        {{"--frames=99999999999999999999"},
         "--frames: '99999999999999999999' is not a whole number of at least 1"},
        {{"--scale", "0"}, "--scale: '0' is not a whole number from 1 to 8"},
        {{"--scale", "9"}, "--scale: '9' is not a whole number from 1 to 8"},
        {{"--scale="}, "--scale: '' is not a whole number from 1 to 8"},
        {{"--load-after", "x"}, "--load-after: 'x' is not a whole number of at least 0"},
        {{"--rom", ""}, "--rom: the file name is empty"},
        {{"--screenshot"}, "--screenshot needs a value"},
        {{"--headless=yes"}, "--headless takes no value"},
        {{"--headless"}, "--headless needs --frames N: without a window nothing else ends the run"},
        {{"--type", "a~"}, "--type: the VZ keyboard has no key for '~'"},
        {{"--type", "caf\xC3\xA9"}, "--type: the VZ keyboard has no key for '\xC3\xA9' (U+00E9)"},
        {{"--type", "\xE2\x82\xAC"
                    "5"},
         "--type: the VZ keyboard has no key for '\xE2\x82\xAC' (U+20AC)"},
        {{"--type", "\xF0\x9F\x98\x80"},
         "--type: the VZ keyboard has no key for '\xF0\x9F\x98\x80' (U+1F600)"},
        {{"--type", "caf\xC3"}, "--type: the VZ keyboard has no key for the byte 0xC3"},
        {{"--type", "\xC3(A"}, "--type: the VZ keyboard has no key for the byte 0xC3"},
        {{"--type", "\xC0\x80"}, "--type: the VZ keyboard has no key for the byte 0xC0"},
        {{"--type", "\xED\xA0\x80"}, "--type: the VZ keyboard has no key for the byte 0xED"},
        {{"--type", "\xA9"}, "--type: the VZ keyboard has no key for the byte 0xA9"},
        {{"--type", "a\tb"}, "--type: the VZ keyboard has no key for the byte 0x09"},
        {{"--type", "a\\t"}, "--type: unknown escape '\\t'; only \\n and \\\\ are known"},
        {{"--type", "a\\"}, "--type: a lone '\\' at the end; write \\\\ for a backslash"},
        {{"--frames", "150", "game.vz"},
         "--frames 150 ends the run before --load-after 150 has loaded the program, typed the text or "
         "started the tape"},
        {{"--frames", "5", "--load-after", "5", "--type", "A"},
         "--frames 5 ends the run before --load-after 5 has loaded the program, typed the text or started "
         "the tape"},
        {{"one.vz", "two.vz"}, "more than one program file: 'one.vz' and 'two.vz'"},
        {{"--sound-out", ""}, "--sound-out: the file name is empty"},
        {{"--tape"}, "--tape needs a value"},
        {{"--record="}, "--record: the file name is empty"},
        {{"--sound=on"}, "--sound takes no value"},
        {{"--tape", "t.pcm", "--tape-rate", "3999"},
         "--tape-rate: '3999' is not a whole number from 4000 to 192000"},
        {{"--tape", "t.pcm", "--tape-rate", "192001"},
         "--tape-rate: '192001' is not a whole number from 4000 to 192000"},
        {{"--tape", "t.wav", "--tape-rate", "8000"},
         "--tape-rate applies to a raw .pcm tape only; other recordings name their own rate"},
        {{"--headless", "--frames", "9", "--sound"},
         "--headless and --sound cannot go together: --sound plays in the window only; headless, --sound-out "
         "FILE.wav writes the sound"},
        {{"--scale", "3", "--headless", "--frames", "9"},
         "--headless and --scale cannot go together: a headless run has no window to scale"},
        {{"--frames", "9", "--frames=10"}, "--frames is given twice"},
        {{"--sound-out", "a.wav", "--sound-out", "b.wav"}, "--sound-out is given twice"},
        {{"--sound", "--sound"}, "--sound is given twice"},
        {{"--memory", "vz300", "--memory=full"}, "--memory is given twice"},
        {{"--field-sync", "--machine", "vz200", "--field-sync"}, "--field-sync is given twice"},
        {{"--sound-out", "--record", "r.wav"},
         "--sound-out needs a value, not the option '--record' (write --sound-out=--record if that is "
         "meant)"},
        {{"--type", "--frames", "9"},
         "--type needs a value, not the option '--frames' (write --type=--frames if that is meant)"},
        {{"--type-delay", "5"}, "--type-delay applies to the text of --type, and no --type is given"},
        {{"--type-delay", "-1", "--type", "A"}, "--type-delay: '-1' is not a whole number of at least 0"},
        {{"--frames", "160", "--type", "A", "--type-delay", "10"},
         "--frames 160 ends the run before --type-delay 10 frames after the load has begun the typing"},
        {{"--frames", "150", "--tape", "t.wav"},
         "--frames 150 ends the run before --load-after 150 has loaded the program, typed the text or "
         "started the tape"},
        {{""}, "the program file name is empty"},
        {{"--pacing", "sleep"}, "--pacing: 'sleep' is neither rest nor spin"},
        {{"--headless", "--frames", "9", "--pacing", "spin"},
         "--headless and --pacing cannot go together: a headless run is not paced; its frames run as fast as "
         "they go"},
        {{"--no-settings=yes"}, "--no-settings takes no value"},
    };
    for (const Case& c : cases) {
        Parsed parsed = parse(c.arguments);
        // EXPECT lets the loop go on, so one run reports all the rows that fail; the joined
        // arguments tell which row it was.
        EXPECT_EQ(parsed.outcome, OptionsOutcome::Error) << joined(c.arguments);
        EXPECT_EQ(parsed.message, c.message) << joined(c.arguments);
    }
}

// The option table's ranges and words are the ones the parser takes: both ends of every range
// and every word are accepted, one past either end refused with the range in the message, and
// --help shows every option.
TEST(HostOptions, TheTableIsWhatTheParserTakes) {
    // What an option needs beside it to make a run.
    auto companions = [](std::string_view name) -> std::vector<const char*> {
        // Alone, this option is refused for want of a text to delay, which would hide whether its
        // value was accepted.
        if (name == "--type-delay") return {"--type", "A"};
        // The tape must be a .pcm file, since a rate given with another recording is an error.
        if (name == "--tape-rate") return {"--tape", "t.pcm"};
        return {};
    };
    const std::string usage = usageText();
    for (const HostOptionSpec& option : HOST_OPTIONS) {
        // argv needs null-terminated strings, which a view into the table does not promise; this
        // copy provides them through c_str().
        const std::string name(option.name);
        // An option is listed either at the start of an indented line or after a comma behind
        // another spelling. The space after the name keeps "--sound" from being found inside
        // "--sound-out".
        const bool shown = usage.find("\n  " + name + " ") != std::string::npos ||
                           usage.find(", " + name + " ") != std::string::npos;
        EXPECT_TRUE(shown) << name << " is not in --help";
        // Both lists stay empty for an option with neither a range nor words; such an option is
        // checked against the usage text only.
        std::vector<std::string> good, bad;
        if (option.value == OptionValue::Count) {
            // For a range of 1 to 8 the accepted values are "1" and "8" and the refused ones "0"
            // and "9". A lower bound of 0 makes the refused value "-1".
            good = {std::to_string(option.low), std::to_string(option.high)};
            bad = {std::to_string(option.low - 1), std::to_string(option.high + 1)};
        }
        // Splits the words at single spaces. "rest spin" yields "rest" and drops 5 characters,
        // then yields "spin" and drops the last 4, which ends the loop.
        for (std::string_view rest = option.words; !rest.empty();) {
            // When no space is left, find returns npos, the largest size_t, and min turns it into
            // the length of the last word.
            const std::size_t space = std::min(rest.find(' '), rest.size());
            good.emplace_back(rest.substr(0, space));
            // Removing more characters than the view holds is undefined, hence the limit for the
            // last word, which has no space behind it.
            rest.remove_prefix(std::min(space + 1, rest.size()));
        }
        for (const std::string& value : good) {
            std::vector<const char*> arguments = companions(option.name);
            // The pointers stay valid during the call because name and value outlive the vector.
            arguments.insert(arguments.end(), {name.c_str(), value.c_str()});
            const Parsed parsed = parse(arguments);
            EXPECT_EQ(parsed.outcome, OptionsOutcome::Run) << joined(arguments) << ": " << parsed.message;
        }
        for (const std::string& value : bad) {
            std::vector<const char*> arguments = companions(option.name);
            arguments.insert(arguments.end(), {name.c_str(), value.c_str()});
            const Parsed parsed = parse(arguments);
            EXPECT_EQ(parsed.outcome, OptionsOutcome::Error) << joined(arguments);
            // Only the lower bound is looked for, because a message such as "a whole number of at
            // least 1" names no upper one.
            EXPECT_NE(parsed.message.find(std::to_string(option.low)), std::string::npos)
                << joined(arguments) << ": " << parsed.message;
        }
    }
}

// Every piece of the machine and both joysticks' sources at once.
void expectHardware(const HardwareChoice& h, const HardwareOptions& machine, JoystickSourceKind stick1,
                    JoystickSourceKind stick2, const char* what) {
    // The label goes with each check, since a failure is reported at these lines and not at the
    // caller's.
    EXPECT_EQ(h.machine.extendedGraphics, machine.extendedGraphics) << what;
    EXPECT_EQ(h.machine.fieldSync, machine.fieldSync) << what;
    EXPECT_EQ(h.machine.memory, machine.memory) << what;
    EXPECT_EQ(h.machine.speakerRule, machine.speakerRule) << what;
    // Index 0 is the stick set by --joystick1. Pad numbers are not compared here.
    EXPECT_EQ(h.joysticks[0].kind, stick1) << what;
    EXPECT_EQ(h.joysticks[1].kind, stick2) << what;
}

TEST(HardwareChoice, NoOptionIsThePlainMachine) {
    expectHardware(parse({}).options.hardware, HardwareOptions{}, JoystickSourceKind::None,
                   JoystickSourceKind::None, "no option");
}

// A profile sets its pieces; an option given beside it wins, before it or after it.
TEST(HardwareChoice, ProfilesAndTheOptionsBesideThem) {
    // The braces fill HardwareOptions by position, so the field order of that struct matters here.
    // This profile also gives the first joystick to the keys.
    expectHardware(parse({"--machine", "vz200"}).options.hardware,
                   {false, true, MemorySize::Vz200, SpeakerRule::Unequal}, JoystickSourceKind::Keys,
                   JoystickSourceKind::None, "vz200");

    const HardwareChoice shrg = parse({"--machine=vz300-shrg"}).options.hardware;
    EXPECT_TRUE(shrg.machine.extendedGraphics);
    EXPECT_EQ(shrg.machine.memory, MemorySize::Vz300Plus16k);

    // The same choices twice, with the profile named in the middle and then near the end. If
    // options were simply applied in order, the profile would overwrite the memory size given
    // before it.
    for (const auto& arguments :
         {std::vector<const char*>{"--memory", "full", "--machine", "vz300", "--joystick1", "pad:3",
                                   "--speaker-rule", "difference"},
          std::vector<const char*>{"--joystick1", "pad:3", "--speaker-rule=difference", "--machine", "vz300",
                                   "--memory=full"}}) {
        const HardwareChoice h = parse(arguments).options.hardware;
        EXPECT_EQ(h.machine.memory, MemorySize::Full);
        EXPECT_EQ(h.machine.speakerRule, SpeakerRule::Difference);
        // Neither list names --field-sync, so this value does not come from an option of its own.
        EXPECT_TRUE(h.machine.fieldSync);
        EXPECT_EQ(h.joysticks[0].kind, JoystickSourceKind::Pad);
        // "pad:3" carries its number along; the numbers run from 1 to 16, and the next test has
        // "pad:0" and "pad:" refused.
        EXPECT_EQ(h.joysticks[0].padNumber, 3);
    }
}

// For options that take words, the message repeats the bad value and lists the accepted ones, so
// adding a profile or memory size changes the text expected here.
TEST(HardwareChoice, BadValuesAreNamed) {
    struct Case {
        std::vector<const char*> arguments;
        const char* message;
    } cases[] = {
        {{"--memory", "vz300+32k"},
         "--memory: 'vz300+32k' is not vz200, vz200+16k, vz300, vz300+16k or full"},
        {{"--speaker-rule", "sum"}, "--speaker-rule: 'sum' is not difference or unequal"},
        {{"--joystick1", "mouse"}, "--joystick1: 'mouse' is not keys, pad or pad:N with N from 1 to 16"},
        {{"--joystick2", "pad:0"}, "--joystick2: 'pad:0' is not keys, pad or pad:N with N from 1 to 16"},
        {{"--joystick2", "pad:"}, "--joystick2: 'pad:' is not keys, pad or pad:N with N from 1 to 16"},
        {{"--machine", "laser310"}, "--machine: 'laser310' is not vz200, vz300 or vz300-shrg"},
        {{"--joy-script", ""}, "--joy-script: the file name is empty"},
        {{"--field-sync=yes"}, "--field-sync takes no value"},
        {{"--memory"}, "--memory needs a value"},
    };
    for (const Case& c : cases) {
        const Parsed parsed = parse(c.arguments);
        // The expected message serves as the label, as no two rows share one.
        EXPECT_EQ(parsed.outcome, OptionsOutcome::Error) << c.message;
        EXPECT_EQ(parsed.message, c.message);
    }
}

} // namespace
