// The import from the command line.
#include "import/iniciotxa.h"
#include "import/procesotxa.h"
#include "platform/datafolder.h"
#include "store/dictionary.h"

#include <QTextStream>

namespace dorvel::import {

namespace {

class TERMINAL : public OBSERVADOR {
  public:
    TERMINAL(QTextStream &out, QTextStream &err, bool callado) : m_out(out), m_err(err), m_callado(callado) {}
    void LISTADO(const QString &NOMBRELISTADO) override
    {
        if (m_callado)
            return;
        m_out << QStringLiteral("Procesando %1...")
                     .arg(NOMBRELISTADO.isEmpty() ? QStringLiteral("(sin nombre)") : NOMBRELISTADO)
              << Qt::endl;
    }
    void AVISO(const QString &texto) override { m_err << texto << Qt::endl; }

  private:
    QTextStream &m_out;
    QTextStream &m_err;
    bool m_callado;
};

} // namespace

int runImportCommand(const QString &path, QTextStream &out, QTextStream &err, bool json)
{
    TERMINAL terminal(out, err, json);
    platform::files::Context ctx(platform::dataFolder());
    store::Dictionary dic(ctx);
    PROCESOTXA proceso(dic, terminal);
    const RESUMEN resumen = proceso.EJECUTO(path);
    if (!resumen.exito())
        err << QStringLiteral("No se pudo procesar el archivo %1: %2").arg(path, resumen.motivo) << Qt::endl;
    if (json) {
        out << QString::fromUtf8(resumen.json()) << Qt::flush;
    } else {
        for (const QString &linea : resumen.lineas())
            out << linea << Qt::endl;
        out << resumen.texto() << Qt::endl;
    }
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
