// Processes killed (SIGKILL) at random moments of a store write: the import of an
// export of many reports, which commits whole sections as it goes, and the designer's
// save.  After every kill the store files pass integrity_check and hold a state the
// write can leave: whole sections of the import (the first k reports, exactly as a
// whole import stores them), or the save's state before or after; and the write run
// again succeeds.  DORVEL_KILLS sets the kills per test (default 5); each test prints
// its figures.
#include "faultvfs.h"
#include "operaciones.h"
#include "store_state.h"
#include "testsupport.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <iostream>

using namespace dorvel::test;

namespace {

int kills()
{
    bool ok = false;
    const int n = qEnvironmentVariableIntValue("DORVEL_KILLS", &ok);
    return ok && n > 0 ? n : 5;
}

// Waits for one line on the child's output; empty when it ended first.
QString lineOf(QProcess &p)
{
    while (!p.canReadLine())
        if (!p.waitForReadyRead(60000))
            return {};
    return QString::fromUtf8(p.readLine()).trimmed();
}

struct Kill {
    bool finished = false; // the write had ended when the kill came
    qint64 usAfterStart = 0;
};

// Starts the child, kills it `delayUs` after its write started (or lets it end when
// delayUs is negative) and returns how long the write took or when the kill came.
Kill runChild(const QStringList &args, qint64 delayUs)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(QStringLiteral(DORVEL_KILL_CHILD), args);
    EXPECT_TRUE(p.waitForStarted());
    EXPECT_EQ(lineOf(p), QStringLiteral("listo"));
    QElapsedTimer clock;
    clock.start();
    Kill k;
    if (delayUs < 0) {
        EXPECT_EQ(lineOf(p), QStringLiteral("hecho"));
        k.usAfterStart = clock.nsecsElapsed() / 1000;
        k.finished = true;
        p.waitForFinished();
        return k;
    }
    QThread::usleep(ulong(delayUs));
    k.usAfterStart = clock.nsecsElapsed() / 1000;
    p.kill();
    p.waitForFinished();
    k.finished = p.readAll().contains("hecho");
    return k;
}

// The first rows where two states differ, for readable failures.
std::string difference(const QStringList &a, const QStringList &b)
{
    for (qsizetype i = 0; i < std::max(a.size(), b.size()); ++i) {
        const QString x = a.value(i), y = b.value(i);
        if (x == y)
            continue;
        qsizetype c = 0;
        while (c < x.size() && c < y.size() && x[c] == y[c])
            ++c;
        const auto near = [c](const QString &s) {
            return s.mid(std::max<qsizetype>(0, c - 40), 120)
                .replace(u'\n', QStringLiteral("\\n"))
                .toStdString();
        };
        return "row " + std::to_string(i) + " of " + std::to_string(a.size()) + "/" +
               std::to_string(b.size()) + ", from character " + std::to_string(c) + ": «" + near(x) +
               "» against «" + near(y) + "»";
    }
    return "the same";
}

qint64 randomUpTo(qint64 us)
{
    return qint64(QRandomGenerator::global()->bounded(quint64(us) + 1));
}

} // namespace

TEST(Kills, AnImportKilledAnywhereLeavesWholeSections)
{
    QTemporaryDir work;
    const QString txa = writeFile(work, QStringLiteral("grande.txa"), exportOf(400, 8));
    QStringList full;
    {
        QTemporaryDir dir;
        ASSERT_TRUE(importo(dir.path(), txa).ok);
        full = storeRows(dir.path());
    }
    const int reports = int(reportsInOrder(full).size());
    ASSERT_EQ(reports, 400);
    qint64 duration = 0;
    {
        QTemporaryDir dir;
        duration = runChild({QStringLiteral("import"), dir.path(), txa}, -1).usAfterStart;
        const QStringList rows = storeRows(dir.path());
        EXPECT_TRUE(rows == full) << difference(rows, full);
    }
    int midway = 0, leftJournal = 0, fewest = reports, most = 0;
    const int n = kills();
    for (int i = 0; i < n; ++i) {
        QTemporaryDir dir;
        const Kill k = runChild({QStringLiteral("import"), dir.path(), txa}, randomUpTo(duration));
        const std::string context =
            "kill " + std::to_string(i + 1) + " at " + std::to_string(k.usAfterStart) + " µs";
        if (!k.finished)
            ++midway;
        if (!leftJournals(dir.path()).isEmpty())
            ++leftJournal;
        EXPECT_EQ(storeIntegrity(dir.path()), QString()) << context;
        const QStringList rows = storeRows(dir.path());
        const int kept = prefixOf(rows, full);
        EXPECT_GE(kept, 0) << context << ": not the first reports of a whole import: "
                           << difference(rows, firstReports(full, int(reportsInOrder(rows).size())));
        if (k.finished)
            EXPECT_EQ(kept, reports) << context;
        fewest = std::min(fewest, kept);
        most = std::max(most, kept);
        const Outcome again = importo(dir.path(), txa);
        EXPECT_TRUE(again.ok) << context << ": " << again.messages.join(u'\n').toStdString();
        EXPECT_EQ(reportsInOrder(storeRows(dir.path())).size(), reports) << context;
        if (::testing::Test::HasFailure())
            break;
    }
    std::cout << "[figures] import kills: " << n << " kills within the " << duration / 1000
              << " ms of an import of " << reports << " reports; " << midway << " mid-import, " << leftJournal
              << " left a journal (rolled back on the next open); reports kept from " << fewest << " to "
              << most << ", all whole\n";
}

TEST(Kills, ADesignersSaveKilledAnywhereWritesAllOrNothing)
{
    const QString report = QStringLiteral("LClientes");
    const auto prepare = [](const QString &dir) { ASSERT_TRUE(importo(dir, samplePath("clientes.txa")).ok); };
    QStringList before, after;
    {
        QTemporaryDir dir;
        prepare(dir.path());
        before = storeRows(dir.path());
        ASSERT_TRUE(guardoDiseno(dir.path(), report).ok);
        after = storeRows(dir.path());
        ASSERT_NE(before, after);
    }
    qint64 duration = 0;
    {
        QTemporaryDir dir;
        prepare(dir.path());
        duration = runChild({QStringLiteral("save"), dir.path(), report}, -1).usAfterStart;
        const QStringList rows = storeRows(dir.path());
        EXPECT_TRUE(rows == after) << difference(rows, after);
    }
    int midway = 0, leftJournal = 0, saved = 0;
    const int n = kills();
    for (int i = 0; i < n; ++i) {
        QTemporaryDir dir;
        prepare(dir.path());
        const Kill k = runChild({QStringLiteral("save"), dir.path(), report}, randomUpTo(duration));
        const std::string context =
            "kill " + std::to_string(i + 1) + " at " + std::to_string(k.usAfterStart) + " µs";
        if (!k.finished)
            ++midway;
        if (!leftJournals(dir.path()).isEmpty())
            ++leftJournal;
        EXPECT_EQ(storeIntegrity(dir.path()), QString()) << context;
        const QStringList rows = storeRows(dir.path());
        EXPECT_TRUE(rows == before || rows == after) << context << ": neither before nor after the save";
        if (k.finished)
            EXPECT_TRUE(rows == after) << context << ": " << difference(rows, after);
        if (rows == after)
            ++saved;
        EXPECT_TRUE(guardoDiseno(dir.path(), report).ok) << context;
        if (::testing::Test::HasFailure())
            break;
    }
    std::cout << "[figures] designer save kills: " << n << " kills within the " << duration / 1000
              << " ms of a save; " << midway << " mid-save, " << leftJournal
              << " left a journal (rolled back on the next open); " << saved << " found the save whole, "
              << n - saved << " found the store as before\n";
}
