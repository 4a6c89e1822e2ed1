/*
 * Turns the command line into VzbasicOptions in two steps: getopt_long collects the options, then
 * the operands left over are checked against them to settle on list or build. It prints nothing
 * and opens no file; the caller acts on the returned CommandLine value, and message is filled in
 * only for Error, with the usage text at its end. The caller must pass options with nameGiven
 * false, since it is only ever set to true here.
 */
#include "command_line.h"

#include <cstring>
#include <getopt.h>

// Kept in step by hand with longOptions and the short option string in parseCommandLine.
const char* const VZBASIC_USAGE =
    "Usage: vzbasic list FILE.vz\n"
    "       vzbasic build FILE.bas -o FILE.vz [--name NAME]\n"
    "list prints a VZ BASIC program file as text, one line each as LIST shows it; a byte that is\n"
    "neither a keyword nor printable ASCII is written {XX}, in hex.\n"
    "build tokenises such a text as the BASIC's line entry does and writes it as a program file.\n"
    "  -o, --output=FILE   the program file build writes\n"
    "  --name=NAME         its tape name, up to 17 characters (default: FILE.bas's name, in capitals)\n"
    "  -h, --help          show this text\n"
    "  --version           show the version\n"
    "Exit status: 0 done, 1 bad command line, 2 the input cannot be used (listed as far as it is\n"
    "sound), 3 the output could not be written.\n";

CommandLine parseCommandLine(int argc, char** argv, VzbasicOptions& options, std::string& message) {
    // Numbered from 256, above every character code, so that a long option without a letter cannot
    // be taken for a short one or for getopt's ':' and '?'.
    enum { NAME_OPTION = 256, HELP_OPTION, VERSION_OPTION };
    static const option longOptions[] = {
        {"output", required_argument, nullptr, 'o'},
        {"name", required_argument, nullptr, NAME_OPTION},
        {"help", no_argument, nullptr, HELP_OPTION},
        {"version", no_argument, nullptr, VERSION_OPTION},
        {nullptr, 0, nullptr, 0},
    };
    opterr = 0;
    optind = 0; // 0, not 1: glibc then also forgets its place inside a cluster of short options
    bool outputGiven = false;
    for (;;) {
        const int previous = optind;
        // The leading ':' makes getopt_long return ':' for a missing value and '?' for other
        // mistakes, which lets the two get different messages.
        const int option = getopt_long(argc, argv, ":o:h", longOptions, nullptr);
        if (option == -1) break;
        switch (option) {
        case 'o':
            options.output = optarg;
            outputGiven = true;
            break;
        case NAME_OPTION:
            options.name = optarg;
            options.nameGiven = true;
            break;
        case 'h':
        // Returns at once, so nothing after --help is looked at, while a mistake before it has
        // already ended in Error.
        case HELP_OPTION: return CommandLine::Help;
        case VERSION_OPTION: return CommandLine::Version;
        default: {
            const char* given = optind > previous && optind <= argc ? argv[optind - 1] : "?";
            message = std::string(option == ':' ? "vzbasic: the option " : "vzbasic: unknown option ") +
                      given + (option == ':' ? " needs a value\n" : "\n") + VZBASIC_USAGE;
            return CommandLine::Error;
        }
        }
    }
    // glibc has by now moved the operands behind the options: "vzbasic build a.bas -o a.vz" has
    // argc 5 and optind 3, which leaves 2, the command and its file.
    const int operands = argc - optind;
    const char* command = operands > 0 ? argv[optind] : "";
    if (operands == 2 && std::strcmp(command, "list") == 0 && !outputGiven && !options.nameGiven) {
        options.command = VzbasicCommand::LIST;
    } else if (operands == 2 && std::strcmp(command, "build") == 0 && outputGiven) {
        options.command = VzbasicCommand::BUILD;
    } else {
        // The order matters, as each branch relies on the ones before it: the last is reached only
        // by list with one file and an option it does not take.
        if (operands == 0)
            message = "vzbasic: no command: list or build\n";
        else if (std::strcmp(command, "list") != 0 && std::strcmp(command, "build") != 0)
            message = "vzbasic: unknown command " + std::string(command) + ": list or build\n";
        else if (operands != 2)
            message = "vzbasic: " + std::string(command) + " takes one file\n";
        else if (std::strcmp(command, "build") == 0)
            message = "vzbasic: build needs -o FILE.vz, the file to write\n";
        else
            message = "vzbasic: list writes no file; -o and --name are for build\n";
        message += VZBASIC_USAGE;
        return CommandLine::Error;
    }
    // Both accepted forms have exactly two operands, so this element exists.
    options.input = argv[optind + 1];
    return CommandLine::Run;
}
