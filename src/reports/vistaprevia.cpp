#include "reports/vistaprevia.h"

#include "platform/files/errors.h"
#include "reports/listadoclientes.h"

#include <QLocale>
#include <algorithm>

namespace dorvel::reports {

namespace report = platform::report;
using report::Item;
using report::ItemKind;
using report::Picture;

namespace {

// Records a preview without data prints at most, whatever its bands' heights.
constexpr int MAXIMOMUESTRA = 5000;

bool ESVARIABLE(const Item &it)
{
    return (it.kind == ItemKind::String && it.isPicture()) || it.kind == ItemKind::TextBox;
}

QDate FECHACSV(const QString &t)
{
    for (const char *formato :
         {"yyyy-MM-dd", "dd/MM/yyyy", "d/M/yyyy", "dd-MM-yyyy", "yyyyMMdd", "dd/MM/yy"}) {
        QDate d = QDate::fromString(t, QString::fromLatin1(formato));
        if (d.isValid()) {
            if (d.year() < 1950 && QString::fromLatin1(formato).endsWith(QLatin1String("yy")) &&
                !QString::fromLatin1(formato).endsWith(QLatin1String("yyyy")))
                d = d.addYears(100);
            return d;
        }
    }
    return {};
}

QTime HORACSV(const QString &t)
{
    for (const char *formato : {"HH:mm:ss", "H:mm:ss", "HH:mm", "H:mm", "HHmmss", "HHmm"}) {
        const QTime h = QTime::fromString(t, QString::fromLatin1(formato));
        if (h.isValid())
            return h;
    }
    return {};
}

} // namespace

QString SINPREFIJO(const QString &P_USE)
{
    QString use = P_USE.trimmed();
    if (use.startsWith(u'?'))
        use.remove(0, 1);
    const qsizetype dospuntos = use.indexOf(u':');
    return dospuntos >= 0 ? use.mid(dospuntos + 1) : use;
}

QVariant MUESTRA(const Item &P_CONTROL, const QDateTime &P_AHORA)
{
    const Picture &p = P_CONTROL.picture;
    switch (p.kind()) {
    case Picture::Kind::Number:
        // The first sample the picture can show whole.
        for (const double v : {1234.56, 123.45, 12.34, 1.0, 0.0}) {
            if (!p.format(v).contains(u'#'))
                return v;
        }
        return 0;
    case Picture::Kind::Date:
        return P_AHORA.date();
    case Picture::Kind::Time:
        return P_AHORA.time();
    case Picture::Kind::Pattern:
        return QStringLiteral("12345678901234567890");
    case Picture::Kind::String:
    case Picture::Kind::None:
        break;
    }
    const QString nombre = SINPREFIJO(P_CONTROL.use);
    return nombre.isEmpty() ? QStringLiteral("Texto") : nombre;
}

QVariant VALORCSV(const Item &P_CONTROL, const QString &P_CAMPO)
{
    const QString t = P_CAMPO.trimmed();
    switch (P_CONTROL.picture.kind()) {
    case Picture::Kind::Number: {
        if (t.isEmpty())
            return 0;
        bool ok = false;
        double v = t.toDouble(&ok);
        if (!ok) // 1.234,56 as many extracts write it
            v = QString(t).remove(u'.').replace(u',', u'.').toDouble(&ok);
        return ok ? QVariant(v) : QVariant(t);
    }
    case Picture::Kind::Date: {
        const QDate d = FECHACSV(t);
        return d.isValid() ? QVariant(d) : QVariant(t);
    }
    case Picture::Kind::Time: {
        const QTime h = HORACSV(t);
        return h.isValid() ? QVariant(h) : QVariant(t);
    }
    default:
        return P_CAMPO;
    }
}

VISTAPREVIA::VISTAPREVIA(const QString &P_NOMBRE, const QString &lugar)
    : m_nombre(P_NOMBRE.trimmed()), m_ctx(lugar), m_dic(m_ctx)
{
}

VISTAPREVIA::~VISTAPREVIA() = default;

void VISTAPREVIA::setVersion(const store::FilasDeListado &version)
{
    m_version = version;
    m_diseno = DISENODEVERSION(version);
}

bool VISTAPREVIA::init(QString *error)
{
    m_ahora = m_momento.isValid() ? m_momento : QDateTime::currentDateTime();
    VarianteClientes propio;
    if (!m_diseno && !ESTAGUARDADO(m_dic, m_nombre) && !varianteDe(m_nombre, &propio)) {
        *error = QStringLiteral("el listado %1 no está guardado").arg(m_nombre);
        return false;
    }
    m_estructura = m_version ? LEOESTRUCTURA(m_nombre, *m_version) : LEOESTRUCTURA(m_dic, m_nombre);
    if (m_estructura.origen == ESTRUCTURA::NINGUNO) {
        *error = QStringLiteral("no se puede armar el listado %1: %2").arg(m_nombre, m_estructura.error);
        return false;
    }
    report::Report &rep = m_estructura.reporte;
    rep.setImageFolder(m_ctx.dataDir());
    rep.setNameMissingImages(true);
    if (!m_diseno)
        BUSCODISENO(m_dic, m_nombre, DVLOC);

    const report::Structure &s = rep.structure();
    for (const Item &it : s.items) {
        if (it.kind == ItemKind::Detail)
            m_detalles.push_back(it.number);
        else if (it.grouped && (it.kind == ItemKind::Header || it.kind == ItemKind::Footer))
            m_avisos << QStringLiteral("línea %1: la banda %2 %3 de un corte de grupo no se imprime")
                            .arg(it.line)
                            .arg(it.keyword, it.use.isEmpty() ? it.label : it.use);
    }
    if (m_datos) {
        MAPEOCOLUMNAS();
        if (m_columnas.empty() || std::all_of(m_columnas.begin(), m_columnas.end(),
                                              [](const std::vector<int> &c) { return c.empty(); })) {
            *error = QStringLiteral("ninguna columna del archivo nombra un control del listado %1 (%2)")
                         .arg(m_nombre, m_datos->COLUMNAS.join(QStringLiteral(", ")));
            return false;
        }
    }
    m_iniciado = true;
    return true;
}

void VISTAPREVIA::MAPEOCOLUMNAS()
{
    const report::Structure &s = m_estructura.reporte.structure();
    m_columnas.assign(size_t(m_datos->COLUMNAS.size()), {});
    m_sinControl.clear();
    for (qsizetype c = 0; c < m_datos->COLUMNAS.size(); ++c) {
        const QString columna = m_datos->COLUMNAS[c].trimmed();
        for (const Item &it : s.items) {
            if (!ESVARIABLE(it) || it.use.isEmpty())
                continue;
            if (it.use.compare(columna, Qt::CaseInsensitive) == 0 ||
                SINPREFIJO(it.use).compare(columna, Qt::CaseInsensitive) == 0)
                m_columnas[size_t(c)].push_back(it.number);
        }
        if (m_columnas[size_t(c)].empty())
            m_sinControl << columna;
    }
}

void VISTAPREVIA::opened(bool openSucceeded)
{
    if (!openSucceeded)
        return;
    report::Report &rep = m_estructura.reporte;
    if (m_diseno)
        APLICODISENO(*m_diseno, rep);
    else if (DVLOC.PROCESAR)
        APLICODISENO(m_dic, m_nombre, rep);
    PONGOSELLOS(rep, m_ahora);
    // Pictures may have changed with the layout: the samples follow what prints.
    for (const Item &it : rep.structure().items)
        if (ESVARIABLE(it) && !m_muestras.contains(it.use))
            m_muestras.insert(it.use, MUESTRA(it, m_ahora));
}

bool VISTAPREVIA::takeRecord()
{
    report::Report &rep = m_estructura.reporte;
    if (m_datos) {
        if (m_registro >= m_datos->FILAS.size())
            return false;
        const QStringList &fila = m_datos->FILAS[m_registro];
        for (auto it = m_muestras.cbegin(); it != m_muestras.cend(); ++it)
            rep.setValue(it.key(), it.value());
        for (size_t c = 0; c < m_columnas.size(); ++c)
            for (int n : m_columnas[c])
                rep.setValue(rep.item(n)->use, VALORCSV(*rep.item(n), fila.value(qsizetype(c))));
    } else {
        if (m_registro >= MAXIMOMUESTRA)
            return false;
        // Two pages: stop where the next record would start a third.
        const auto ocupa = std::find_if(m_detalles.begin(), m_detalles.end(), [&](int n) {
            const Item *b = rep.item(n);
            return b && !b->hidden;
        });
        if (ocupa == m_detalles.end() && m_registro > 0)
            return false;
        if (ocupa != m_detalles.end() && rep.pagesMade() >= 2 && rep.breaksPage(*ocupa))
            return false;
        if (m_registro == 0)
            for (auto it = m_muestras.cbegin(); it != m_muestras.cend(); ++it)
                rep.setValue(it.key(), it.value());
    }
    for (int n : m_detalles)
        rep.print(n);
    ++m_registro;
    return true;
}

int VISTAPREVIA::progress() const
{
    if (m_datos)
        return m_datos->FILAS.isEmpty() ? 100 : int(qint64(m_registro) * 100 / m_datos->FILAS.size());
    return std::min(100, m_estructura.reporte.pagesMade() * 50);
}

void VISTAPREVIA::finish()
{
    m_dic.DVLISTNOMBRES.close();
    m_dic.DVLISTCOMPONENTES.close();
    m_dic.DVLISTFUENTES.close();
}

QString VISTAPREVIA::notes() const
{
    QStringList lineas;
    switch (m_estructura.origen) {
    case ESTRUCTURA::PROPIA:
        lineas << QStringLiteral("Estructura del programa");
        break;
    case ESTRUCTURA::DECLARACION:
        lineas << (m_estructura.archivo.isEmpty()
                       ? QStringLiteral("Estructura de la declaración guardada")
                       : QStringLiteral("Estructura de la declaración importada de %1")
                             .arg(m_estructura.archivo));
        break;
    default:
        break;
    }
    lineas << (m_datos ? QStringLiteral("%1 filas de datos").arg(m_datos->FILAS.size())
                       : QStringLiteral("datos de muestra"));
    if (m_diseno)
        lineas << QStringLiteral("diseño en edición, sin guardar");
    QString texto = lineas.join(QStringLiteral(" · "));
    const QStringList avisos = m_estructura.avisos + m_avisos;
    if (!avisos.isEmpty())
        texto += QStringLiteral(".\nAvisos: ") + avisos.join(QStringLiteral("; "));
    if (!m_sinControl.isEmpty())
        texto += QStringLiteral("\nColumnas que no nombran ningún control: ") +
                 m_sinControl.join(QStringLiteral(", "));
    return texto;
}

} // namespace dorvel::reports
