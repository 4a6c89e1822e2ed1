/*
 * Joins the arguments into one string and cuts the options out of it, until what is left is the
 * file name. parseCommandLine depends on that order: extractOption shortens the text it is given,
 * so the tests for help and for a missing extension come last. A value that does not fit ends the
 * parsing early with valueError set and the settings at their defaults.
 */
#include "command_line.h"

#include <cstdint>
#include <limits>

#include "number_text.h"

namespace {

void trimLeadingSpaces(std::string& text) {
    std::size_t first = text.find_first_not_of(' ');
    text.erase(0, first == std::string::npos ? text.size() : first);
}

void trimTrailingSpaces(std::string& text) {
    std::size_t last = text.find_last_not_of(' ');
    text.erase(last == std::string::npos ? 0 : last + 1);
}

// Converts one option value into a setting of the given range; a value outside it is reported
// rather than wrapped, since a wrapped value would silently mean something else.
template <typename Setting>
bool convertValue(const std::string& value, std::string_view word, Setting& setting, std::string& error) {
    // Held as int64_t, the limits of both the signed and the unsigned 16-bit settings compare
    // without conversion surprises.
    constexpr int64_t lowest = std::numeric_limits<Setting>::min();
    constexpr int64_t highest = std::numeric_limits<Setting>::max();
    std::optional<int64_t> number = roundedInRange(numberValueOf(value), lowest, highest);
    if (!number) {
        error = "The value \"" + value + "\" of option " + std::string(word) + " is out of range (" +
                std::to_string(lowest) + " to " + std::to_string(highest) + ").";
        return false;
    }
    setting = static_cast<Setting>(*number);
    return true;
}

} // namespace

std::string commandTailOf(const std::vector<std::string>& arguments) {
    std::string tail;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        if (i > 0) tail += ' ';
        tail += arguments[i];
    }
    trimLeadingSpaces(tail);
    return tail;
}

std::string extractOption(std::string& commandText, std::string_view word) {
    // The space is part of the search, so a file name such as "a-t:5.wav" is not taken for an
    // option.
    std::size_t space = commandText.find(" " + std::string(word));
    if (space == std::string::npos) return {};
    std::size_t valueStart = space + 1 + word.size();
    // Starting at space + 2 skips the space before the word. In "a.pcm -t:20 -inv" the space is at
    // 5, the value starts at 9 and ends at 11, which gives "20" and leaves "a.pcm -inv".
    std::size_t end = commandText.find(' ', space + 2);
    if (end == std::string::npos) end = commandText.size();
    std::string value = commandText.substr(valueStart, end - valueStart);
    // The space after the value stays in the text, because the next option is only found with a
    // space before it.
    commandText = commandText.substr(0, space) + commandText.substr(end);
    return value;
}

CommandLine parseCommandLine(std::string commandText) {
    CommandLine line;
    RunSettings& settings = line.settings;
    trimLeadingSpaces(commandText);

    int16_t trigamp = 0, trigbit = 0, skipnum = 0;
    uint16_t readnum = 0;
    // The chain stops at the first value that does not fit, so valueError names that option and
    // later ones are not converted.
    if (!convertValue(extractOption(commandText, "-t:"), "-t:", trigamp, line.valueError) ||
        !convertValue(extractOption(commandText, "-b:"), "-b:", trigbit, line.valueError) ||
        !convertValue(extractOption(commandText, "-s:"), "-s:", skipnum, line.valueError) ||
        !convertValue(extractOption(commandText, "-r:"), "-r:", readnum, line.valueError)) {
        return line;
    }
    // Values below the useful range select the default instead of an error: -t:0 gives 10 and -s:0
    // gives 11, while a negative -b becomes 0.
    settings.trigamp = trigamp < 1 ? int16_t{10} : trigamp;
    settings.trigbit = trigbit < 0 ? int16_t{0} : trigbit;
    settings.skipnum = skipnum <= 0 ? int16_t{11} : skipnum;
    settings.readnum = readnum;

    // Presence is tested separately because extractOption returns "" both for a bare "-inv" and
    // for no match. Cutting runs to the next space, so "-inverse" is removed whole.
    if (commandText.find(" -inv") != std::string::npos) {
        extractOption(commandText, "-inv");
        settings.inverse = true;
    }
    if (commandText.find(" -c") != std::string::npos) {
        extractOption(commandText, "-c");
        settings.content = true;
    }

    trimLeadingSpaces(commandText);
    trimTrailingSpaces(commandText);
    if (commandText.empty() || commandText.find('?') != std::string::npos) {
        line.showHelp = true;
        return line;
    }
    if (commandText.find('.') == std::string::npos) commandText += ".PCM";
    // Inner spaces are kept, so a name with spaces works unquoted, and an unknown option becomes
    // part of the name.
    line.fileName = commandText;
    return line;
}
