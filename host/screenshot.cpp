#include "host/screenshot.h"

#include "machine/display.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageWriter>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

bool failWithErrno(const std::string& path, std::string& error) {
    error = path + ": " + std::strerror(errno);
    return false;
}

} // namespace

// The picture is encoded in memory first and written with plain stdio, so that every write and
// the close are checked: a full disk shows up at the close, when the buffer goes out.
bool writeScreenshot(const uint32_t* pixels, const std::string& path, std::string& error) {
    const QImage frame(reinterpret_cast<const uchar*>(pixels), FRAME_WIDTH, FRAME_HEIGHT, FRAME_WIDTH * 4,
                       QImage::Format_RGB32);
    QByteArray encoded;
    QBuffer buffer(&encoded);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (!writer.write(frame)) {
        error = path + ": " + writer.errorString().toStdString();
        return false;
    }
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return failWithErrno(path, error);
    const std::size_t size = static_cast<std::size_t>(encoded.size());
    const bool written = std::fwrite(encoded.constData(), 1, size, file) == size;
    const int writeReason = errno;
    const bool closed = std::fclose(file) == 0;
    if (!written) errno = writeReason;
    if (!written || !closed) return failWithErrno(path, error);
    return true;
}
