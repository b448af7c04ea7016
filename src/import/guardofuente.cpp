#include "import/guardofuente.h"

#include "platform/files/errors.h"
#include "platform/report/txasection.h"
#include "store/dictionary.h"

#include <cstdio>

namespace dorvel::import {

namespace files = platform::files;

void GUARDOFUENTE::EMPIEZO(const QString &P_ARCHIVO)
{
    m_archivo = P_ARCHIVO;
    m_importado = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    m_numero = 0;
    m_abierta = false;
    m_lineas.clear();
    m_error.clear();
    m_hayGuardada = false;
}

int GUARDOFUENTE::TOMO(const QString &P_LINEA, LECTORTXA::PASO P_PASO, const LECTORTXA &P_LECTOR)
{
    ++m_numero;
    int rc = files::NoError;
    if (P_PASO == LECTORTXA::INICIO) {
        if (m_abierta)
            rc = GUARDO(); // a "[REPORT]" inside a section ends the one before
        m_abierta = true;
        m_nombre = P_LECTOR.NOMBRELISTADO.clip();
        m_primera = m_numero + 1;
        m_lineas.clear();
        return rc;
    }
    if (!m_abierta)
        return rc;
    if (P_PASO == LECTORTXA::FIN || !P_LECTOR.ENDECLARACION)
        return GUARDO();
    m_lineas << P_LINEA;
    return rc;
}

int GUARDOFUENTE::TERMINO()
{
    return m_abierta ? GUARDO() : int(files::NoError);
}

int GUARDOFUENTE::GUARDO()
{
    m_abierta = false;
    m_hayGuardada = false;
    const QList<platform::report::SourceLine> declaraciones =
        platform::report::joinDeclarations(m_lineas, m_primera);
    m_lineas.clear();
    if (m_nombre.isEmpty())
        return files::NoError; // a report without a name is never looked up by one
    // The declarations one a line, and their line numbers separated by commas.
    QString texto, numeros;
    qsizetype largo = 0;
    for (const platform::report::SourceLine &d : declaraciones)
        largo += d.text.size() + 1;
    texto.reserve(largo);
    numeros.reserve(declaraciones.size() * 7);
    for (const platform::report::SourceLine &d : declaraciones) {
        if (&d != &declaraciones.constFirst()) {
            texto += u'\n';
            numeros += u',';
        }
        texto += d.text;
        char cifras[16];
        const int n = std::snprintf(cifras, sizeof cifras, "%d", d.line);
        numeros += QLatin1StringView(cifras, n);
    }
    auto &archivo = m_dic.DVLISTFUENTES;
    auto &DVLIFU = m_dic.DVLIFU;
    archivo.clear();
    DVLIFU.NOMBRELISTADO = m_nombre;
    DVLIFU.SECCION = texto;
    DVLIFU.LINEAS = numeros;
    DVLIFU.IMPORTADO = m_importado;
    DVLIFU.ARCHIVO = m_archivo;
    // The report's row replaced whole, or added (on a server, with the batch).
    const int rc = archivo.tryPut();
    if (rc != files::NoError) {
        m_error = archivo.errorText();
        return rc;
    }
    m_guardada = DVLIFU;
    m_hayGuardada = true;
    return rc;
}

const store::DvlifuRecord *GUARDOFUENTE::GUARDADA(const QString &P_NOMBRE) const
{
    if (!m_hayGuardada ||
        m_guardada.NOMBRELISTADO.clip().compare(P_NOMBRE.trimmed(), Qt::CaseInsensitive) != 0)
        return nullptr;
    return &m_guardada;
}

} // namespace dorvel::import
