/*
 * Makes temporary folders for tests and removes them, and moves whole files in and out as raw
 * bytes.
 */
#include "scratch_folder.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

ScratchFolder::ScratchFolder(const std::string& name) : path(makeScratchDirectory(name)) {}

ScratchFolder::~ScratchFolder() {
    // The error_code overload keeps a failed removal from throwing out of the destructor. The path
    // is empty when the folder could not be made, and then nothing is removed.
    std::error_code ignored;
    if (!path.empty()) std::filesystem::remove_all(path, ignored);
}

std::string makeScratchDirectory(const std::string& name) {
    std::string pattern = (std::filesystem::temp_directory_path() / ("pelmo-" + name + "-XXXXXX")).string();
    // mkdtemp replaces the six X's in place, so pattern holds the real folder name afterwards.
    if (mkdtemp(pattern.data()) == nullptr) return {};
    return pattern;
}

std::vector<uint8_t> fileBytes(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

bool startsWith(const std::vector<uint8_t>& whole, const std::vector<uint8_t>& part) {
    // The size test comes first, since std::equal would read past a shorter whole. An empty part
    // matches.
    return part.size() <= whole.size() && std::equal(part.begin(), part.end(), whole.begin());
}

void putFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::string readWholeFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream contents;
    contents << file.rdbuf();
    return contents.str();
}
