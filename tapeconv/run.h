// One DATASIFT run from the banner to the closing of the files.
#pragma once

#include <string>
#include <vector>

#include "ending.h"

struct Console;

// Runs the converter on the program's arguments. pollKey gives the key waiting or -1 and is null
// when no keyboard can be polled. Returns how the run ended; a run stopped by a signal returns
// 128 + the signal number as its exit status.
int runDatasift(const std::vector<std::string>& arguments, Console& console, int (*pollKey)());
