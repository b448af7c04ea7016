#include "reports/listadoclientes.h"

#include "platform/debugout.h"
#include "platform/files/errors.h"

#include <QFile>
#include <QLocale>
#include <QTime>
#include <algorithm>

namespace dorvel::reports {

namespace report = platform::report;
using platform::files::NoError;

VarianteClientes varianteLCLIENTES()
{
    return {QStringLiteral("LClientes"), true};
}

VarianteClientes varianteLCLIENTESMM()
{
    return {QStringLiteral("LClientesMM"), false};
}

bool varianteDe(const QString &nombre, VarianteClientes *out)
{
    for (const VarianteClientes &v : {varianteLCLIENTES(), varianteLCLIENTESMM()})
        if (v.NOMBRE.compare(nombre.trimmed(), Qt::CaseInsensitive) == 0) {
            *out = v;
            return true;
        }
    return false;
}

report::Report estructuraDe(const QString &procedimiento, QString *error)
{
    QFile f(QStringLiteral(":/reports/clientes.txa"));
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("falta la estructura de los listados");
        return report::Report();
    }
    return report::Report::fromTxa(QString::fromUtf8(f.readAll()), procedimiento, error);
}

ListadoClientes::ListadoClientes(VarianteClientes variante, const QString &dataDir)
    : m_variante(std::move(variante)), m_ctx(dataDir), m_dic(m_ctx)
{
}

ListadoClientes::~ListadoClientes() = default;

void ListadoClientes::setRango(int32_t minimo, int32_t maximo)
{
    LOC.MINIMO = minimo;
    LOC.MAXIMO = maximo;
    m_rangoPropio = true;
}

bool ListadoClientes::init(QString *error)
{
    m_procedimiento.emplace(m_variante.NOMBRE);
    QString estructura;
    m_reporte = estructuraDe(m_variante.NOMBRE, &estructura);
    if (!estructura.isEmpty()) {
        *error = estructura;
        return false;
    }
    m_reporte.setImageFolder(m_ctx.dataDir());
    // The component table opens now; the report-name table opens on first use.
    if (m_dic.DVLISTCOMPONENTES.open() != NoError || m_dic.CLIENTES.open() != NoError) {
        error->clear(); // the file layer has shown why
        return false;
    }
    m_abiertos = true;
    if (!m_rangoPropio) {
        LOC.MINIMO = 1;
        LOC.MAXIMO = 100;
    }
    m_dic.CLIENTES.clear();
    m_dic.CLI.INTERNO = LOC.MINIMO;
    m_dic.CLIENTES.set(store::CliRecord::PORINTERNO);
    BUSCODISENO(m_dic, m_variante.NOMBRE, DVLOC);
    return true;
}

void ListadoClientes::opened(bool openSucceeded)
{
    if (m_variante.TRAZA)
        platform::trace(QTime::currentTime().toString(QStringLiteral("HH:mm:ss.zzz")) + u' ' +
                        QString::number(DVLOC.PROCESAR));
    if (!openSucceeded)
        return;
    if (DVLOC.PROCESAR)
        APLICODISENO(m_dic, m_variante.NOMBRE, m_reporte);
    // The stamps come last, so they replace whatever text a stored layout gave them.
    PONGOSELLOS(m_reporte, m_momento.isValid() ? m_momento : QDateTime::currentDateTime());
}

void PONGOSELLOS(report::Report &P_REPORTE, const QDateTime &P_AHORA)
{
    const report::Structure &s = P_REPORTE.structure();
    for (const report::Item &it : s.items) {
        if (it.use == QLatin1String("?REPORTDATESTAMP"))
            P_REPORTE.setText(it.number, QLocale::system().toString(P_AHORA.date(), QLocale::ShortFormat));
        else if (it.use == QLatin1String("?REPORTTIMESTAMP"))
            P_REPORTE.setText(it.number, QLocale::system().toString(P_AHORA.time(), QLocale::ShortFormat));
    }
}

bool ListadoClientes::takeRecord()
{
    if (m_dic.CLIENTES.next() != NoError)
        return false;
    const store::CliRecord &CLI = m_dic.CLI;
    if (CLI.INTERNO > LOC.MAXIMO)
        return false;
    if (CLI.INTERNO < LOC.MINIMO)
        return true;
    m_reporte.setValue(QStringLiteral("CLI:INTERNO"), CLI.INTERNO);
    m_reporte.setValue(QStringLiteral("CLI:RAZONSOCIAL"), CLI.RAZONSOCIAL.clip());
    m_reporte.setValue(QStringLiteral("CLI:DOMICILIO"), CLI.DOMICILIO.clip());
    m_reporte.setValue(QStringLiteral("CLI:LOCALIDAD"), CLI.LOCALIDAD.clip());
    m_reporte.print(QStringLiteral("?DETAIL"));
    m_reporte.print(QStringLiteral("?DETAIL1"));
    const long long span = std::max<long long>(1, static_cast<long long>(LOC.MAXIMO) - LOC.MINIMO);
    m_progreso =
        int(std::clamp<long long>((static_cast<long long>(CLI.INTERNO) - LOC.MINIMO) * 100 / span, 0, 100));
    return true;
}

int ListadoClientes::progress() const
{
    return m_progreso;
}

void ListadoClientes::finish()
{
    if (m_abiertos) {
        m_dic.DVLISTCOMPONENTES.close();
        m_dic.CLIENTES.close();
        m_abiertos = false;
    }
    m_procedimiento.reset();
}

} // namespace dorvel::reports
