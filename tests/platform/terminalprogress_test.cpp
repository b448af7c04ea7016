// The progress line of the command line.
#include "platform/terminalprogress.h"

#include <QBuffer>
#include <gtest/gtest.h>

using dorvel::platform::TerminalProgress;

TEST(TerminalProgress, RedrawsOneLineInPlaceAndErasesItWhenCleared)
{
    QBuffer b;
    b.open(QIODevice::WriteOnly);
    {
        TerminalProgress p(&b, true, 0);
        p.update(QStringLiteral("Leyendo: 1"));
        p.update(QStringLiteral("Leyendo: 2"));
        p.clear();
        p.clear(); // nothing showing: nothing written
    }
    EXPECT_EQ(b.data(), QByteArray("\rLeyendo: 1\x1b[K\rLeyendo: 2\x1b[K\r\x1b[K"));
}

TEST(TerminalProgress, RedrawsAtMostOncePerIntervalButAtOnceAfterAClear)
{
    QBuffer b;
    b.open(QIODevice::WriteOnly);
    {
        TerminalProgress p(&b, true, 60 * 60 * 1000);
        p.update(QStringLiteral("a"));
        p.update(QStringLiteral("b")); // within the interval: skipped
        p.clear();
        p.update(QStringLiteral("c"));
    } // the end erases the line
    EXPECT_EQ(b.data(), QByteArray("\ra\x1b[K\r\x1b[K\rc\x1b[K\r\x1b[K"));
}

TEST(TerminalProgress, WritesNothingWhereNoTerminalShowsIt)
{
    QBuffer b;
    b.open(QIODevice::WriteOnly);
    {
        TerminalProgress p(&b, false, 0);
        p.update(QStringLiteral("a"));
        p.clear();
        EXPECT_FALSE(p.shown());
    }
    EXPECT_TRUE(b.data().isEmpty());
    // The tests' standard error is a pipe or a file, never a terminal.
    TerminalProgress onStderr;
    EXPECT_FALSE(onStderr.shown());
}
