/*
 * Hands out a file's cleaned lines one at a time, through a queue that proximos() fills and leo()
 * empties before it reads the file again. Both keep the same two counts, lines read and lines
 * given, whose difference is the queue's length. empiezo() must come before each run, since it
 * clears the queue, the counts and the remembered end.
 */
#include "import/adelanto.h"

#include "import/lineatxa.h"
#include "platform/files/errors.h"
#include "store/dictionary.h"

namespace dorvel::import {

namespace files = platform::files;

void Adelanto::empiezo()
{
    m_lineas.clear();
    m_secciones.clear();
    m_dadas = m_leidas = 0;
    m_fin = 0;
}

int Adelanto::leo(QString &linea)
{
    if (!m_lineas.empty()) {
        linea = std::move(m_lineas.front());
        m_lineas.pop_front();
        ++m_dadas;
        while (!m_secciones.empty() && m_secciones.front().first < m_dadas)
            m_secciones.pop_front();
        return files::NoError;
    }
    // An end or error met while reading ahead is reported only after the kept lines are used up.
    if (m_fin != files::NoError)
        return m_fin;
    QString cruda;
    if (const int rc = m_archivo.next(cruda))
        return m_fin = rc;
    linea = LIMPIOLINEA(std::move(cruda));
    ++m_dadas;
    ++m_leidas;
    return files::NoError;
}

QStringList Adelanto::proximos(const LECTORTXA &lector, int cuantos, qsizetype lineas)
{
    // With nothing read ahead, the scanner ahead stands where the import's does.
    if (m_lineas.empty())
        m_mirador = lector;
    while (qsizetype(m_secciones.size()) < cuantos && m_fin == files::NoError &&
           m_leidas - m_dadas < lineas) {
        QString cruda;
        if (const int rc = m_archivo.next(cruda)) {
            m_fin = rc;
            break;
        }
        QString linea = LIMPIOLINEA(std::move(cruda));
        if (m_mirador.miroLinea(linea) == LECTORTXA::INICIO)
            m_secciones.emplace_back(m_leidas, m_mirador.NOMBRELISTADO.clip());
        m_lineas.push_back(std::move(linea));
        ++m_leidas;
    }
    QStringList nombres;
    for (const auto &[linea, nombre] : m_secciones) {
        if (nombres.size() >= cuantos)
            break;
        nombres << nombre;
    }
    return nombres;
}

} // namespace dorvel::import
