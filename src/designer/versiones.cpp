// The designer against overwrites: read-only windows, and the save that writes only
// over the rows it loaded (store/guardia.h).
#include "designer/listadosupd.h"
#include "designer/reportewindow.h"
#include "platform/screen/dialogs.h"
#include "store/dictionary.h"
#include "store/guardia.h"

namespace dorvel::designer {

using namespace platform::screen;

namespace {
// The values are the positions of the two labels passed to choose() in sigoAlDia(), so this order
// and that list must change together.
enum { SIGOEDITANDO, VUELVOACARGAR };
} // namespace

void LISTADOSUPD::soloLectura()
{
    m_soloLectura = true;
    m_window->setEnabled(reporte::OKBUTTON, false);
    m_window->setTitle(QStringLiteral("Reporte %1 (solo lectura)").arg(m_nombre.clip()));
}

// True means up to date or unreadable: if the version cannot be read, codigo gets the nonzero code
// and fallo its text, so the caller must look at codigo before it writes. On false the batch is
// already rolled back and the user has answered.
bool LISTADOSUPD::sigoAlDia(platform::files::Batch &lote, QString &fallo, int &codigo)
{
    int rc = 0;
    const store::Version ahora = store::leoVersion(dic.DVLISTVERSIONES, m_nombre.clip(), &rc);
    if (rc != 0) {
        fallo = dic.DVLISTVERSIONES.errorText();
        codigo = rc;
        return true;
    }
    if (ahora.numero == m_version)
        return true;
    // Nothing written; no lock is held while the user reads.
    lote.rollback();
    const int r = choose(
        QStringLiteral(
            "El listado %1 cambió después de que se abrió esta ventana: lo grabó %2. No se grabó nada.")
            .arg(m_nombre.clip(), ahora.autor.texto(false)),
        QStringLiteral(
            "«Volver a cargar» abre el listado como está guardado ahora y descarta los cambios de esta "
            "ventana; «Seguir editando» la deja abierta como está."),
        {QStringLiteral("Seguir &editando"), QStringLiteral("&Volver a cargar")}, MessageIcon::Warning,
        m_window.get(), SIGOEDITANDO);
    // Any other answer keeps the window and its edits; m_recargar is set first so that it already
    // holds when cerrar() runs.
    if (r == VUELVOACARGAR) {
        m_recargar = true;
        cerrar();
    }
    return false;
}

} // namespace dorvel::designer
