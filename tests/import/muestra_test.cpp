// Importing the sample export: the control numbers the two customer reports print by.
#include "store.h"
#include "testsupport.h"

#include <gtest/gtest.h>

using namespace dorvel;
using dorvel::test::Store;

using Muestra = dorvel::test::StoreTest;

namespace {

struct Control {
    int numero;
    const char *use; // the use name, or the report's first word for row 0
    const char *tipo;
};

// LClientes: the report, its bands and controls, in the order the report numbers them.
const Control LCLIENTES[] = {
    {0, "", "R"},
    {1, "?HEADER", "H"},
    {2, "?IMAGE2", "I"},
    {3, "?STRING15", "T"},
    {4, "?HEADERTITLE:1", "T"},
    {5, "?HEADERTITLE:2", "T"},
    {6, "?HEADERTITLE:5", "T"},
    {7, "?HEADERTITLE:3", "T"},
    {8, "?HEADERTITLE:4", "T"},
    {9, "?LINE1", "L"},
    {10, "?DETAIL", "D"},
    {11, "CLI:INTERNO", "V"},
    {12, "CLI:RAZONSOCIAL", "V"},
    {13, "CLI:DOMICILIO", "V"},
    {14, "CLI:LOCALIDAD", "V"},
    {15, "?DETAIL1", "D"},
    {16, "?LINE1:2", "L"},
    {17, "?FOOTER", "P"},
    {18, "?REPORTDATEPROMPT", "T"},
    {19, "?REPORTDATESTAMP", "T"},
    {20, "?REPORTTIMEPROMPT", "T"},
    {21, "?REPORTTIMESTAMP", "T"},
    {22, "?PAGECOUNT", "V"},
    {23, "?FORM", "F"},
    {24, "?FORMIMAGE", "I"},
};

QList<Control> sinCabecera()
{
    QList<Control> out;
    int n = 0;
    for (const Control &c : LCLIENTES) {
        if (c.numero == 2 || c.numero == 3)
            continue;
        out << Control{n++, c.use, c.tipo};
    }
    return out;
}

void controlesSon(const QList<store::DvlicoRecord> &filas, const QList<Control> &esperado)
{
    ASSERT_EQ(filas.size(), esperado.size());
    for (qsizetype i = 0; i < filas.size(); ++i) {
        SCOPED_TRACE(filas[i].LINE.clip().toStdString());
        EXPECT_EQ(filas[i].IDSECCION, esperado[i].numero);
        EXPECT_EQ(filas[i].USE.clip(), QString::fromLatin1(esperado[i].use));
        EXPECT_EQ(filas[i].TIPODATO.clip(), QString::fromLatin1(esperado[i].tipo));
    }
}

TEST_F(Muestra, StoresTheControlNumbersOfBothReports)
{
    test::Recorder r;
    const import::RESUMEN res = s.importTxa(test::samplePath(QStringLiteral("clientes.txa")), &r);
    ASSERT_TRUE(res.exito()) << res.motivo.toStdString();
    EXPECT_EQ(r.listados, (QStringList{"LClientes", "LClientesMM"}));
    EXPECT_TRUE(r.avisos.isEmpty());

    controlesSon(s.controls(QStringLiteral("LClientes")),
                 QList<Control>(std::begin(LCLIENTES), std::end(LCLIENTES)));
    controlesSon(s.controls(QStringLiteral("LClientesMM")), sinCabecera());
    // Nothing from the window sections that follow the reports, nor from other procedures.
    EXPECT_EQ(s.controls().size(), 25 + 23);
    EXPECT_EQ(res.agregados, 48);
    EXPECT_EQ(res.listados, 2);
}

TEST_F(Muestra, StoresPagesBandsAndTheValuesOfTheControls)
{
    ASSERT_TRUE(s.importTxa(test::samplePath(QStringLiteral("clientes.txa"))).exito());
    EXPECT_EQ(s.pageCount(), 2);
    for (const char *nombre : {"LClientes", "LClientesMM"}) {
        SCOPED_TRACE(nombre);
        const auto p = s.page(QString::fromLatin1(nombre));
        ASSERT_TRUE(p.has_value());
        EXPECT_EQ(p->MEDIDA, "MM");
        EXPECT_EQ(p->PAPEL, "PAPER:LETTER");
        EXPECT_EQ(p->LARGO, 216);
        EXPECT_EQ(p->ALTO, 279);
        EXPECT_EQ(p->X, 1);
        EXPECT_EQ(p->Y, 28);
        EXPECT_EQ(p->LETRA, "MS Sans Serif");
        EXPECT_EQ(p->CUERPO, 8);
        EXPECT_EQ(p->APAIZADO, 0);

        QStringList bandas;
        for (const auto &s : s.bands(QString::fromLatin1(nombre)))
            bandas << QString::number(s.IDSECCION) + s.TIPOSECCION.clip() + s.NOMBRESECCION.clip();
        EXPECT_EQ(bandas,
                  (QStringList{"1RReport", "2HHEADER", "3DDetail", "4DDetail1", "5PFOOTER", "6FFORM"}));
    }

    const auto filas = s.controls(QStringLiteral("LClientes"));
    auto fila = [&](int n) { return filas.at(n); };
    // The title split over two lines arrives as one text.
    EXPECT_EQ(fila(6).PICTURE, "Ora Razon Social");
    EXPECT_EQ(fila(6).X, 174);
    EXPECT_EQ(fila(6).LARGO, 30);
    EXPECT_EQ(fila(4).PICTURE, "INTERNO");
    EXPECT_EQ(fila(4).Y, 20);
    EXPECT_EQ(fila(4).TIPOSECCION, "H");
    EXPECT_EQ(fila(4).NOMBRESECCION, "HEADER");
    EXPECT_EQ(fila(11).PICTURE, "@n_5");
    EXPECT_EQ(fila(11).ALINEADO, "RIGHT");
    EXPECT_EQ(fila(11).NOMBRESECCION, "Detail");
    EXPECT_EQ(fila(13).LINE, "STRING(@s50),AT(88,1,47,4),USE(CLI:DOMICILIO)");
    EXPECT_EQ(fila(9).ALTO, 0);     // a line keeps its height 0
    EXPECT_EQ(fila(15).LARGO, 400); // the second detail band takes the default width
    EXPECT_EQ(fila(15).ALTO, 4);
    EXPECT_EQ(fila(18).LETRA, "Arial");
    EXPECT_EQ(fila(18).ESTILO, "FONT:regular");
    EXPECT_EQ(fila(22).PICTURE, "@pPage <<#p");
    EXPECT_EQ(fila(2).IMAGEN, "");
    // The form's own row still belongs to the band before it.
    EXPECT_EQ(fila(23).TIPOSECCION, "P");
    EXPECT_EQ(fila(24).TIPOSECCION, "F");
    // Control numbers run on over the whole file: the first report's line took 101.
    EXPECT_EQ(fila(0).CONTROL, 101);
    EXPECT_EQ(fila(0).REGION, 102);
    EXPECT_EQ(s.controls(QStringLiteral("LClientesMM")).at(0).CONTROL, 101 + 2 * 25);
}

TEST_F(Muestra, ImportingTwiceChangesNothing)
{
    const QString txa = test::samplePath(QStringLiteral("clientes.txa"));
    ASSERT_TRUE(s.importTxa(txa).exito());
    const QStringList antes = s.dump();
    const import::RESUMEN res = s.importTxa(txa);
    ASSERT_TRUE(res.exito());
    EXPECT_EQ(s.dump(), antes);
    EXPECT_EQ(res.agregados, 0);
    EXPECT_EQ(res.coincidentes, 48);
    EXPECT_EQ(res.secciones, 0);
    EXPECT_EQ(res.existentes, 12 + 2); // the band and page rows kept from the first import
    EXPECT_EQ(res.rechazados, 0);
    EXPECT_EQ(res.texto().toStdString(),
              "2 listados: 0 secciones nuevas y 14 ya guardadas, 0 componentes nuevos y 48 ya guardados");
    ASSERT_EQ(res.detalle.size(), 2);
    EXPECT_EQ(res.detalle[0].texto().toStdString(), "LClientes: 0 nuevos, 25 sin cambios");
}

} // namespace
