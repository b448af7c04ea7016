// Faults injected under the store (see faultvfs.h): for each kind, the Nth write
// point of the import, the designer's save and the report list's delete fails, for
// every N the operation has.  After each fault the store files pass integrity_check
// and hold exactly the state before the failed transaction (or after it, when the
// operation says it succeeded), the user was told, and the same operation run again
// without a fault succeeds.  Each test prints its figures, with how many faults were
// told more than once or not in the user's words.
#include "faultvfs.h"
#include "operaciones.h"
#include "platform/files/context.h"
#include "store/dictionary.h"
#include "store_state.h"
#include "testsupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>
#include <iostream>
#include <map>

using namespace dorvel::test;

namespace {

struct Figures {
    int points = 0;   // write points of the kind the operation went through
    int failed = 0;   // faults the operation reported
    int absorbed = 0; // faults after which it still succeeded whole
    int journals = 0; // faults after which a journal file was left behind
    int twice = 0;    // faults told in more than one message
    int unclear = 0;  // faults told in words that are not the user's (see clearMessage())
    std::map<QString, int> messages;
};

using Operation = std::function<Outcome(const QString &dir, const std::function<void()> &arm)>;
// Checks the state after one fault; `context` names the fault for failures.
using Expect = std::function<void(const QStringList &before, const QStringList &after, const Outcome &o,
                                  const std::string &context)>;

Figures everyPoint(Fault kind, const std::function<void(const QString &)> &prepare, const Operation &run,
                   const Expect &expect)
{
    FaultVfs::install();
    Figures f;
    for (int n = 1;; ++n) {
        QTemporaryDir dir;
        prepare(dir.path());
        const QStringList before = storeRows(dir.path());
        const Outcome o = run(dir.path(), [&] { FaultVfs::arm(kind, n); });
        const bool fired = FaultVfs::fired();
        FaultVfs::disarm();
        if (!fired) {
            f.points = n - 1;
            break;
        }
        const std::string context = std::string(faultName(kind)) + " fault at point " + std::to_string(n);
        if (!leftJournals(dir.path()).isEmpty())
            ++f.journals;
        EXPECT_EQ(storeIntegrity(dir.path()), QString()) << context;
        expect(before, storeRows(dir.path()), o, context);
        if (o.ok) {
            ++f.absorbed;
        } else {
            ++f.failed;
            if (o.messages.size() > 1)
                ++f.twice;
            if (std::any_of(o.messages.begin(), o.messages.end(),
                            [](const QString &m) { return !clearMessage(m); }))
                ++f.unclear;
            for (QString m : o.messages)
                ++f.messages[m.replace(dir.path(), QStringLiteral("DIR"))];
        }
        const Outcome again = run(dir.path(), {});
        EXPECT_TRUE(again.ok) << context << ": the store is not usable afterwards: "
                              << again.messages.join(u'\n').toStdString();
        if (::testing::Test::HasFailure()) {
            f.points = n;
            break; // the first fault that breaks something is enough to read
        }
    }
    return f;
}

void print(const char *operation, Fault kind, const Figures &f)
{
    std::cout << "[figures] " << operation << ", " << faultName(kind) << " faults: " << f.points
              << " points, " << f.failed << " reported, " << f.absorbed << " absorbed, " << f.journals
              << " left a journal, " << f.twice << " told more than once, " << f.unclear
              << " told unclearly\n";
    for (const auto &[text, times] : f.messages)
        std::cout << "[figures]   " << times << " x " << text.toStdString() << '\n';
}

// The user is told.  Whether once and clearly is counted for the figures: the file
// layer and the tools above it still tell some faults twice, and in the database
// engine's own words; print() shows them.
void toldTheUser(const Outcome &o, const std::string &context)
{
    EXPECT_GE(o.messages.size(), 1) << context << ": a failure nobody was told of";
}

// A store holds either what it held before the operation (which then told the user)
// or all that the operation writes (which then said nothing).  With readsAfter, the
// operation reads the store again once its write is done (the list shows the reports
// left), and a fault there may be told although the write is whole.
Expect beforeOrAfter(const QStringList &whole, bool readsAfter = false)
{
    return [whole, readsAfter](const QStringList &before, const QStringList &after, const Outcome &o,
                               const std::string &context) {
        if (after == whole && (o.ok || readsAfter)) {
            if (!o.ok)
                toldTheUser(o, context); // of the fault in the read after the write
        } else if (o.ok) {
            ADD_FAILURE() << context << ": succeeded but the store does not hold the result";
        } else {
            EXPECT_EQ(after, before) << context << ": failed but the store changed; told: "
                                     << o.messages.join(u'\n').toStdString();
            toldTheUser(o, context);
        }
    };
}

QString sample()
{
    return samplePath(QStringLiteral("clientes.txa"));
}

void imported(const QString &dir)
{
    ASSERT_TRUE(importo(dir, sample()).ok);
}

// What one run without fault leaves, from a folder prepared the same way.
QStringList whole(const std::function<void(const QString &)> &prepare, const Operation &run)
{
    QTemporaryDir dir;
    prepare(dir.path());
    EXPECT_TRUE(run(dir.path(), {}).ok);
    return storeRows(dir.path());
}

class StoreFaults : public ::testing::TestWithParam<Fault> {};

} // namespace

TEST(FaultVfs, TheProgramsConnectionsGoThroughIt)
{
    FaultVfs::install();
    QTemporaryDir dir;
    FaultVfs::arm(Fault::None, 0);
    ASSERT_TRUE(importo(dir.path(), sample()).ok);
    EXPECT_GT(FaultVfs::count(Fault::Write), 0) << "Qt's SQLite driver does not use the process's libsqlite3";
    EXPECT_GT(FaultVfs::count(Fault::Sync), 0);
    EXPECT_GT(FaultVfs::count(Fault::Lock), 0);
    // And a fault reaches the program.
    QTemporaryDir other;
    FaultVfs::arm(Fault::Write, 1);
    EXPECT_FALSE(importo(other.path(), sample()).ok);
    FaultVfs::disarm();
}

// A write that fails on a full disk or a failing disk is often rolled back by SQLite
// itself; the rollback that follows must not put "cannot rollback - no transaction
// is active" in the place of what failed.
TEST(FaultVfs, ARollbackAfterAFailedWriteLeavesTheWritesOwnError)
{
    FaultVfs::install();
    int faults = 0;
    for (Fault kind : {Fault::Write, Fault::DiskFull})
        for (int n = 1;; ++n) {
            QTemporaryDir dir;
            dorvel::platform::files::Context ctx(dir.path());
            dorvel::store::Dictionary dic(ctx);
            ASSERT_EQ(dic.openLayout(), 0);
            FaultVfs::arm(kind, n);
            for (int i = 0; i < 3; ++i) {
                dic.DVLISTNOMBRES.clear();
                dic.DVLINO.NOMBRELISTADO = QStringLiteral("L%1").arg(i);
                (void)dic.DVLISTNOMBRES.insert(); // the one that fails is read below
            }
            const bool fired = FaultVfs::fired();
            FaultVfs::disarm();
            if (!fired)
                break;
            ++faults;
            EXPECT_FALSE(ctx.lastError().contains(QLatin1String("rollback"), Qt::CaseInsensitive))
                << faultName(kind) << " fault at point " << n << ": " << ctx.lastError().toStdString();
        }
    EXPECT_GT(faults, 0);
}

TEST_P(StoreFaults, TheImportKeepsWholeSectionsAndSaysWhatFailed)
{
    const auto nothing = [](const QString &) {};
    const Operation run = [](const QString &dir, const std::function<void()> &arm) {
        return importo(dir, sample(), arm);
    };
    const QStringList full = whole(nothing, run);
    ASSERT_EQ(reportsInOrder(full).size(), 2);
    const Figures f = everyPoint(
        GetParam(), nothing, run,
        [&](const QStringList &, const QStringList &after, const Outcome &o, const std::string &context) {
            if (o.ok) {
                EXPECT_EQ(after, full) << context;
                EXPECT_EQ(o.messages, QStringList()) << context;
            } else {
                EXPECT_GE(prefixOf(after, full), 0) << context << ": not the state after whole sections";
                toldTheUser(o, context);
            }
        });
    EXPECT_GT(f.points, 0);
    print("import", GetParam(), f);
}

TEST_P(StoreFaults, TheDesignersSaveWritesAllOrNothing)
{
    const Operation run = [](const QString &dir, const std::function<void()> &arm) {
        return guardoDiseno(dir, QStringLiteral("LClientes"), arm);
    };
    const Figures f = everyPoint(GetParam(), imported, run, beforeOrAfter(whole(imported, run)));
    EXPECT_GT(f.points, 0);
    print("designer save", GetParam(), f);
}

TEST_P(StoreFaults, TheListsDeleteTakesTheWholeReportOrNothing)
{
    const Figures f =
        everyPoint(GetParam(), imported, borroListado, beforeOrAfter(whole(imported, borroListado), true));
    EXPECT_GT(f.points, 0);
    print("report delete", GetParam(), f);
}

INSTANTIATE_TEST_SUITE_P(Kinds, StoreFaults,
                         ::testing::Values(Fault::Write, Fault::Sync, Fault::Lock, Fault::DiskFull),
                         [](const ::testing::TestParamInfo<Fault> &i) {
                             switch (i.param) {
                             case Fault::Write:
                                 return "Write";
                             case Fault::Sync:
                                 return "Sync";
                             case Fault::Lock:
                                 return "Lock";
                             default:
                                 return "DiskFull";
                             }
                         });
