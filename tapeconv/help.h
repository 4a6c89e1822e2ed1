// The help text, shown for an empty command line or one with "?" in it.
#pragma once

struct Console;

void showHelp(Console& console);
