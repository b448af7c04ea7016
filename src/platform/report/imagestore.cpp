#include "platform/report/imagestore.h"

#include "platform/report/metafile.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <QPainter>
#include <QSvgRenderer>
#include <mutex>

namespace dorvel::platform::report {

namespace {

std::shared_ptr<const LoadedImage> readImage(const QString &path)
{
    auto img = std::make_shared<LoadedImage>();
    // Only a regular file of a sane size is a picture: a device never ends and a
    // FIFO blocks its reader for ever.
    const QFileInfo info(path);
    if (!info.isFile() || info.size() > MaxImageBytes)
        return img;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly) || f.isSequential())
        return img;
    const QByteArray bytes = f.read(MaxImageBytes + 1); // the file may have grown since
    if (bytes.size() > MaxImageBytes)
        return img;
    const QString suffix = QFileInfo(path).suffix().toLower();
    const bool placeableWmf = bytes.startsWith(QByteArray::fromHex("d7cdc69a"));
    if (suffix == QLatin1String("wmf") || placeableWmf) {
        img->svg = metafileToSvg(bytes, nullptr);
    } else if (suffix == QLatin1String("svg") || bytes.contains("<svg")) {
        if (QSvgRenderer(bytes).isValid())
            img->svg = bytes;
    } else {
        img->raster = QImage::fromData(bytes);
    }
    return img;
}

} // namespace

void LoadedImage::draw(QPainter &p, const QRectF &target) const
{
    if (!raster.isNull()) {
        p.drawImage(target, raster);
    } else if (!svg.isEmpty()) {
        QSvgRenderer renderer(svg);
        renderer.render(&p, target);
    }
}

std::shared_ptr<const LoadedImage> loadImage(const QString &path)
{
    static std::mutex lock;
    static QHash<QString, std::shared_ptr<const LoadedImage>> cache;
    const QFileInfo info(path);
    const QString key =
        info.absoluteFilePath() + u'|' + QString::number(info.lastModified().toMSecsSinceEpoch());
    {
        std::lock_guard guard(lock);
        if (auto it = cache.constFind(key); it != cache.constEnd())
            return *it;
    }
    auto img = readImage(path);
    std::lock_guard guard(lock);
    cache.insert(key, img);
    return img;
}

} // namespace dorvel::platform::report
