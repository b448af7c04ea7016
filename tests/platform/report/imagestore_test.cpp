// Pictures of image controls: what is read, and what is taken as a missing image.
#include "platform/report/imagestore.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace dorvel::platform::report;

TEST(ImageStore, OnlyARegularFileOfASaneSizeIsAPicture)
{
    QTemporaryDir dir;
    const QString png = dir.filePath("punto.png");
    QImage dot(4, 4, QImage::Format_RGB32);
    dot.fill(Qt::red);
    ASSERT_TRUE(dot.save(png));
    EXPECT_TRUE(loadImage(png)->isValid());

    const QString fifo = dir.filePath("espera.png");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // Past the limit, however it starts: a sparse file costs no disk.
    const QString huge = dir.filePath("enorme.png");
    ASSERT_TRUE(QFile::copy(png, huge));
    {
        QFile f(huge);
        ASSERT_TRUE(f.resize(MaxImageBytes + 1));
    }
    const QString cases[] = {fifo, huge, dir.path(), dir.filePath("no-esta.png")};
    for (const QString &path : cases)
        EXPECT_FALSE(loadImage(path)->isValid()) << path.toStdString();
    // A device that never ends.
    if (QFileInfo::exists(QStringLiteral("/dev/zero"))) {
        EXPECT_FALSE(loadImage(QStringLiteral("/dev/zero"))->isValid());
    }
}
