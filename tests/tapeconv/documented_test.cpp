// Every exit status of datasift is documented: in the README's DATASIFT section and in its manual
// page. A new ending without its line there fails here.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "ending.h"

namespace {

std::string fileText(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

TEST(Documented, EveryExitStatusInTheReadmeAndTheManualPage) {
    const std::string readme = fileText(SOURCE_DIR "/README.md");
    const std::string manual = fileText(SOURCE_DIR "/man/datasift.1");
    const std::size_t start = readme.find("## DATASIFT");
    ASSERT_NE(start, std::string::npos);
    const std::string section = readme.substr(start, readme.find("\n## ", start + 1) - start);
    for (int status = static_cast<int>(Ending::AllDone); status <= static_cast<int>(Ending::ConsoleFailed);
         ++status) {
        EXPECT_NE(section.find("\n| " + std::to_string(status) + " |"), std::string::npos)
            << "README: status " << status;
        EXPECT_NE(manual.find("\n.B " + std::to_string(status) + "\n"), std::string::npos)
            << "man/datasift.1: status " << status;
    }
}

} // namespace
