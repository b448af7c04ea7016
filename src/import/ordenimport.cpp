// The import from the command line.
#include "import/iniciotxa.h"
#include "import/procesotxa.h"
#include "platform/storelocation.h"
#include "platform/terminalprogress.h"
#include "store/dictionary.h"

#include <QFileInfo>
#include <QTextStream>

namespace dorvel::import {

namespace {

// Names each report on `out` and, on a terminal, keeps a progress line below the
// names (cleared before every other line, so the names stay whole). Silent when
// the summary goes out as JSON.
class TERMINAL : public OBSERVADOR {
  public:
    // Keeps references to both streams, so they must outlive this object; only the file name
    // without its folder is kept, to keep the progress line short.
    TERMINAL(QTextStream &out, QTextStream &err, const QString &path, bool callado)
        : m_out(out), m_err(err), m_file(QFileInfo(path).fileName()), m_callado(callado)
    {
    }
    void LISTADO(const QString &NOMBRELISTADO) override
    {
        m_progress.clear();
        ++m_listados;
        if (m_callado)
            return;
        m_out << QStringLiteral("Procesando %1...")
                     .arg(NOMBRELISTADO.isEmpty() ? QStringLiteral("(sin nombre)") : NOMBRELISTADO)
              << Qt::endl;
    }
    void PROGRESO(const QString &) override
    {
        // The count runs over the whole file and is not reset per report. TOMODECLARACION makes
        // this call, so declarations of a report left alone because a designer has it open are not
        // counted.
        ++m_declaraciones;
        if (m_callado)
            return;
        m_progress.update(QStringLiteral("Leyendo %1: %2 listados, %3 declaraciones")
                              .arg(m_file)
                              .arg(m_listados)
                              .arg(m_declaraciones));
    }
    // Not held back by m_callado: messages go to the error stream, so they reach the user without
    // mixing into the JSON on `out`.
    void AVISO(const QString &texto) override
    {
        m_progress.clear();
        m_err << texto << Qt::endl;
    }
    void clear() { m_progress.clear(); }

  private:
    QTextStream &m_out;
    QTextStream &m_err;
    QString m_file;
    bool m_callado;
    int m_listados = 0, m_declaraciones = 0;
    platform::TerminalProgress m_progress;
};

} // namespace

int runImportCommand(const QString &path, QTextStream &out, QTextStream &err, bool json)
{
    TERMINAL terminal(out, err, path, json);
    // Declared before the dictionary and the import that work on it, so it is destroyed after
    // them.
    platform::files::Context ctx(platform::storeLocation());
    store::Dictionary dic(ctx);
    PROCESOTXA proceso(dic, terminal);
    const RESUMEN resumen = proceso.EJECUTO(path);
    terminal.clear();
    // A failed run still prints its summary below, since batches committed before the failure stay
    // in the store.
    if (!resumen.exito())
        err << QStringLiteral("No se pudo procesar el archivo %1: %2").arg(path, resumen.motivo) << Qt::endl;
    if (json) {
        out << QString::fromUtf8(resumen.json()) << Qt::flush;
    } else {
        for (const QString &linea : resumen.lineas())
            out << linea << Qt::endl;
        out << resumen.texto() << Qt::endl;
    }
    // The exit code tells scripts which side failed: 2 for the file, 3 for the store. A 2 can also
    // come from a read error midway, after earlier sections were stored.
    switch (resumen.fin) {
    case RESUMEN::LEIDO:
        return 0;
    case RESUMEN::ARCHIVOILEGIBLE:
        return 2;
    case RESUMEN::ALMACENINUTIL:
        return 3;
    }
    return 3;
}

} // namespace dorvel::import
