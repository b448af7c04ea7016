// Faults injected under the store (see faultvfs.h): for each kind, the Nth write
// point of the import, the designer's save and the report list's delete fails, for
// every N the operation has.  After each fault the store files pass integrity_check
// and hold exactly the state before the failed transaction (or after it, when the
// operation says it succeeded), the user got exactly one message, in the user's
// words (what could not be done, what became of the data, what happened and to
// which file, what to do), and the same operation run again without a fault
// succeeds.  Each test prints its figures and the messages the user got.
#include "faultvfs.h"
#include "operaciones.h"
#include "platform/errors.h"
#include "platform/files/context.h"
#include "store/dictionary.h"
#include "store_state.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <cctype>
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
using Expect = std::function<void(const QString &dir, const QStringList &before, const QStringList &after,
                                  const Outcome &o, const std::string &context)>;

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
        expect(dir.path(), before, storeRows(dir.path()), o, context);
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

// What the one message of a failed run says, beside the operation's own words:
// which kinds of fault it is told as (a lock that fails stops a read or a write).
struct Case {
    const char *operation; // "import", "designer save", "report delete"
    Fault kind;
    const char *happened; // what happened, in the user's words (a pattern)
};

void PrintTo(const Case &c, std::ostream *os)
{
    *os << c.operation << ", " << faultName(c.kind) << " faults";
}

// An operation's own words: what could not be done and what became of the data.
struct Words {
    const char *doing;
    const char *kept;
};

Words wordsOf(const std::string &operation)
{
    if (operation == "import")
        return {
            "^(La importación se detuvo|No se pudo abrir el almacén de listados)",
            "(Lo que ya estaba grabado quedó entero y ningún listado quedó a medias|No se grabó nada)\\."};
    if (operation == "designer save")
        return {"^No se grabó el diseño del listado LClientes\\.",
                "El listado quedó en el almacén como estaba y los cambios siguen en pantalla\\."};
    return {"^No se borró el listado LClientes\\.", "El listado sigue entero en el almacén\\."};
}

void expectMatch(const QString &text, const QString &pattern, const std::string &context, const char *what)
{
    EXPECT_TRUE(QRegularExpression(pattern).match(text).hasMatch())
        << context << ": the message does not say " << what << ": " << text.toStdString();
}

// The user got exactly one message, and it is the clear one: in the user's words,
// it says what could not be done (doing), what became of the data (kept), what
// happened (happened) to which file of dir, and what the user can do.
void toldOnceAndClearly(const Outcome &o, const QString &dir, const std::string &context,
                        const QString &doing, const QString &kept, const QString &happened)
{
    ASSERT_EQ(o.messages.size(), 1) << context << ": told " << o.messages.size() << " times:\n"
                                    << o.messages.join(u'\n').toStdString();
    const QString &m = o.messages.first();
    EXPECT_TRUE(clearMessage(m)) << context << ": not in the user's words: " << m.toStdString();
    if (!doing.isEmpty())
        expectMatch(m, doing, context, "what could not be done");
    if (!kept.isEmpty())
        expectMatch(m, kept, context, "what became of the data");
    expectMatch(m, happened, context, "what happened");
    EXPECT_TRUE(m.contains(QDir::toNativeSeparators(dir)))
        << context << ": names no file: " << m.toStdString();
    EXPECT_TRUE(m.contains(QLatin1String("vuelva a intentarlo"), Qt::CaseInsensitive))
        << context << ": says nothing the user can do: " << m.toStdString();
}

// A store holds either what it held before the operation (which then told the user
// once and clearly) or all that the operation writes (which then said nothing), or
// that without the operation's version in the layout history (which then said so).
// With readsAfter, the operation reads the store again once its write is done (the
// list shows the reports left), and a fault there is told, once, as a failed read.
Expect beforeOrAfter(const Case &c, const QStringList &whole, bool readsAfter = false)
{
    return [c, whole, readsAfter](const QString &dir, const QStringList &before, const QStringList &after,
                                  const Outcome &o, const std::string &context) {
        const Words w = wordsOf(c.operation);
        if (after == whole && (o.ok || readsAfter)) {
            if (!o.ok)
                toldOnceAndClearly(
                    o, dir, context, {}, {},
                    QStringLiteral("^No se pudo leer el archivo .*: el disco falló al leer\\."));
            else
                EXPECT_EQ(o.messages, QStringList()) << context;
        } else if (withoutHistory(after) == withoutHistory(whole) && toldHistoryNotKept(o.messages)) {
            // A fault in the layout history's file alone: the write went on whole
            // without its version, and the user was told so, once and clearly.
            EXPECT_TRUE(clearMessage(o.messages.first()))
                << context << ": " << o.messages.first().toStdString();
        } else if (o.ok) {
            ADD_FAILURE() << context << ": succeeded but the store does not hold the result";
        } else {
            EXPECT_EQ(after, before) << context << ": failed but the store changed; told: "
                                     << o.messages.join(u'\n').toStdString();
            toldOnceAndClearly(o, dir, context, QString::fromUtf8(w.doing), QString::fromUtf8(w.kept),
                               QString::fromUtf8(c.happened));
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

class StoreFaults : public ::testing::TestWithParam<Case> {};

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
            dorvel::platform::HeldMessages told; // what insert() tells is not read here
            FaultVfs::arm(kind, n);
            for (int i = 0; i < 3; ++i) {
                dic.DVLISTNOMBRES.clear();
                dic.DVLINO.NOMBRELISTADO = QStringLiteral("L%1").arg(i);
                (void)dic.DVLISTNOMBRES.insert(); // the one that fails is read below
            }
            const bool fired = FaultVfs::fired();
            FaultVfs::disarm();
            told.told();
            if (!fired)
                break;
            ++faults;
            EXPECT_FALSE(ctx.lastError().contains(QLatin1String("rollback"), Qt::CaseInsensitive))
                << faultName(kind) << " fault at point " << n << ": " << ctx.lastError().toStdString();
        }
    EXPECT_GT(faults, 0);
}

// The list's "Cambiar" reads the report's row before the designer opens; a read
// that fails there is told once, as the list's own message.
TEST(FaultVfs, AReportThatCannotBeReadForTheDesignerIsToldOnce)
{
    FaultVfs::install();
    QTemporaryDir dir;
    imported(dir.path());
    const Outcome o = abroParaCambiar(dir.path(), [] { FaultVfs::arm(Fault::Lock, 1); });
    const bool fired = FaultVfs::fired();
    FaultVfs::disarm();
    ASSERT_TRUE(fired);
    EXPECT_FALSE(o.ok);
    toldOnceAndClearly(o, dir.path(), "lock fault at point 1",
                       QStringLiteral("^No se abrió el listado LClientes\\."), {},
                       QStringLiteral("No se pudo leer el archivo .*: el disco falló al leer\\."));
    const Outcome again = abroParaCambiar(dir.path());
    EXPECT_TRUE(again.ok) << again.messages.join(u'\n').toStdString();
}

TEST_P(StoreFaults, EveryFaultLeavesAWholeStoreAndIsToldOnceAndClearly)
{
    const Case &c = GetParam();
    const std::string operation = c.operation;
    Figures f;
    if (operation == "import") {
        // The import keeps whole sections: the store holds the first k reports.
        const auto nothing = [](const QString &) {};
        const Operation run = [](const QString &dir, const std::function<void()> &arm) {
            return importo(dir, sample(), arm);
        };
        const QStringList full = whole(nothing, run);
        ASSERT_EQ(reportsInOrder(full).size(), 2);
        const Words w = wordsOf(operation);
        f = everyPoint(
            c.kind, nothing, run,
            [&](const QString &dir, const QStringList &, const QStringList &after, const Outcome &o,
                const std::string &context) {
                if (withoutHistory(after) == withoutHistory(full) && toldHistoryNotKept(o.messages)) {
                    // The history's file alone failed: whole, without the versions.
                    EXPECT_TRUE(clearMessage(o.messages.first())) << context;
                } else if (o.ok) {
                    EXPECT_EQ(after, full) << context;
                    EXPECT_EQ(o.messages, QStringList()) << context;
                } else {
                    EXPECT_GE(prefixOf(after, full), 0) << context << ": not the state after whole sections";
                    toldOnceAndClearly(o, dir, context, QString::fromUtf8(w.doing), QString::fromUtf8(w.kept),
                                       QString::fromUtf8(c.happened));
                }
            });
    } else if (operation == "designer save") {
        // The designer's save writes all or nothing.
        const Operation run = [](const QString &dir, const std::function<void()> &arm) {
            return guardoDiseno(dir, QStringLiteral("LClientes"), arm);
        };
        f = everyPoint(c.kind, imported, run, beforeOrAfter(c, whole(imported, run)));
    } else {
        // The list's delete takes the whole report or nothing.
        f = everyPoint(c.kind, imported, borroListado, beforeOrAfter(c, whole(imported, borroListado), true));
    }
    EXPECT_GT(f.points, 0);
    EXPECT_EQ(f.twice, 0);
    EXPECT_EQ(f.unclear, 0);
    print(c.operation, c.kind, f);
}

// Every operation under every kind of fault, and what the user is told happened.
constexpr const char *diskFull =
    "No se pudo grabar en .*: el disco está lleno: no queda lugar para grabar\\.";
constexpr const char *writeFailed = "No se pudo grabar en .*: el disco falló al escribir\\.";
constexpr const char *readOrWriteFailed =
    "No se pudo (grabar en .*: el disco falló al escribir|leer .*: el disco falló al leer)\\.";

INSTANTIATE_TEST_SUITE_P(Cases, StoreFaults,
                         ::testing::Values(Case{"import", Fault::Write, writeFailed},
                                           Case{"import", Fault::Sync, writeFailed},
                                           Case{"import", Fault::Lock, readOrWriteFailed},
                                           Case{"import", Fault::DiskFull, diskFull},
                                           Case{"designer save", Fault::Write, writeFailed},
                                           Case{"designer save", Fault::Sync, writeFailed},
                                           Case{"designer save", Fault::Lock, readOrWriteFailed},
                                           Case{"designer save", Fault::DiskFull, diskFull},
                                           Case{"report delete", Fault::Write, writeFailed},
                                           Case{"report delete", Fault::Sync, writeFailed},
                                           Case{"report delete", Fault::Lock, readOrWriteFailed},
                                           Case{"report delete", Fault::DiskFull, diskFull}),
                         [](const ::testing::TestParamInfo<Case> &i) {
                             std::string name;
                             for (const char *p = i.param.operation; *p; ++p)
                                 if (std::isalnum(static_cast<unsigned char>(*p)))
                                     name += *p;
                             std::string kind = faultName(i.param.kind);
                             kind.erase(std::remove(kind.begin(), kind.end(), ' '), kind.end());
                             return name + "_" + kind;
                         });
