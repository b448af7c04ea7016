#include "platform/files/errors.h"
#include "platform/files/linefile.h"
#include "testsupport.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace dorvel::platform::files;

namespace {
QStringList readAll(const QString &path)
{
    LineFile f;
    EXPECT_EQ(f.open(path), NoError);
    QStringList lines;
    QString line;
    while (f.next(line) == NoError)
        lines << line;
    EXPECT_EQ(f.errorCode(), RecordNotAvailable);
    return lines;
}
} // namespace

TEST(LineFile, ReadsWholeLinesWithEitherLineEnd)
{
    QTemporaryDir dir;
    const QByteArray longLine(5000, 'x');
    const QString path =
        dorvel::test::writeFile(dir, "a.txa", "uno\r\ndos\n\n" + longLine + "\r\nÚltima sin fin");
    const QStringList lines = readAll(path);
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines[0], "uno");
    EXPECT_EQ(lines[1], "dos");
    EXPECT_EQ(lines[2], "");
    EXPECT_EQ(lines[3].size(), 5000);
    EXPECT_EQ(lines[4], QString::fromUtf8("Última sin fin"));
}

TEST(LineFile, ReadsLatin1LinesOfOlderExports)
{
    QTemporaryDir dir;
    const QString path = dorvel::test::writeFile(dir, "b.txa", QByteArray("Direcci\xf3n\n"));
    EXPECT_EQ(readAll(path), QStringList{QString::fromUtf8("Dirección")});
}

TEST(LineFile, MissingFileAndFolderAreErrorsNamingThePath)
{
    QTemporaryDir dir;
    LineFile f;
    EXPECT_EQ(f.open(dir.filePath("nada.txa")), FileNotFound);
    EXPECT_TRUE(f.errorText().contains("nada.txa"));
    EXPECT_EQ(f.open(dir.path()), AccessDenied);
    QString line;
    EXPECT_NE(f.next(line), NoError);
}
