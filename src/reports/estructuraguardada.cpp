#include "reports/estructuraguardada.h"

#include "platform/files/errors.h"
#include "platform/report/declaration.h"
#include "platform/report/txasection.h"
#include "reports/listadoclientes.h"

#include <map>

namespace dorvel::reports {

namespace report = platform::report;
using platform::files::NoError;

namespace {

bool ARMO(ESTRUCTURA &e, const QList<report::SourceLine> &declaraciones, ESTRUCTURA::ORIGEN origen)
{
    QString error;
    report::Structure s = report::buildStructure(declaraciones, &error);
    if (!error.isEmpty()) {
        e.error = error;
        return false;
    }
    e.avisos << s.notes;
    e.reporte = report::Report(std::move(s));
    e.origen = origen;
    return true;
}

// A declaration text as the import kept it, each declaration with its file line.
bool DELTEXTO(const store::DvlifuRecord &DVLIFU, ESTRUCTURA &e)
{
    if (DVLIFU.SECCION.trimmed().isEmpty())
        return false;
    const QStringList textos = DVLIFU.SECCION.split(u'\n');
    const QStringList lineas = DVLIFU.LINEAS.split(u',');
    QList<report::SourceLine> declaraciones;
    for (qsizetype i = 0; i < textos.size(); ++i) {
        bool ok = false;
        const int linea = i < lineas.size() ? lineas[i].trimmed().toInt(&ok) : 0;
        declaraciones.append({ok ? linea : int(i + 1), textos[i]});
    }
    e.archivo = DVLIFU.ARCHIVO.clip();
    if (ARMO(e, declaraciones, ESTRUCTURA::DECLARACION))
        return true;
    e.avisos << QStringLiteral("La declaración guardada no se pudo leer (%1); se usan las filas guardadas.")
                    .arg(e.error);
    e.error.clear();
    return false;
}

// The declaration text kept by the import in the store.
bool DELADECLARACION(store::Dictionary &dic, const QString &P_NOMBRE, ESTRUCTURA &e)
{
    dic.DVLISTFUENTES.clear();
    dic.DVLIFU.NOMBRELISTADO = P_NOMBRE;
    return dic.DVLISTFUENTES.fetch(dic.DVLIFU.KEY01) == NoError && DELTEXTO(dic.DVLIFU, e);
}

// The control rows, each row's declaration (by number) at its number.  A number that
// no row holds (a declaration with a use name of no kind the import stores) is kept
// by a declaration that prints nothing, so the numbers stay those of the rows.
// Without a report row the page row's measure (`medida`) makes the report.
bool ARMODEFILAS(const std::map<int, QString> &porNumero, const QString &medida, ESTRUCTURA &e)
{
    QList<report::SourceLine> declaraciones;
    const auto cero = porNumero.find(0);
    const bool conReporte = cero != porNumero.end() &&
                            report::parseDeclaration(cero->second).keyword() == QLatin1String("REPORT");
    if (!conReporte) {
        // Its body is the whole page.
        declaraciones.append(
            {0, QStringLiteral("REPORT,%1").arg(medida.isEmpty() ? QStringLiteral("THOUS") : medida)});
    }
    int siguiente = conReporte ? 0 : 1;
    for (const auto &[numero, linea] : porNumero) {
        if (numero < siguiente)
            continue;
        for (; siguiente < numero; ++siguiente)
            declaraciones.append({siguiente, QStringLiteral("NULL")});
        declaraciones.append({numero, linea});
        ++siguiente;
    }
    if (!ARMO(e, declaraciones, ESTRUCTURA::FILAS))
        return false;
    // The fillers are not declarations of the report: their notes go.
    e.avisos.removeIf([](const QString &a) { return a.contains(QLatin1String(": NULL ")); });
    e.avisos.prepend(
        QStringLiteral("Este listado se importó antes de que se guardara su declaración: se arma "
                       "con las filas guardadas, y los controles sin nombre de uso (USE) faltan "
                       "hasta que se lo vuelva a importar. Los números de línea son los de los "
                       "controles."));
    return true;
}

bool DELASFILAS(store::Dictionary &dic, const QString &P_NOMBRE, ESTRUCTURA &e)
{
    std::map<int, QString> porNumero;
    dic.DVLISTCOMPONENTES.clear();
    dic.DVLICO.NOMBRELISTADO = P_NOMBRE;
    const QString nombre = clipped(P_NOMBRE).toUpper();
    if (dic.DVLISTCOMPONENTES.set(store::DvlicoRecord::KEY04) == NoError)
        while (dic.DVLISTCOMPONENTES.next() == NoError) {
            if (dic.DVLICO.NOMBRELISTADO.clip().toUpper() != nombre)
                break;
            porNumero.emplace(dic.DVLICO.IDSECCION, dic.DVLICO.LINE.clip());
        }
    dic.DVLISTNOMBRES.clear();
    dic.DVLINO.NOMBRELISTADO = P_NOMBRE;
    // Without a page row the cleared buffer's blank measure reads as THOUS.
    (void)dic.DVLISTNOMBRES.fetch(dic.DVLINO.KEY01);
    return ARMODEFILAS(porNumero, dic.DVLINO.MEDIDA.clip(), e);
}

// The program's own two reports carry their structure.
bool PROPIA(const QString &P_NOMBRE, ESTRUCTURA &e)
{
    VarianteClientes variante;
    if (!varianteDe(P_NOMBRE, &variante))
        return false;
    QString error;
    e.reporte = estructuraDe(variante.NOMBRE, &error);
    if (!error.isEmpty())
        return false;
    e.origen = ESTRUCTURA::PROPIA;
    e.avisos << e.reporte.structure().notes;
    return true;
}

} // namespace

bool ESTAGUARDADO(store::Dictionary &dic, const QString &P_NOMBRE)
{
    dic.DVLISTNOMBRES.clear();
    dic.DVLINO.NOMBRELISTADO = P_NOMBRE;
    return dic.DVLISTNOMBRES.fetch(dic.DVLINO.KEY01) == NoError;
}

ESTRUCTURA LEOESTRUCTURA(store::Dictionary &dic, const QString &P_NOMBRE)
{
    ESTRUCTURA e;
    if (PROPIA(P_NOMBRE, e) || DELADECLARACION(dic, P_NOMBRE, e) || DELASFILAS(dic, P_NOMBRE, e))
        return e;
    if (e.error.isEmpty())
        e.error = QStringLiteral("no hay declaración guardada de %1").arg(P_NOMBRE);
    e.origen = ESTRUCTURA::NINGUNO;
    return e;
}

ESTRUCTURA LEOESTRUCTURA(const QString &P_NOMBRE, const store::FilasDeListado &P_VERSION)
{
    ESTRUCTURA e;
    if (PROPIA(P_NOMBRE, e) || (P_VERSION.fuente && DELTEXTO(*P_VERSION.fuente, e)))
        return e;
    std::map<int, QString> porNumero;
    for (const store::DvlicoRecord &DVLICO : P_VERSION.controles)
        porNumero.emplace(DVLICO.IDSECCION, DVLICO.LINE.clip());
    const QString medida = P_VERSION.pagina ? P_VERSION.pagina->MEDIDA.clip() : QString();
    if (ARMODEFILAS(porNumero, medida, e))
        return e;
    if (e.error.isEmpty())
        e.error = QStringLiteral("la versión no tiene declaración de %1").arg(P_NOMBRE);
    e.origen = ESTRUCTURA::NINGUNO;
    return e;
}

} // namespace dorvel::reports
