/*
 * Checks the order of the paths dataFileCandidates returns for one file name, using a table of
 * made-up environments passed in through a lookup function, so the real environment plays no part.
 */
#include "host/data_files.h"

#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace {

struct Case {
    const char* name;
    std::map<std::string, std::string> environment;
    std::vector<std::string> candidates;
};

TEST(DataFiles, CandidatesFollowTheWorkingDirectoryThenTheXdgFolders) {
    // In the third case ":x/y::/z:" splits into five entries, of which only "/z" is absolute, and
    // the relative XDG_DATA_HOME gives way to the default below HOME.
    const Case cases[] = {
        {"defaults from HOME",
         {{"HOME", "/home/u"}},
         {"vzrom.v20", "/home/u/.local/share/pelmo/vzrom.v20", "/usr/local/share/pelmo/vzrom.v20",
          "/usr/share/pelmo/vzrom.v20"}},
        {"both variables set",
         {{"HOME", "/home/u"}, {"XDG_DATA_HOME", "/data"}, {"XDG_DATA_DIRS", "/a:/b/c"}},
         {"vzrom.v20", "/data/pelmo/vzrom.v20", "/a/pelmo/vzrom.v20", "/b/c/pelmo/vzrom.v20"}},
        {"relative and empty entries are skipped",
         {{"HOME", "/home/u"}, {"XDG_DATA_HOME", "rel"}, {"XDG_DATA_DIRS", ":x/y::/z:"}},
         {"vzrom.v20", "/home/u/.local/share/pelmo/vzrom.v20", "/z/pelmo/vzrom.v20"}},
        {"no home at all", {{"XDG_DATA_DIRS", "/z"}}, {"vzrom.v20", "/z/pelmo/vzrom.v20"}},
    };
    for (const Case& c : cases) {
        // Like getenv, gives null for an unset variable; the pointer stays valid because the table
        // outlives the call.
        const EnvironmentLookup lookup = [&](const char* variable) -> const char* {
            const auto found = c.environment.find(variable);
            return found == c.environment.end() ? nullptr : found->second.c_str();
        };
        EXPECT_EQ(dataFileCandidates("vzrom.v20", lookup), c.candidates) << c.name;
    }
}

} // namespace
