#include "host/screenshot.h"

#include "machine/display.h"

#include <QImage>
#include <QImageWriter>

bool writeScreenshot(const std::string& path, std::string& error) {
    const QImage frame(reinterpret_cast<const uchar*>(frameBitmap), FRAME_WIDTH, FRAME_HEIGHT,
                       FRAME_WIDTH * 4, QImage::Format_RGB32);
    QImageWriter writer(QString::fromStdString(path), "png");
    if (writer.write(frame)) return true;
    error = path + ": " + writer.errorString().toStdString();
    return false;
}
