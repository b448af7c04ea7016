// The report's own declaration and its bands: band rows in DVLISTSECTORES, the page
// row in DVLISTNOMBRES, and the current band for the control rows that follow.
#include "import/datos_p.h"
#include "import/ocupada_p.h"
#include "import/procesotxa.h"
#include "platform/report/units.h"
#include "store/dictionary.h"

namespace dorvel::import {

namespace {

QString sinBlancosIniciales(const QString &s)
{
    qsizetype i = 0;
    while (i < s.size() && s.at(i) == QLatin1Char(' '))
        ++i;
    return s.mid(i);
}

// The text after the first blank (at most `ancho` characters), or the declaration's
// own start when it has no blank, without leading blanks.
QString trasPrimerBlanco(const QString &declaracion, qsizetype ancho)
{
    const qsizetype blanco = declaracion.indexOf(QLatin1Char(' '));
    return sinBlancosIniciales(blanco < 0 ? declaracion.left(ancho) : declaracion.mid(blanco + 1, ancho));
}

// The page size of the paper in the measure, from the one paper table; the row
// keeps the declared size when the paper has none there.
void tamanioDePapel(const QString &papel, platform::report::Measure medida, store::DvlinoRecord &DVLINO)
{
    const platform::report::Paper *p = platform::report::paperNamed(papel);
    int largo = 0, alto = 0;
    if (p && platform::report::paperSizeIn(*p, medida, &largo, &alto)) {
        DVLINO.ALTO = alto;
        DVLINO.LARGO = largo;
    }
}

} // namespace

void PROCESOTXA::AGREGOSECCION(const QString &tipo, const QString &nombre)
{
    const QString linea = clipped(LECTOR.LINEA);
    auto &DVLISE = m_dic.DVLISE;
    m_dic.DVLISTSECTORES.clear();
    DVLISE.TIPOSECCION = tipo;
    DVLISE.NOMBRESECCION = nombre;
    DVLISE.NOMBRELISTADO = LECTOR.NOMBRELISTADO;
    DVLISE.LINE = linea.left(1000);
    DVLISE.NOMBRE = DATO(linea, u"NOMBRE");
    LEOPOSICIONYFUENTE(leoDatos(linea), DVLISE);
    // A band of that name stored already stays as it is.  It is looked up first, which
    // is what its unique key would refuse, at the cost of one indexed read.
    if (YAESTA(m_dic.DVLISTSECTORES, DVLISE.KEY01)) {
        m_filasNuevas.remove(claveListado(DVLISE.NOMBRELISTADO.clip())); // not the report's only rows
        return;
    }
    // A report new to the store has no band rows there: its bands may go to the store
    // together, numbered as they come (CIERROSECCION() sends them on).
    if (!LOC.PREVIO && filasNuevas(DVLISE.NOMBRELISTADO.clip()))
        m_dic.DVLISTSECTORES.core().deferInserts(true);
    const int rc = m_dic.DVLISTSECTORES.tryInsert();
    if (rc == 0) {
        ++m_resumen.secciones;
        marcoCambio(DVLISE.NOMBRELISTADO.clip());
        if (store::FilasEmpacadas *f = filasParaVersion(DVLISE.NOMBRELISTADO.clip()))
            f->agregoBanda(DVLISE);
    } else if (RECHAZADO(rc, m_dic.DVLISTSECTORES.errorText()))
        ++m_resumen.existentes;
}

void PROCESOTXA::AGREGOREPORTE()
{
    const QString linea = clipped(LECTOR.LINEA);
    // The label and the keyword may be aligned with any number of blanks.
    if (m_almacenRoto || !trasPrimerBlanco(linea, linea.size()).startsWith(QLatin1String("REPORT")))
        return;
    ++m_resumen.listados;
    m_observador.LISTADO(LECTOR.NOMBRELISTADO.clip());
    RESUMENDE(LECTOR.NOMBRELISTADO.clip());
    const DatosLinea datos = leoDatos(linea);
    const Text<100> nombre = datos.NOMBRELISTADO; // the band's name: the declaration's label
    AGREGOSECCION(QStringLiteral("R"), nombre);
    if (m_almacenRoto)
        return;

    auto &DVLINO = m_dic.DVLINO;
    m_dic.DVLISTNOMBRES.clear();
    DVLINO.NOMBRELISTADO = LECTOR.NOMBRELISTADO;
    DVLINO.LINE = linea.left(1000);
    DVLINO.NOMBRE = DATO(linea, u"NOMBRE");
    LEOPOSICIONYFUENTE(datos, DVLINO);
    // The paper is matched by its whole name, also when it is longer than the field.
    const QString papel = datos.PAPEL.clip();
    DVLINO.PAPEL = papel;
    DVLINO.APAIZADO = linea.contains(QLatin1String("LANDSCAPE")) ? 1 : 0;

    // Unit and page size: every test that succeeds applies, the later ones last.
    const QString declaracion = sinBlancosIniciales(linea);
    using platform::report::Measure;
    if (declaracion.contains(QLatin1String("MM"))) {
        DVLINO.MEDIDA = "MM";
        tamanioDePapel(papel, Measure::Millimetres, DVLINO);
    }
    if (declaracion.contains(QLatin1String("POINTS"))) {
        DVLINO.MEDIDA = "POINTS";
        tamanioDePapel(papel, Measure::Points, DVLINO);
    }
    if (declaracion.contains(QLatin1String("THOUS"))) {
        DVLINO.MEDIDA = "THOUS";
        tamanioDePapel(papel, Measure::Thous, DVLINO);
    }
    // Imported before: the page settings stay as they are.
    if (!YAESTA(m_dic.DVLISTNOMBRES, DVLINO.KEY01)) {
        // A report new to the store (VEOPREVIO found no row of it in this batch): its
        // page row may go to the store with the batch.
        m_dic.DVLISTNOMBRES.core().deferInserts(!LOC.PREVIO && filasNuevas(DVLINO.NOMBRELISTADO.clip()));
        const int rc = m_dic.DVLISTNOMBRES.tryInsert();
        if (rc == 0) {
            marcoCambio(DVLINO.NOMBRELISTADO.clip());
            if (store::FilasEmpacadas *f = filasParaVersion(DVLINO.NOMBRELISTADO.clip()))
                f->agregoPagina(DVLINO);
        } else if (RECHAZADO(rc, m_dic.DVLISTNOMBRES.errorText())) {
            ++m_resumen.existentes;
        }
    } else {
        m_filasNuevas.remove(claveListado(DVLINO.NOMBRELISTADO.clip()));
    }
    LOC.NOMBRESECCION = nombre;
}

// HEADER, FOOTER and FORM: a band named after its keyword, which becomes the current band.
void PROCESOTXA::AGREGOBANDAFIJA(const QString &palabra, const QString &tipo)
{
    if (m_almacenRoto || !LECTOR.LINEA.startsWith(palabra))
        return;
    AGREGOSECCION(tipo, palabra);
    LOC.SECTOR = tipo;
    LOC.NOMBRESECCION = palabra;
}

void PROCESOTXA::AGREGOHEADER()
{
    AGREGOBANDAFIJA(QStringLiteral("HEADER"), QStringLiteral("H"));
}

void PROCESOTXA::AGREGODETALLE()
{
    if (m_almacenRoto || !trasPrimerBlanco(LECTOR.LINEA, 30).startsWith(QLatin1String("DETAIL")))
        return;
    const Text<100> nombre = DATO(LECTOR.LINEA, u"NOMBRESECCION");
    AGREGOSECCION(QStringLiteral("D"), nombre);
    LOC.SECTOR = "D";
    LOC.NOMBRESECCION = nombre;
}

void PROCESOTXA::AGREGOFOOTER()
{
    AGREGOBANDAFIJA(QStringLiteral("FOOTER"), QStringLiteral("P"));
}

void PROCESOTXA::AGREGOFORM()
{
    AGREGOBANDAFIJA(QStringLiteral("FORM"), QStringLiteral("F"));
}

} // namespace dorvel::import
