#pragma once
// The export's lines as the import takes them, with a look at the lines ahead.
//
// leo() gives the lines of the line file in order, as LIMPIOLINEA() leaves them, and
// then the file's end or failure where the file has it.  proximos() reads lines ahead
// and keeps them for leo(): it names the reports of the sections that start in the
// lines leo() has not given yet, as the import's scanner will name them, with a
// second scanner that starts where the import's stands and sees every line read
// ahead once (LECTORTXA::miroLinea()).  The names only say what to ask the store
// ahead; nothing else depends on them.  Nothing is read ahead unless asked, so a
// run that never asks reads the file as it always did (DVLIS.LINE is the line last
// read from the file, which is ahead of leo()'s while lines are kept).
#include "import/lectortxa.h"

#include <QString>
#include <QStringList>
#include <deque>
#include <utility>

namespace dorvel::store {
class LineFileManager;
} // namespace dorvel::store

namespace dorvel::import {

class Adelanto {
  public:
    explicit Adelanto(store::LineFileManager &archivo) : m_archivo(archivo) {}

    // A run begins: nothing read ahead.
    void empiezo();
    // The next line; RecordNotAvailable at the end, another code on a read error (the
    // line file's errorText() tells it).
    [[nodiscard]] int leo(QString &linea);
    // The report names of the next sections (at most `cuantos`, in order) that start
    // in lines not given yet, reading ahead no further than `lineas` lines past the
    // last given.  `lector` is the import's scanner, having seen every line given.
    QStringList proximos(const LECTORTXA &lector, int cuantos, qsizetype lineas);

  private:
    store::LineFileManager &m_archivo;
    LECTORTXA m_mirador;          // has seen every line read ahead
    std::deque<QString> m_lineas; // read ahead, not given yet
    // The sections read ahead, by the number of their first line, with their report.
    std::deque<std::pair<qint64, QString>> m_secciones;
    qint64 m_dadas = 0;  // lines given by leo()
    qint64 m_leidas = 0; // lines read from the file
    int m_fin = 0;       // the code that ended the reading ahead; 0 while the file goes on
};

} // namespace dorvel::import
