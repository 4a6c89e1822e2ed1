// Running the datasift binary as a user would, and comparing the files it writes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tool_run.h"

// Runs datasift with the arguments in directory, stdin from /dev/null.
inline ToolRun runDatasiftIn(const std::filesystem::path& directory,
                             const std::vector<std::string>& arguments) {
    return runTool(DATASIFT_PATH, directory, arguments);
}

// "first difference at byte N: got 0xAA, wanted 0xBB" (or the sizes), "" when equal.
std::string firstDifference(const std::vector<uint8_t>& got, const std::vector<uint8_t>& wanted);
