// vzbasic: lists a VZ BASIC program file as text and tokenises text into one. See vzbasic(1) for
// the commands and exit statuses.
#include <cstdio>
#include <string>
#include <vector>

#include "basic/program_text.h"
#include "command_line.h"
#include "files/same_file.h"
#include "files/whole_file.h"
#include "format/vz_program_file.h"

namespace {

// list, build and main return these values straight to the shell as the exit status, so
// renumbering one changes what calling scripts see.
enum Status { OK = 0, USAGE_ERROR = 1, INPUT_ERROR = 2, OUTPUT_ERROR = 3 };

// Program files hold at most the 64 KB of memory; a text of a program is a few times that.
constexpr std::size_t LARGEST_BODY = 0x10000;
// 16 << 20 is 16,777,216 bytes, 256 times LARGEST_BODY.
constexpr std::size_t LARGEST_TEXT = 16 << 20;

// list calls this once TYPE_BASIC is ruled out, so BASIC has no wording of its own here.
const char* typeName(uint8_t type) {
    return type == TYPE_MACHINE_CODE ? "machine code" : "a data record";
}

// Output is buffered, so a full disk may show up only at fflush; ferror also catches a write that
// failed earlier, which is why the callers can ignore the results of fputs and printf.
bool flushed() {
    return std::fflush(stdout) == 0 && !std::ferror(stdout);
}

// Only the listing goes to stdout and every complaint goes to stderr, so a redirected listing
// stays plain program text.
int list(const VzbasicOptions& options) {
    std::vector<unsigned char> file;
    std::string error;
    const char* path = options.input.c_str();
    if (!readWholeFile(options.input, VZ_HEADER_SIZE + LARGEST_BODY, file, error)) {
        std::fprintf(stderr, "vzbasic: %s: %s\n", path, error.c_str());
        return INPUT_ERROR;
    }
    // This has to come before parseVzHeader, which gets a bare pointer and no length to check
    // against.
    if (file.size() < VZ_HEADER_SIZE) {
        std::fprintf(stderr,
                     "vzbasic: %s is not a VZ program file: it has %zu bytes, fewer than a header's %zu\n",
                     path, file.size(), VZ_HEADER_SIZE);
        return INPUT_ERROR;
    }
    const VzHeader header = parseVzHeader(file.data());
    if (header.type != TYPE_BASIC) {
        std::fprintf(stderr, "vzbasic: %s is not a BASIC program: its type is 0x%02X, %s\n", path,
                     header.type, typeName(header.type));
        return INPUT_ERROR;
    }
    // The body starts right after the header; a file that is all header gives an empty span here.
    const ProgramListing listing =
        listProgram(std::span<const uint8_t>(file).subspan(VZ_HEADER_SIZE), header.startAddress);
    std::fputs(listing.text.c_str(), stdout);
    if (!flushed()) {
        std::fprintf(stderr, "vzbasic: the listing could not be written\n");
        return OUTPUT_ERROR;
    }
    // Empty lines are a warning and leave the exit status alone, unlike damage below, which
    // returns INPUT_ERROR although the sound part is already printed.
    for (const uint16_t number : listing.emptyLines)
        std::fprintf(stderr, "vzbasic: %s: line %u holds nothing; build would leave it out\n", path, number);
    if (!listing.damage.empty()) {
        std::fprintf(stderr, "vzbasic: %s is damaged: %s; listed as far as it is sound\n", path,
                     listing.damage.c_str());
        return INPUT_ERROR;
    }
    return OK;
}

// The output is touched only in the last step, so a bad name, an unreadable text or a faulty
// program line leaves an existing output file as it was.
int build(const VzbasicOptions& options) {
    // The choice rests on nameGiven, not on name being empty. A name derived from the file goes
    // through the same check as a given one.
    const std::string name = options.nameGiven ? options.name : tapeNameForTextFile(options.input);
    if (!tapeNameValid(name)) {
        std::fprintf(stderr, "vzbasic: --name %s: a tape name is up to %zu characters of printable ASCII\n",
                     name.c_str(), VZ_NAME_SIZE);
        return USAGE_ERROR;
    }
    const char* path = options.input.c_str();
    // Without this check, writing the program would overwrite the source text it was built from.
    if (isSameFile(options.input, options.output)) {
        std::fprintf(stderr, "vzbasic: %s is the text itself; it is not replaced\n", options.output.c_str());
        return INPUT_ERROR;
    }
    std::vector<unsigned char> text;
    std::string error;
    if (!readWholeFile(options.input, LARGEST_TEXT, text, error)) {
        std::fprintf(stderr, "vzbasic: %s: %s\n", path, error.c_str());
        return INPUT_ERROR;
    }
    // A text of exactly LARGEST_TEXT bytes passes; one byte more is refused.
    if (text.size() > LARGEST_TEXT) {
        std::fprintf(stderr, "vzbasic: %s is larger than any program's text\n", path);
        return INPUT_ERROR;
    }
    std::vector<uint8_t> file;
    ProgramTextProblem problem;
    // The text is passed as a view into the bytes just read, without a copy. On failure, problem
    // locates the fault, printed as path:line:column.
    if (!programFileFromText({reinterpret_cast<const char*>(text.data()), text.size()}, name, file,
                             problem)) {
        std::fprintf(stderr, "vzbasic: %s:%zu:%u: %s; nothing written\n", path, problem.line, problem.column,
                     problem.message.c_str());
        return INPUT_ERROR;
    }
    if (!writeWholeFile(options.output, file, error)) {
        std::fprintf(stderr, "vzbasic: %s: %s\n", options.output.c_str(), error.c_str());
        return OUTPUT_ERROR;
    }
    return OK;
}

} // namespace

int main(int argc, char** argv) {
    VzbasicOptions options;
    std::string message;
    switch (parseCommandLine(argc, argv, options, message)) {
    case CommandLine::Help: std::fputs(VZBASIC_USAGE, stdout); return flushed() ? OK : OUTPUT_ERROR;
    case CommandLine::Version:
        std::printf("vzbasic %s\n", PELMO_VERSION);
        return flushed() ? OK : OUTPUT_ERROR;
    case CommandLine::Error: std::fputs(message.c_str(), stderr); return USAGE_ERROR;
    case CommandLine::Run: break;
    }
    return options.command == VzbasicCommand::LIST ? list(options) : build(options);
}
