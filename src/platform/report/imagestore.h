#pragma once
// The pictures of image controls, loaded once per file and shared by every page
// and thread.  PNG, JPEG, BMP and SVG come through Qt's readers, Windows
// metafiles through libwmf.  A file that is missing or cannot be read is
// remembered as such; the painter then draws an empty frame.  So is anything that
// is not a regular file (a device, a FIFO, a folder) and a file over MaxImageBytes.
#include <QByteArray>
#include <QImage>
#include <QString>
#include <memory>

class QPainter;
class QRectF;

namespace dorvel::platform::report {

struct LoadedImage {
    QImage raster;  // PNG, JPEG, BMP ...
    QByteArray svg; // SVG, and metafiles played into SVG
    bool isValid() const { return !raster.isNull() || !svg.isEmpty(); }
    // Draws the picture scaled into `target`.
    void draw(QPainter &p, const QRectF &target) const;
};

// The largest picture file read, in bytes.
constexpr qint64 MaxImageBytes = qint64(64) * 1024 * 1024;

// The picture in `path`; never null, but not valid when the file cannot be read.
std::shared_ptr<const LoadedImage> loadImage(const QString &path);

} // namespace dorvel::platform::report
