/*
 * Fills the stores that the report tests read, through the same file layer and records the program
 * uses. Customers go straight into their table in one batch, while layout rows are first built in
 * memory, adjusted by the test and then written through the dictionary. A failed ASSERT leaves
 * only the helper, so the calling test goes on.
 */
#include "almacen.h"

#include "platform/files/context.h"
#include "platform/files/errors.h"
#include "platform/files/file.h"
#include "store/dictionary.h"

#include <gtest/gtest.h>

namespace dorvel::reports::test {

namespace files = platform::files;

void creoClientes(const QString &dir, int n)
{
    files::Context ctx(dir);
    files::FileDef def = files::describe<store::CliRecord>();
    def.createWhenMissing = true;
    files::FileCore table(ctx, def);
    ASSERT_EQ(table.open(), files::NoError);
    // All the inserts belong to this batch and count only once commit() succeeds.
    files::Batch batch(ctx);
    for (int i = 1; i <= n; ++i) {
        store::CliRecord cli;
        cli.INTERNO = i;
        cli.RAZONSOCIAL = QStringLiteral("Cliente %1 S.A.").arg(i);
        cli.DOMICILIO = QStringLiteral("Calle %1").arg(i * 10);
        cli.LOCALIDAD = QStringLiteral("Rosario");
        files::Values values;
        files::ValueWriter w{&values};
        cli.visit(w);
        ASSERT_EQ(table.insert(values, false), files::NoError);
    }
    ASSERT_TRUE(batch.commit());
}

store::DvlinoRecord filaListado(const QString &nombre, int alto, int largo, bool apaisado)
{
    store::DvlinoRecord r;
    r.NOMBRELISTADO = nombre;
    r.ALTO = alto;
    r.LARGO = largo;
    r.APAIZADO = apaisado ? 1 : 0;
    r.MEDIDA = "MM";
    r.PAPEL = "PAPER:LETTER";
    return r;
}

store::DvlicoRecord filaControl(const QString &nombre, int id, const QString &tipo, int x, int y)
{
    store::DvlicoRecord r;
    r.NOMBRELISTADO = nombre;
    r.IDSECCION = int16_t(id);
    r.TIPODATO = tipo;
    r.X = int16_t(x);
    r.Y = int16_t(y);
    // Each id gets a pair of numbers of its own: id 3 gives control 107 and region 108, and id 4
    // starts at 109.
    r.CONTROL = 101 + 2 * id;
    r.REGION = r.CONTROL + 1;
    return r;
}

void guardo(const QString &dir, const std::vector<store::DvlinoRecord> &listados,
            const std::vector<store::DvlicoRecord> &controles)
{
    files::Context ctx(dir);
    store::Dictionary dic(ctx);
    ASSERT_EQ(dic.openLayout(), files::NoError);
    for (const auto &l : listados) {
        dic.DVLINO = l;
        ASSERT_EQ(dic.DVLISTNOMBRES.tryInsert(), files::NoError)
            << dic.DVLISTNOMBRES.errorText().toStdString();
    }
    for (const auto &c : controles) {
        dic.DVLICO = c;
        // The row is changed in the dictionary's record, so the caller's copy stays as it was.
        dic.DVLICO.IDLISTADOFINAL = 0;
        ASSERT_EQ(dic.DVLISTCOMPONENTES.tryInsert(), files::NoError)
            << dic.DVLISTCOMPONENTES.errorText().toStdString();
    }
}

} // namespace dorvel::reports::test
