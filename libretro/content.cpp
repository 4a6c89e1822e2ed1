#include "libretro/content.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string_view>

namespace {

struct ExtensionKind {
    std::string_view extension;
    ContentKind kind;
};

constexpr ExtensionKind CONTENT_EXTENSIONS[] = {
    {".vz", ContentKind::PROGRAM},    {".bas", ContentKind::PROGRAM},    {".vzs", ContentKind::STATE},
    {".wav", ContentKind::RECORDING}, {".flac", ContentKind::RECORDING}, {".ogg", ContentKind::RECORDING},
    {".m3u", ContentKind::LIST},
};

std::string lowerCase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

} // namespace

ContentKind contentKind(const std::string& path) {
    const std::string extension = lowerCase(std::filesystem::path(path).extension().string());
    for (const ExtensionKind& entry : CONTENT_EXTENSIONS) {
        if (entry.extension == extension) return entry.kind;
    }
    return ContentKind::UNKNOWN;
}

std::string fileName(const std::string& path) {
    return std::filesystem::path(path).filename().string();
}

std::vector<std::string> listEntries(std::span<const uint8_t> text, const std::string& listPath) {
    const std::filesystem::path folder = std::filesystem::path(listPath).parent_path();
    std::vector<std::string> entries;
    std::string line;
    auto take = [&] {
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
            line.pop_back();
        const std::size_t start = line.find_first_not_of(" \t");
        if (start != std::string::npos && line[start] != '#') {
            const std::filesystem::path entry = line.substr(start);
            entries.push_back((entry.is_absolute() ? entry : folder / entry).string());
        }
        line.clear();
    };
    for (uint8_t byte : text) {
        if (byte == '\n')
            take();
        else
            line += static_cast<char>(byte);
    }
    take();
    return entries;
}

bool readWholeFile(const std::string& path, std::vector<uint8_t>& bytes, std::string& error) {
    std::error_code status;
    if (!std::filesystem::is_regular_file(path, status)) {
        error = status                          ? status.message()
                : std::filesystem::exists(path) ? "not a regular file"
                                                : "no such file";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (!in.good() && !in.eof()) {
        error = std::strerror(errno);
        return false;
    }
    return true;
}
