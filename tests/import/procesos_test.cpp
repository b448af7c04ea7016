// Imports and other writers in processes of their own on one layout store: the
// program itself (`dorvel import`) and a small writer (escritor.cpp).
#include "platform/files/context.h"
#include "store.h"
#include "store/dictionary.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <memory>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace dorvel;

namespace {

QStringList listados(const QString &prefijo, int n, int controles = 30)
{
    QStringList l;
    for (int r = 0; r < n; ++r) {
        l << "[PROCEDURE]" << QStringLiteral("NAME %1%2").arg(prefijo).arg(r) << "[REPORT]"
          << "Report REPORT,AT(0,0,100,100),PAPER(PAPER:A4),MM"
          << "HEADER,AT(0,0,100,10),USE(?H)";
        for (int c = 0; c < controles; ++c)
            l << QStringLiteral("STRING(@s10),AT(%1,1,10,4),USE(?C%1)").arg(c);
        l << "[END]";
    }
    return l;
}

std::unique_ptr<QProcess> arranco(const QString &programa, const QStringList &args)
{
    auto p = std::make_unique<QProcess>();
    p->setProcessChannelMode(QProcess::SeparateChannels);
    p->start(programa, args);
    EXPECT_TRUE(p->waitForStarted()) << programa.toStdString();
    return p;
}

std::unique_ptr<QProcess> importo(const test::Store &a, const QString &txa)
{
    return arranco(QStringLiteral(DORVEL_PROGRAMA), {"--data", a.folder(), "import", txa});
}

// Waits for the end of the process; its exit code, with what it said on standard
// error beside it (but for Qt's own note on a session without a runtime folder).
int termina(QProcess &p, QString *err = nullptr)
{
    EXPECT_TRUE(p.waitForFinished(120000));
    QStringList dijo =
        QString::fromUtf8(p.readAllStandardError()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    dijo.removeIf([](const QString &l) { return l.startsWith(QLatin1String("QStandardPaths:")); });
    if (err)
        *err = dijo.join(QLatin1Char('\n'));
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    return p.exitCode();
}

// Stores that commit thousands of times live in memory where the system has a
// memory file system: what is tested is the taking of turns, not the disk.
QString enMemoria()
{
    return QFileInfo(QStringLiteral("/dev/shm")).isWritable() ? QStringLiteral("/dev/shm") : QString();
}

} // namespace

TEST(Procesos, TheSameExportTwiceAtOnceStoresWhatOneAfterTheOtherStores)
{
    test::Store seguidas;
    const QStringList export_ = listados("L", 150);
    const QString uno = seguidas.txa(export_, "x.txa");
    ASSERT_EQ(termina(*importo(seguidas, uno)), 0);
    ASSERT_EQ(termina(*importo(seguidas, uno)), 0);
    const QStringList esperado = seguidas.dump();
    ASSERT_EQ(seguidas.controls().size(), 150 * 31);

    for (int vuelta = 0; vuelta < 3; ++vuelta) {
        test::Store a;
        const QString txa = a.txa(export_, "x.txa");
        ASSERT_TRUE(a.importTxa(a.file("vacio.txa", {})).exito()); // the layout files exist
        auto p = importo(a, txa);
        auto q = importo(a, txa);
        QString ep, eq;
        EXPECT_EQ(termina(*p, &ep), 0) << ep.toStdString();
        EXPECT_EQ(termina(*q, &eq), 0) << eq.toStdString();
        const QStringList hay = a.dump();
        EXPECT_EQ(hay.size(), esperado.size()) << "vuelta " << vuelta;
        EXPECT_TRUE(hay == esperado) << "vuelta " << vuelta;
    }
}

namespace {

// The rows of a store as a set, a control row without its number: which numbers the
// controls get depends on the order in which imports take turns, not what is stored.
QStringList filasSinNumero(const test::Store &a)
{
    QStringList out = a.dump();
    for (QString &l : out)
        if (l.startsWith(QLatin1String("CO|")))
            l = QStringLiteral("CO|") + l.section(QLatin1Char('|'), 2);
    out.sort();
    return out;
}

} // namespace

// Four imports of different exports at once into one server store: none is refused or
// says anything, and the store ends as the four one after the other leave it, every
// control numbered once (highest + 1 under the store's write lock).  The rounds are
// few unless DORVEL_TEST_RONDAS asks for more (the figure is 50).
TEST(Procesos, FourImportsAtOnceOnTheServerStoreWhatTheyStoreOneAfterTheOther)
{
    DORVEL_NECESITO_TIENDA(test::Tienda::Servidor);
    const int rondas = qEnvironmentVariableIsSet("DORVEL_TEST_RONDAS")
                           ? qEnvironmentVariableIntValue("DORVEL_TEST_RONDAS")
                           : 10;
    constexpr int procesos = 4, reportes = 12, controles = 20;
    QList<QStringList> exportaciones;
    for (int w = 0; w < procesos; ++w)
        exportaciones << listados(QStringLiteral("P%1_").arg(w), reportes, controles);
    QStringList esperado;
    {
        test::Store seguidas(test::Tienda::Servidor);
        for (int w = 0; w < procesos; ++w)
            ASSERT_TRUE(
                seguidas.importTxa(seguidas.txa(exportaciones[w], QStringLiteral("e%1.txa").arg(w))).exito());
        esperado = filasSinNumero(seguidas);
        ASSERT_EQ(seguidas.controls().size(), procesos * reportes * (controles + 1));
    }
    for (int ronda = 0; ronda < rondas; ++ronda) {
        test::Store a(test::Tienda::Servidor);
        std::vector<std::unique_ptr<QProcess>> imports;
        for (int w = 0; w < procesos; ++w)
            imports.push_back(arranco(QStringLiteral(DORVEL_PROGRAMA),
                                      {"--data", a.folder(), "--store", a.location(), "import",
                                       a.txa(exportaciones[w], QStringLiteral("e%1.txa").arg(w))}));
        for (auto &p : imports) {
            QString err;
            EXPECT_EQ(termina(*p, &err), 0) << "ronda " << ronda << ": " << err.toStdString();
            EXPECT_TRUE(err.isEmpty()) << "ronda " << ronda << ": " << err.toStdString();
        }
        EXPECT_TRUE(filasSinNumero(a) == esperado) << "ronda " << ronda;
        QSet<int> numeros;
        const auto filas = a.controls();
        for (const auto &c : filas)
            numeros.insert(c.IDLISTADOFINAL);
        EXPECT_EQ(numeros.size(), filas.size()) << "ronda " << ronda;
        if (HasFailure())
            break;
    }
}

// Waits for a line on the process's standard output.
bool dice(QProcess &p, const QByteArray &linea)
{
    while (p.waitForReadyRead(60000))
        while (p.canReadLine())
            if (p.readLine().trimmed() == linea)
                return true;
    return false;
}

TEST(Procesos, AWriterGetsInBetweenTheBatchesOfOneThatNeverStops)
{
    test::Store a;
    ASSERT_TRUE(a.importTxa(a.file("vacio.txa", {})).exito());
    const QString alto = a.folder() + QStringLiteral("/alto");
    auto ocupa = arranco(QStringLiteral(DORVEL_ESCRITOR), {a.folder(), "ocupo", alto});
    ASSERT_TRUE(dice(*ocupa, "ocupando"));
    {
        platform::files::Context ctx(a.folder());
        store::Dictionary dic(ctx);
        platform::files::Batch lote(ctx);
        ASSERT_TRUE(lote.isOpen()) << ctx.lastError().toStdString();
        dic.DVLISTNOMBRES.clear();
        dic.DVLINO.NOMBRELISTADO = "ENTRE";
        EXPECT_EQ(dic.DVLISTNOMBRES.insert(), 0);
        EXPECT_TRUE(lote.commit());
    }
    a.file("alto", "");
    QString err;
    EXPECT_EQ(termina(*ocupa, &err), 0) << "the other writer never got in";
    EXPECT_TRUE(a.page("ENTRE").has_value());
}

TEST(Procesos, AStoreHeldPastTheTimeoutIsSaidToBeBusy)
{
    test::Store a;
    ASSERT_TRUE(a.importTxa(a.file("vacio.txa", {})).exito());
    const QString chica = a.txa(listados("C", 2), "chica.txa");
    const QString alto = a.folder() + QStringLiteral("/alto");
    auto retiene = arranco(QStringLiteral(DORVEL_ESCRITOR), {a.folder(), "retengo", alto});
    ASSERT_TRUE(dice(*retiene, "retenido"));
    auto c = importo(a, chica);
    QString ec;
    EXPECT_EQ(termina(*c, &ec), 3);
    a.file("alto", ""); // the store is let go only once the import has given up
    EXPECT_TRUE(ec.contains(QString::fromUtf8("El almacén está ocupado por otro proceso")))
        << ec.toStdString();
    EXPECT_FALSE(ec.contains(QString::fromUtf8("válido"))) << ec.toStdString();
    EXPECT_EQ(termina(*retiene), 0);
    EXPECT_TRUE(a.controls().isEmpty());
}

TEST(Procesos, ASmallImportBesideALargeOneGetsItsTurn)
{
    test::Store a;
    const QString grande = a.txa(listados("G", 1500), "grande.txa");
    const QString chica = a.txa(listados("C", 2), "chica.txa");
    auto g = importo(a, grande);
    // Under way: a few reports read and stored.
    int leidos = 0;
    while (leidos < 30 && g->waitForReadyRead(60000))
        while (g->canReadLine())
            leidos += g->readLine().startsWith("Procesando") ? 1 : 0;
    ASSERT_GE(leidos, 30);
    auto c = importo(a, chica);
    QString ec;
    EXPECT_EQ(termina(*c, &ec), 0) << ec.toStdString();
    EXPECT_TRUE(ec.isEmpty()) << ec.toStdString();
    // It got in between the large one's commits, not after its end.
    EXPECT_EQ(g->state(), QProcess::Running);
    QString eg;
    EXPECT_EQ(termina(*g, &eg), 0) << eg.toStdString();
    EXPECT_EQ(a.controls().size(), (1500 + 2) * 31);
    EXPECT_EQ(a.pageCount(), 1502);
}

TEST(Procesos, FourWritersAtOnceStoreEveryWrite)
{
    const QString memoria = enMemoria();
    QTemporaryDir dir(memoria.isEmpty() ? QDir::tempPath() + QStringLiteral("/dorvel-XXXXXX")
                                        : memoria + QStringLiteral("/dorvel-XXXXXX"));
    ASSERT_TRUE(dir.isValid());
    constexpr int escrituras = 2500;
    std::vector<std::unique_ptr<QProcess>> escritores;
    for (int w = 0; w < 4; ++w)
        escritores.push_back(
            arranco(QStringLiteral(DORVEL_ESCRITOR),
                    {dir.path(), "escribo", QString::number(escrituras), QStringLiteral("W%1").arg(w)}));
    for (auto &e : escritores) {
        QString err;
        EXPECT_EQ(termina(*e, &err), 0) << err.toStdString();
        EXPECT_TRUE(err.isEmpty()) << err.toStdString();
    }
    platform::files::Context ctx(dir.path());
    store::Dictionary dic(ctx);
    EXPECT_EQ(dic.DVLISTNOMBRES.records(), 4 * escrituras / 2);
    EXPECT_EQ(dic.DVLISTCOMPONENTES.records(), 4 * escrituras / 2);
    // Every control row got a number of its own, and every page row its change.
    QSet<int> numeros;
    dic.DVLISTCOMPONENTES.setAll(dic.DVLICO.KEY01);
    while (dic.DVLISTCOMPONENTES.next() == 0)
        numeros.insert(dic.DVLICO.IDLISTADOFINAL);
    EXPECT_EQ(numeros.size(), 4 * escrituras / 2);
    dic.DVLISTNOMBRES.setAll(dic.DVLINO.KEY01);
    while (dic.DVLISTNOMBRES.next() == 0)
        EXPECT_EQ(dic.DVLINO.MEDIDA.clip(), "MM") << dic.DVLINO.NOMBRELISTADO.clip().toStdString();
}

TEST(Procesos, AnExportThroughAStreamIsReadToItsEnd)
{
    const QStringList export_ = listados("F", 3);
    const QByteArray bytes = export_.join('\n').toUtf8() + '\n';
    for (const QString como : {"-", "/dev/stdin", "fifo"}) {
        test::Store a;
        QString arg = como;
        if (como == QLatin1String("fifo")) {
            arg = a.folder() + QStringLiteral("/export.fifo");
            ASSERT_EQ(::mkfifo(QFile::encodeName(arg).constData(), 0600), 0);
        }
        auto p = arranco(QStringLiteral(DORVEL_PROGRAMA), {"--data", a.folder(), "import", arg});
        if (como == QLatin1String("fifo")) {
            QFile fifo(arg);
            ASSERT_TRUE(fifo.open(QIODevice::WriteOnly)); // waits for the import to open it
            fifo.write(bytes);
        } else {
            p->write(bytes);
            p->closeWriteChannel();
        }
        QString err;
        EXPECT_EQ(termina(*p, &err), 0) << como.toStdString() << ": " << err.toStdString();
        const QString out = QString::fromUtf8(p->readAllStandardOutput());
        EXPECT_TRUE(out.contains(QStringLiteral("3 listados")))
            << como.toStdString() << ": " << out.toStdString();
        EXPECT_EQ(a.controls().size(), 3 * 31) << como.toStdString();
    }
}

TEST(Procesos, AFileThatFailsToReadIsAFailureWithItsReason)
{
    // Reading a process's own memory from its start fails with an input/output error.
    if (!QFileInfo::exists(QStringLiteral("/proc/self/mem")))
        GTEST_SKIP() << "no /proc here";
    test::Store a;
    auto p = arranco(QStringLiteral(DORVEL_PROGRAMA), {"--data", a.folder(), "import", "/proc/self/mem"});
    QString err;
    EXPECT_EQ(termina(*p, &err), 2);
    EXPECT_TRUE(err.contains(QStringLiteral("Error al leer"))) << err.toStdString();
    EXPECT_TRUE(err.contains(QStringLiteral("/proc/self/mem"))) << err.toStdString();
}

TEST(Procesos, AFileNamedWithALatin1ByteIsFound)
{
    test::Store a;
    const QByteArray export_ = listados("N", 2).join('\n').toUtf8() + '\n';
    // "café.txa" as an older system wrote it: é is the single byte 0xE9.
    const QByteArray nombre = QFile::encodeName(a.folder()) + "/caf\xe9.txa";
    const int fd = ::open(nombre.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, export_.constData(), size_t(export_.size())), export_.size());
    ::close(fd);
    // The byte reaches the program only through a shell: Qt passes arguments as UTF-8.
    auto p = arranco(QStringLiteral("/bin/sh"),
                     {"-c", "exec \"$0\" --data \"$1\" import \"$1/$(printf 'caf\\351.txa')\"",
                      QStringLiteral(DORVEL_PROGRAMA), a.folder()});
    QString err;
    EXPECT_EQ(termina(*p, &err), 0) << err.toStdString();
    EXPECT_TRUE(QString::fromUtf8(p->readAllStandardOutput()).contains("2 listados"));
    EXPECT_EQ(a.controls().size(), 2 * 31);
}

TEST(Procesos, AFullDiskIsSaidSoAndLeavesNoJournal)
{
    // A small memory file system of its own, where the system lets the test make one.
    QTemporaryDir punto;
    if (::geteuid() != 0 ||
        ::mount("tmpfs", QFile::encodeName(punto.path()).constData(), "tmpfs", 0, "size=200k") != 0)
        GTEST_SKIP() << "no file system of our own here";
    struct Desmonto {
        QByteArray path;
        ~Desmonto() { ::umount(path.constData()); }
    } desmonto{QFile::encodeName(punto.path())};

    test::Store fuera; // the export lives on a disk with room
    const QString txa = fuera.txa(listados("D", 400), "grande.txa");
    auto p = arranco(QStringLiteral(DORVEL_PROGRAMA), {"--data", punto.path(), "import", txa});
    QString err;
    EXPECT_EQ(termina(*p, &err), 3);
    EXPECT_TRUE(err.contains(QString::fromUtf8("el disco está lleno"))) << err.toStdString();
    EXPECT_FALSE(err.contains("rollback")) << err.toStdString();
    EXPECT_EQ(QDir(punto.path()).entryList({"*-journal"}, QDir::Files | QDir::Hidden), QStringList());
}
