// datasift: decodes a recording of a VZ / Laser 310 cassette into a raw dump, a VZ file and a
// program file. See docs/datasift.md for the options and the exit statuses.
#include <string>
#include <vector>

#include "console.h"
#include "run.h"
#include "terminal.h"

int main(int argc, char** argv) {
    Terminal terminal;
    startTerminal(terminal);
    Console console;
    console.isTerminal = terminal.outputIsTerminal;
    std::vector<std::string> arguments(argv + 1, argv + argc);
    int status = runDatasift(arguments, console, terminal.inputIsTerminal ? pollKey : nullptr);
    restoreTerminal(terminal, console);
    return status;
}
