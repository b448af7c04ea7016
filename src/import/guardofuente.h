#pragma once
// GUARDOFUENTE: keeps the declaration text of every report section the import reads.
//
// It sees every line of the file with what the scanner made of it.  From a
// "[REPORT]" line to the end of its section (the "[END]", the next section header,
// the end of the file) it gathers the section's lines as they stand, "END" lines
// included, and when the section ends it joins their continuation lines the way the
// report engine reads declarations and writes the text into DVLISTFUENTES under the
// section's report name, replacing what an earlier import left there.  It writes
// through the import's own dictionary, inside the batch that holds the section's
// other rows, so a section rolled back takes its text with it.
#include "import/lectortxa.h"
#include "store/fuentes.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace dorvel::store {
class Dictionary;
}

namespace dorvel::import {

class GUARDOFUENTE {
  public:
    explicit GUARDOFUENTE(store::Dictionary &dic) : m_dic(dic) {}

    // A run starts reading P_ARCHIVO.
    void EMPIEZO(const QString &P_ARCHIVO);
    // One line of the file, as read, after the scanner took it; 0 or the error code
    // of a write that failed (ERROR() says why).
    int TOMO(const QString &P_LINEA, LECTORTXA::PASO P_PASO, const LECTORTXA &P_LECTOR);
    // The file has ended: a section still open is kept.
    int TERMINO();
    QString ERROR() const { return m_error; }
    // The row of P_NOMBRE's declaration text as the last section written left it in the
    // store, or null when the last one written was another report's or failed.
    const store::DvlifuRecord *GUARDADA(const QString &P_NOMBRE) const;

  private:
    int GUARDO();

    store::Dictionary &m_dic;
    QString m_archivo;
    QString m_importado;
    int m_numero = 0; // lines read so far
    bool m_abierta = false;
    QString m_nombre;
    int m_primera = 0; // file line of the section's first line
    QStringList m_lineas;
    QString m_error;
    store::DvlifuRecord m_guardada;
    bool m_hayGuardada = false;
};

} // namespace dorvel::import
