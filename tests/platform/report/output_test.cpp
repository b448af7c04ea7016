#include "platform/report/metafile.h"
#include "platform/report/output.h"
#include "testsupport.h"

#include <QBuffer>
#include <QDataStream>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace dorvel::platform::report;

namespace {

// A small placeable metafile: a window of 100 × 100 filled with one red rectangle.
QByteArray redSquareMetafile()
{
    QByteArray body;
    QDataStream s(&body, QIODevice::WriteOnly);
    s.setByteOrder(QDataStream::LittleEndian);
    auto record = [&](quint32 words, quint16 function, std::initializer_list<quint16> params) {
        s << words << function;
        for (quint16 p : params)
            s << p;
    };
    s << quint16(1) << quint16(9) << quint16(0x0300) << quint32(0) << quint16(1) << quint32(7) << quint16(0);
    record(5, 0x020B, {0, 0});                 // window origin
    record(5, 0x020C, {100, 100});             // window extent
    record(7, 0x02FC, {0, 0x00FF, 0x0000, 0}); // solid brush, red (BGR 0000FFH)
    record(4, 0x012D, {0});                    // select it
    record(7, 0x041B, {100, 100, 0, 0});       // rectangle: bottom, right, top, left
    record(3, 0x0000, {});                     // end of file
    const quint32 words = quint32(body.size() / 2);
    QDataStream fix(&body, QIODevice::ReadWrite);
    fix.setByteOrder(QDataStream::LittleEndian);
    fix.device()->seek(6);
    fix << words;

    QByteArray head;
    QDataStream h(&head, QIODevice::WriteOnly);
    h.setByteOrder(QDataStream::LittleEndian);
    const quint16 w[10] = {0xCDD7, 0x9AC6, 0, 0, 0, 100, 100, 96, 0, 0};
    quint16 checksum = 0;
    for (quint16 v : w) {
        h << v;
        checksum ^= v;
    }
    h << checksum;
    return head + body;
}

Page pageWith(std::vector<DrawItem> items)
{
    Page p;
    p.measure = Measure::Millimetres;
    p.size = QSizeF(100, 50);
    p.paperTenthsMm = QSize(1000, 500);
    p.items = std::move(items);
    return p;
}

DrawItem image(const QString &path, QRectF rect)
{
    DrawItem d;
    d.kind = DrawItem::Kind::Image;
    d.rect = rect;
    d.imagePath = path;
    return d;
}

QColor pixelAtMm(const QImage &img, double xmm, double ymm, int dpi)
{
    return img.pixelColor(int(xmm / 25.4 * dpi), int(ymm / 25.4 * dpi));
}

} // namespace

TEST(Output, PdfHasOnePagePerPageAndReportsUnwritablePaths)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("out.pdf");
    {
        PdfOutput pdf(path, QStringLiteral("Listado"));
        DrawItem text;
        text.rect = QRectF(10, 10, 50, 5);
        text.text = QStringLiteral("Vinoteca Santa Rita S.A.");
        for (int i = 0; i < 3; ++i)
            ASSERT_TRUE(pdf.add(pageWith({text})));
        EXPECT_TRUE(pdf.finish());
        EXPECT_EQ(pdf.pages(), 3);
    }
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF"));
    EXPECT_EQ(QString::fromLatin1(bytes).count(QRegularExpression("/Type\\s*/Page\\b(?!s)")), 3);

    PdfOutput bad(dir.filePath("no/such/folder/out.pdf"));
    EXPECT_FALSE(bad.add(pageWith({})));
    EXPECT_FALSE(bad.error().isEmpty());
}

TEST(Output, ImagesAreDrawnScaledAndMissingOnesAsAFrame)
{
    QTemporaryDir dir;
    QImage blue(8, 8, QImage::Format_RGB32);
    blue.fill(Qt::blue);
    const QString png = dir.filePath("blue.png");
    ASSERT_TRUE(blue.save(png));
    const QString svg = dorvel::test::writeFile(
        dir, "green.svg",
        "<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10'><rect width='10' height='10' "
        "fill='#00ff00'/></svg>");
    const QString wmf = dorvel::test::writeFile(dir, "red.wmf", redSquareMetafile());

    PngOutput out(dir.filePath("pages"), 100);
    ASSERT_TRUE(out.add(pageWith({image(png, QRectF(5, 5, 20, 20)), image(svg, QRectF(30, 5, 20, 20)),
                                  image(wmf, QRectF(55, 5, 20, 20)),
                                  image(dir.filePath("missing.wmf"), QRectF(80, 5, 15, 20))})));
    const QImage page(dir.filePath("pages/page-001.png"));
    ASSERT_FALSE(page.isNull());
    EXPECT_EQ(page.width(), 394); // 100 mm at 100 dpi
    EXPECT_EQ(pixelAtMm(page, 15, 15, 100), QColor(Qt::blue));
    EXPECT_EQ(pixelAtMm(page, 40, 15, 100), QColor(0, 255, 0));
    EXPECT_EQ(pixelAtMm(page, 65, 15, 100), QColor(Qt::red));
    EXPECT_EQ(pixelAtMm(page, 87, 15, 100), QColor(Qt::white)); // inside the empty frame
    EXPECT_NE(pixelAtMm(page, 80, 15, 100), QColor(Qt::white)); // the frame itself
}

TEST(Output, MetafileReaderRejectsWhatIsNotAMetafile)
{
    QString error;
    EXPECT_TRUE(metafileToSvg(QByteArray("not a metafile at all"), &error).isEmpty());
    EXPECT_FALSE(error.isEmpty());
}
