#include "reports/disenoguardado.h"

#include "platform/errors.h"
#include "platform/files/errors.h"

#include <QLocale>
#include <algorithm>

namespace dorvel::reports {

namespace report = platform::report;

namespace {

// The page row's sizes are in the measure of the report they were imported from;
// when the row names none, the report's own measure is taken.
report::Measure medidaDe(const store::DvlinoRecord &DVLINO, const report::Report &rep)
{
    report::Measure m;
    return report::measureFromName(DVLINO.MEDIDA.clip(), &m) ? m : rep.measure();
}

void APLICOFILA(const store::DvlicoRecord &DVLICO, report::Report &rep)
{
    const int n = DVLICO.IDSECCION;
    rep.setX(n, DVLICO.X);
    rep.setY(n, DVLICO.Y);
    const QString tipo = DVLICO.TIPODATO.clip();
    // The text goes without its padding: 255 blanks after a centred or
    // right-aligned title would push it out of its box.
    if (tipo == QLatin1String("T") || tipo == QLatin1String("V"))
        rep.setText(n, DVLICO.PICTURE.clip());
    else if (tipo == QLatin1String("I"))
        rep.setText(n, DVLICO.IMAGEN.clip());
    else if (tipo == QLatin1String("B") || tipo == QLatin1String("L"))
        rep.setLineWidth(n, DVLICO.CUERPO);
    rep.setTypeface(n, DVLICO.LETRA.clip());
    rep.setFontSize(n, DVLICO.CUERPO);
    rep.setFontColor(n, DVLICO.COLOR.clip());
    rep.setFontStyle(n, DVLICO.ESTILO.clip());
    if (DVLICO.ALTO != 0)
        rep.setHeight(n, DVLICO.ALTO);
    if (DVLICO.LARGO != 0)
        rep.setWidth(n, DVLICO.LARGO);
    rep.setHidden(n, DVLICO.OCULTA != 0);
    const QString alineado = DVLICO.ALINEADO.clip();
    if (alineado == QLatin1String("CENTER"))
        rep.setAlignment(n, report::Alignment::Center, DVLICO.OFFSET);
    else if (alineado == QLatin1String("LEFT"))
        rep.setAlignment(n, report::Alignment::Left, DVLICO.OFFSET);
    else if (alineado == QLatin1String("RIGHT"))
        rep.setAlignment(n, report::Alignment::Right, DVLICO.OFFSET);
    else if (alineado == QLatin1String("DECIMAL"))
        rep.setAlignment(n, report::Alignment::Decimal, DVLICO.OFFSET);
}

} // namespace

void BUSCODISENO(store::Dictionary &dic, const QString &P_NOMBRE, DvlocState &DVLOC)
{
    DVLOC.PROCESAR = 0;
    dic.DVLISTNOMBRES.clear();
    dic.DVLINO.NOMBRELISTADO = P_NOMBRE;
    if (dic.DVLISTNOMBRES.fetch(store::DvlinoRecord::KEY01) == platform::files::NoError)
        DVLOC.PROCESAR = 1;
}

namespace {

void APLICOPAPEL(const store::DvlinoRecord &DVLINO, report::Report &P_REPORTE)
{
    const report::Measure medida = medidaDe(DVLINO, P_REPORTE);
    const long long alto = report::toTenthsOfMillimetre(DVLINO.ALTO, medida);
    const long long largo = report::toTenthsOfMillimetre(DVLINO.LARGO, medida);
    // The engine bounds the page; the user is told that the stored size is not what prints.
    constexpr long long tope = report::Report::MaxPaperTenthsMm;
    if (alto > tope || largo > tope)
        platform::ErrorManager::instance().message(
            QStringLiteral("La página guardada de %1 mide %2 × %3 m; se imprime de %4 m como mucho por lado. "
                           "Corrija el tamaño del papel en el diseñador.")
                .arg(DVLINO.NOMBRELISTADO.clip())
                .arg(QLocale().toString(double(largo) / 10000.0, 'f', 1))
                .arg(QLocale().toString(double(alto) / 10000.0, 'f', 1))
                .arg(tope / 10000));
    P_REPORTE.setPaperHeight(alto);
    P_REPORTE.setPaperWidth(largo);
    P_REPORTE.setPaperKind(report::UserPaper);
    P_REPORTE.setLandscape(DVLINO.APAIZADO != 0);
}

// Reads the report's rows in KEY04 order and hands each to `cada`.
template <class F> void RECORROFILAS(store::Dictionary &dic, const QString &P_NOMBRE, F &&cada)
{
    dic.DVLISTCOMPONENTES.clear();
    dic.DVLICO.NOMBRELISTADO = P_NOMBRE;
    if (dic.DVLISTCOMPONENTES.set(store::DvlicoRecord::KEY04) != platform::files::NoError)
        return;
    const QString nombre = clipped(P_NOMBRE).toUpper();
    while (dic.DVLISTCOMPONENTES.next() == platform::files::NoError) {
        if (dic.DVLICO.NOMBRELISTADO.clip().toUpper() != nombre)
            break;
        // A negative number is a row whose declaration the last import no longer found:
        // it stands for no control of the report.
        if (dic.DVLICO.IDSECCION < 0)
            continue;
        cada(dic.DVLICO);
    }
}

} // namespace

void APLICODISENO(store::Dictionary &dic, const QString &P_NOMBRE, report::Report &P_REPORTE)
{
    dic.DVLISTNOMBRES.clear();
    dic.DVLINO.NOMBRELISTADO = P_NOMBRE;
    if (dic.DVLISTNOMBRES.fetch(store::DvlinoRecord::KEY01) != platform::files::NoError)
        return; // the page row went since the report was opened: nothing stored to apply
    APLICOPAPEL(dic.DVLINO, P_REPORTE);
    RECORROFILAS(dic, P_NOMBRE, [&](const store::DvlicoRecord &DVLICO) { APLICOFILA(DVLICO, P_REPORTE); });
}

bool LEODISENO(store::Dictionary &dic, const QString &P_NOMBRE, DISENO &P_DISENO)
{
    P_DISENO = DISENO();
    dic.DVLISTNOMBRES.clear();
    dic.DVLINO.NOMBRELISTADO = P_NOMBRE;
    if (dic.DVLISTNOMBRES.fetch(store::DvlinoRecord::KEY01) != platform::files::NoError)
        return false;
    P_DISENO.DVLINO = dic.DVLINO;
    RECORROFILAS(dic, P_NOMBRE, [&](const store::DvlicoRecord &DVLICO) { P_DISENO.FILAS.push_back(DVLICO); });
    return true;
}

DISENO DISENODEVERSION(const store::FilasDeListado &P_VERSION)
{
    DISENO diseno;
    if (P_VERSION.pagina)
        diseno.DVLINO = *P_VERSION.pagina;
    for (const store::DvlicoRecord &DVLICO : P_VERSION.controles)
        if (DVLICO.IDSECCION >= 0)
            diseno.FILAS.push_back(DVLICO);
    std::stable_sort(diseno.FILAS.begin(), diseno.FILAS.end(),
                     [](const store::DvlicoRecord &a, const store::DvlicoRecord &b) {
                         const int c = QString::compare(a.NOMBRESECCION.clip(), b.NOMBRESECCION.clip(),
                                                        Qt::CaseInsensitive);
                         return c != 0 ? c < 0 : a.IDLISTADOFINAL < b.IDLISTADOFINAL;
                     });
    return diseno;
}

void APLICODISENO(const DISENO &P_DISENO, report::Report &P_REPORTE)
{
    APLICOPAPEL(P_DISENO.DVLINO, P_REPORTE);
    for (const store::DvlicoRecord &DVLICO : P_DISENO.FILAS)
        APLICOFILA(DVLICO, P_REPORTE);
}

} // namespace dorvel::reports
