#include "controlesupd.h"

#include "designer/controlesupd_window.h"
#include "designer/fuente.h"
#include "platform/screen/dialogs.h"
#include "platform/screen/fonttext.h"
#include "store/tipodato.h"

namespace dorvel::designer {

namespace tipodato = store::tipodato;

using namespace platform::screen;
using namespace propiedades;

ControlesUPD::ControlesUPD(store::QControles &q, int32_t P_FIELD) : QCONTROLES(q), QCONT(q.buffer)
{
    if (P_FIELD != 0) {
        const store::QControlesEntry antes = QCONT;
        QCONT.REGION = P_FIELD;
        if (QCONTROLES.get({store::qcont::REGION}) == 0)
            m_posicion = QCONTROLES.pointer();
        else
            QCONT = antes;
    }
    m_window = std::make_unique<Window>(ventanaPropiedades(QCONT));
    Window &w = *m_window;
    w.onEvent([this](const Event &e) { tomoEvento(e); });
    w.onClosed([this] {
        m_scope.reset();
        if (m_done)
            m_done();
    });
    if (found())
        muestroTabs();
    w.display();
}

ControlesUPD::~ControlesUPD() = default;

bool ControlesUPD::run(Window *owner)
{
    if (!found())
        return false;
    m_scope = std::make_unique<platform::ProcedureScope>(QStringLiteral("ControlesUPD"));
    m_window->run(owner);
    return m_aceptado;
}

void ControlesUPD::open(std::function<void()> done)
{
    m_done = std::move(done);
    if (!found()) {
        if (m_done)
            m_done();
        return;
    }
    m_scope = std::make_unique<platform::ProcedureScope>(QStringLiteral("ControlesUPD"));
    m_window->open();
}

// The tab of the control's kind goes first, captioned with its use name; band
// markers and text boxes show their position alone.
void ControlesUPD::muestroTabs()
{
    Window &w = *m_window;
    int propia = 0;
    if (QCONT.TIPOCONTROL == tipodato::texto)
        propia = TABTEXTO;
    else if (QCONT.TIPOCONTROL == tipodato::variable)
        propia = TABVARIABLE;
    else if (QCONT.TIPOCONTROL == tipodato::imagen)
        propia = TABIMAGEN;
    else if (QCONT.TIPOCONTROL == tipodato::box)
        propia = TABBOX;
    else if (QCONT.TIPOCONTROL == tipodato::linea)
        propia = TABLINEA;
    for (int t : {TABTEXTO, TABIMAGEN, TABBOX, TABLINEA, TABVARIABLE})
        w.setHidden(t, t != propia);
    if (propia) {
        // A control without a use name keeps the tab's own caption.
        if (!QCONT.NOMBRE.clip().isEmpty())
            w.setText(propia, QCONT.NOMBRE.clip());
        w.selectTab(SHEET, propia);
    } else {
        w.selectTab(SHEET, TABPOSICION);
    }
}

void ControlesUPD::elijoImagen()
{
    Window &w = *m_window;
    w.update();
    QString archivo = QCONT.IMAGEN.clip();
    // A cancelled choice changes nothing: the name shown (typed or stored) stays.
    if (askFileName(QStringLiteral("Imagen"), archivo, QStringLiteral("WMF"), QStringLiteral("*.WMF"), &w))
        QCONT.IMAGEN = archivo;
    w.display();
}

void ControlesUPD::tomoFuente()
{
    Window &w = *m_window;
    w.update();
    pidoFuente(w, QCONT.LETRA, QCONT.CUERPO, QCONT.COLOR, QCONT.ESTILO);
    w.display();
}

void ControlesUPD::aceptar()
{
    m_window->update();
    const store::QControlesEntry editada = QCONT;
    QCONTROLES.get(m_posicion);
    QCONT = editada;
    QCONTROLES.put();
    m_aceptado = true;
    m_window->close();
}

void ControlesUPD::cancelar()
{
    QCONTROLES.get(m_posicion);
    m_window->close();
}

void ControlesUPD::tomoEvento(const Event &e)
{
    switch (e.type) {
    case EventType::Accepted:
        switch (e.control) {
        case BTNIMAGEN:
            elijoImagen();
            return;
        case BTNFUENTE:
            tomoFuente();
            return;
        case OKBUTTON:
            aceptar();
            return;
        case CANCELBUTTON:
            cancelar();
            return;
        case BTNRESTAURAR:
            restauro();
            return;
        default:
            // A field shown on two tabs shows on both what was just typed.
            m_window->display();
            return;
        }
    case EventType::CloseWindow:
        cancelar();
        return;
    default:
        return;
    }
}

bool CONTROLESUPD(store::QControles &QCONTROLES, int32_t P_FIELD, Window *P_OWNER,
                  ControlesUPD::LEODECLARACION P_DECLARACION)
{
    ControlesUPD dialogo(QCONTROLES, P_FIELD);
    dialogo.setDeclaracion(std::move(P_DECLARACION));
    return dialogo.run(P_OWNER);
}

} // namespace dorvel::designer
