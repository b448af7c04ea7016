#pragma once
// A layout store in a temporary folder, for every test that reads or writes stored
// rows: rows primed by hand or whole, an import into it, the sample customer table,
// and its rows read back.  In the server variant of a test binary (BOTH_STORES,
// run with --servidor) the store is a schema of its own on the test server instead
// (storetest.h); files (TXA and the like) still go to the folder.
//
// `ctx` and `dic` are the test's own context (opened on first use, as every context
// is), the one a designer or list under test is given.  The readers below (dump(),
// controls(), bands(), page(), pageCount()) go through a fresh context of their own
// each time, so they see what was committed and never disturb the record buffers of
// `dic`.
#include "import/observador.h"
#include "import/resumen.h"
#include "platform/files/context.h"
#include "store/dictionary.h"
#include "store/records.h"
#include "store/workingset/workingset.h"
#include "storetest.h"

#include <QList>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

namespace dorvel::test {

// What an import told its observer.
struct Recorder : import::OBSERVADOR {
    QStringList progreso, listados, avisos;
    void PROGRESO(const QString &t) override { progreso << t; }
    void LISTADO(const QString &n) override { listados << n; }
    void AVISO(const QString &t) override { avisos << t; }
};

struct Store {
    QTemporaryDir dir;
    TiendaDePrueba tienda{kind(), dir.path()};
    platform::files::Context ctx{tienda.ubicacion()};
    store::Dictionary dic{ctx};
    store::WorkingSet ws;

    Store();
    // A store of the kind given, whatever this run's kind.
    explicit Store(Tienda t);
    ~Store();
    QString folder() const { return dir.path(); }
    // What a context takes to reach this store: the folder, or the server schema's URL.
    QString location() const { return tienda.ubicacion(); }
    // Whether this run's stores are on the test server.
    static bool onServer();
    static Tienda kind() { return onServer() ? Tienda::Servidor : Tienda::Carpeta; }
    // Makes this the program's data folder and store (the store until the Store ends).
    void useAsDefault();

    // Rows primed by hand through `dic`.
    // The page row of a report (A4 portrait in thousandths unless told).
    void report(const QString &name, const QString &medida = QStringLiteral("THOUS"), int32_t largo = 8250,
                int32_t alto = 11688, uint8_t apaizado = 0);
    // A band row (kind R for the report's own row); numbered in order of insertion.
    void band(const QString &report, const QString &name, const QString &tipo, int32_t alto,
              int32_t largo = 0, int16_t x = 0, int16_t y = 0);
    // A control row; returns its IDLISTADOFINAL.
    int32_t control(const QString &report, const QString &band, const QString &tipodato, int16_t x, int16_t y,
                    int32_t largo, int32_t alto, const QString &use = {}, const QString &picture = {});
    // Leaves the report's page row in the buffer and its name in GLO, as the list does.
    void choose(const QString &name);

    // Whole rows written in one go (see reportRow() and controlRow()).
    void put(const std::vector<store::DvlinoRecord> &reports,
             const std::vector<store::DvlicoRecord> &controls);
    // Rewrites one control row (by IDLISTADOFINAL) as a designer save would.
    void rewrite(const store::DvlicoRecord &row);
    // One write as the designer's save makes it, in a batch of this store's context:
    // every control of `report` with use name `use` moved to `x` (and its picture
    // changed when one is given), the report's version raised and its history
    // version recorded.  Returns the version number (0 when none was recorded).
    int saveMoved(const QString &report, const QString &use, int16_t x, const QString &picture = {});
    // Creates clientes.sqlite with the customers 1 … n.
    void customers(int n);

    // Files in the folder and an import of one.
    // Writes a TXA file (lines joined with "\n") and returns its path.
    QString txa(const QStringList &lines, const QString &name = QStringLiteral("prueba.txa")) const;
    QString file(const QString &name, const QByteArray &bytes) const;
    // Imports through a context of its own, as the import command does.
    import::RESUMEN importTxa(const QString &path, Recorder *recorder = nullptr) const;

    // Reading back.
    // Rows of one report (all reports when name is null), in primary key order.
    QList<store::DvlicoRecord> controls(const QString &name = QString()) const;
    QList<store::DvliseRecord> bands(const QString &name = QString()) const;
    std::optional<store::DvlinoRecord> page(const QString &name) const;
    int pageCount() const;
    // Every row of the three layout tables, one text per row ("NO|…", "SE|…", "CO|…").
    QStringList dump() const;
    // The rows of `after` that differ from `before`, for readable failures.
    static QStringList changed(const QStringList &before, const QStringList &after);
};

// A page row for `nombre` (in millimetres, portrait unless told).
store::DvlinoRecord reportRow(const QString &nombre, int alto = 279, int largo = 216, bool apaisado = false);
// A control row of `nombre` for the control with number `id`, as the import leaves it.
store::DvlicoRecord controlRow(const QString &nombre, int id, const QString &tipo, int x, int y);

} // namespace dorvel::test

namespace dorvel::test {

// The fixture of tests that each open a store of their own, as `s`:
// TEST_F(StoreTest, …), or a suite named after what it tests, declared as
// `using Suite = dorvel::test::StoreTest;`.
class StoreTest : public ::testing::Test {
  protected:
    Store s;
};

} // namespace dorvel::test
