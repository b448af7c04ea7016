// The picture formatter: a picture (the input up to its first line end) read once and
// used to format the rest of the input as every kind of value a report hands it: the
// text itself, the number it reads as, the eight bytes as a double (infinities, NaN,
// huge and tiny values), a day number, a date and a time.  What it looks for: crashes,
// hangs, undefined behaviour and outputs that grow without bound.
#include "platform/report/picture.h"

#include <QDate>
#include <QTime>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using dorvel::platform::report::Picture;
    const QByteArray all(reinterpret_cast<const char *>(data), qsizetype(size));
    const qsizetype cut = all.indexOf('\n');
    const QString pictureText = QString::fromUtf8(cut < 0 ? all : all.left(cut));
    const QByteArray rest = cut < 0 ? QByteArray() : all.mid(cut + 1);
    const QString valueText = QString::fromUtf8(rest);

    const Picture picture = Picture::parse(pictureText);
    double raw = 0;
    if (rest.size() >= qsizetype(sizeof raw))
        std::memcpy(&raw, rest.constData(), sizeof raw);
    const qlonglong n = valueText.trimmed().toLongLong();
    const QVariant values[] = {
        QVariant(valueText),
        QVariant(valueText.trimmed().toDouble()),
        QVariant(raw),
        QVariant(n),
        QVariant(QDate::fromJulianDay(n)),
        QVariant(QTime::fromMSecsSinceStartOfDay(int(std::llabs(n % 86400000)))),
        QVariant(),
    };
    for (const QVariant &v : values)
        picture.format(v);
    return 0;
}
