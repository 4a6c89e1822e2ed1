// Every exit status of datasift is documented: in its page of the manual and in its manual page. A
// new ending without its line there fails here.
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

TEST(Documented, EveryExitStatusInTheUsersManualAndTheManualPage) {
    const std::string page = fileText(SOURCE_DIR "/docs/datasift.md");
    const std::string manual = fileText(SOURCE_DIR "/man/datasift.1");
    ASSERT_FALSE(page.empty());
    for (int status = static_cast<int>(Ending::AllDone); status <= static_cast<int>(Ending::ConsoleFailed);
         ++status) {
        EXPECT_NE(page.find("\n| " + std::to_string(status) + " |"), std::string::npos)
            << "docs/datasift.md: status " << status;
        EXPECT_NE(manual.find("\n.B " + std::to_string(status) + "\n"), std::string::npos)
            << "man/datasift.1: status " << status;
    }
}

} // namespace
