#include "host/screenshot.h"

#include "host/output_guard.h"
#include "machine/display.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageWriter>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

namespace {

bool failWithErrno(const std::string& path, std::string& error) {
    error = path + ": " + std::strerror(errno);
    return false;
}

bool exists(const std::string& path) {
    struct stat status {};
    return stat(path.c_str(), &status) == 0;
}

// The bytes as the file at path, every write and the close checked: a full disk shows up at the
// close, when the buffer goes out. A file this run makes and cannot finish goes again; one that
// was there is left alone. A device or a FIFO (/dev/stdout) is written as it is.
bool writeEndFile(const std::string& path, const char* bytes, std::size_t size, std::string& error) {
    const bool existed = exists(path);
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return failWithErrno(path, error);
    const bool written = std::fwrite(bytes, 1, size, file) == size;
    const int writeReason = errno;
    const bool closed = std::fclose(file) == 0;
    if (!written) errno = writeReason;
    if (written && closed) return true;
    failWithErrno(path, error);
    if (!existed) std::remove(path.c_str());
    return false;
}

} // namespace

// The picture is encoded in memory first and written with plain stdio.
bool writeScreenshot(const uint32_t* pixels, const std::string& path, std::string& error) {
    QImage frame(reinterpret_cast<const uchar*>(pixels), FRAME_WIDTH, FRAME_HEIGHT, FRAME_WIDTH * 4,
                 QImage::Format_RGB32);
    // A new image takes the density of the screen, when there is one: a fixed one makes the window's
    // file and the headless one of the same frame the same bytes.
    frame.setDotsPerMeterX(SCREENSHOT_DOTS_PER_METRE);
    frame.setDotsPerMeterY(SCREENSHOT_DOTS_PER_METRE);
    QByteArray encoded;
    QBuffer buffer(&encoded);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, screenshotFormat(path).c_str());
    if (!writer.write(frame)) {
        error = path + ": " + writer.errorString().toStdString();
        return false;
    }
    return writeEndFile(path, encoded.constData(), static_cast<std::size_t>(encoded.size()), error);
}

bool writeScreenText(const std::string& text, const std::string& path, std::string& error) {
    return writeEndFile(path, text.data(), text.size(), error);
}
