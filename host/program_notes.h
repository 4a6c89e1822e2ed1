// What is said about a program file once it has loaded: what is odd about it (its magic, its
// type, a body in the ROM) as warnings on stderr, and that a BASIC program needs the VZ ROM
// when the open ROM runs in its place, on stderr and on the emulated screen.
#pragma once

#include <string>

void reportLoadedProgram(const std::string& path);
