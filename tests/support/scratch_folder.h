// A folder of a test's own under the system's temporary directory, and whole files in and out.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// A fresh folder, removed with everything in it by the destructor. Each test that writes files
// makes one, so that tests running in parallel processes never share a file.
struct ScratchFolder {
    std::filesystem::path path;
    explicit ScratchFolder(const std::string& name = "test");
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
};

// A fresh folder "pelmo-NAME-XXXXXX" that the caller removes; empty when it cannot be made.
std::string makeScratchDirectory(const std::string& name);

std::vector<uint8_t> fileBytes(const std::filesystem::path& path);
bool startsWith(const std::vector<uint8_t>& whole, const std::vector<uint8_t>& part);
void putFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes);
std::string readWholeFile(const std::string& path);
