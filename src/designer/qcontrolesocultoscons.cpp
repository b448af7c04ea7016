/*
 * Offers one band's hidden controls in a list and hands back the identifier of the row the user
 * picks. Construction does the preparation: matching entries are copied into a private queue, and
 * the window is built and filled from that copy. Showing it comes second, either blocking through
 * run or at once through open with a callback. Both ways share one event handler and one result
 * field, which starts at 0 and is written only when a row is chosen.
 */
#include "qcontrolesocultoscons.h"

#include "platform/screen/description.h"

namespace dorvel::designer {

using namespace platform::screen;
using namespace ocultos;

// The case numbers are the field numbers noted in the struct; a field without a case here compares
// as different, even with itself.
bool QControlesOcultosEntry::sameField(int f, const QControlesOcultosEntry &a,
                                       const QControlesOcultosEntry &b)
{
    switch (f) {
    case 1:
        return a.IDLISTADOFINAL == b.IDLISTADOFINAL;
    case 2:
        return a.NOMBRE == b.NOMBRE;
    case 3:
        return a.VARIABLE == b.VARIABLE;
    default:
        return false;
    }
}

namespace {

WindowDescription ventanaControlesDisponibles()
{
    WindowDescription s;
    s.title = QStringLiteral("Controles Disponibles");
    s.width = 260;
    s.height = 258;
    s.font = FontDescription{QStringLiteral("MS Sans Serif"), 8, -1, 400};
    s.resizable = true;
    s.add(ControlKind::Panel, PANEL, 5, 5, 250, 230);
    ControlDescription &l = s.add(ControlKind::List, LIST, 15, 13, 236, 218);
    l.columns = {ListColumn{QStringLiteral("Control"), 30, Align::Right, 2, true, Align::Center},
                 ListColumn{QStringLiteral("Nombre"), 80, Align::Left, 2, true, Align::Center},
                 ListColumn{QStringLiteral("variable"), 100, Align::Left, 2, true, Align::Center}};
    s.add(ControlKind::Button, OKBUTTON, 204, 239, 49, 14, QStringLiteral("&Aceptar"))
        .withTip(QStringLiteral("Accept operation"))
        .withStatus(QStringLiteral("Accept Operation"));
    return s;
}

} // namespace

QControlesOcultosCons::QControlesOcultosCons(const store::QControles &q, const QString &P_SECCION)
    : QCONTROLES(q), m_seccion(P_SECCION)
{
    cargoLista();
    m_window = std::make_unique<Window>(ventanaControlesDisponibles());
    Window &w = *m_window;
    w.follow(PANEL, Window::GrowX | Window::GrowY);
    w.follow(LIST, Window::GrowX | Window::GrowY);
    w.follow(OKBUTTON, Window::MoveX | Window::MoveY);
    // Rows follow queue order, so row number and record number agree; elijo relies on that, and
    // sorting or skipping rows here would make it return another control.
    std::vector<QStringList> filas;
    for (int i = 1; i <= QCONTROLESOCULTOS.records(); ++i) {
        const QControlesOcultosEntry &e = QCONTROLESOCULTOS.at(i);
        filas.push_back({QString::number(e.IDLISTADOFINAL), e.NOMBRE.clip(), e.VARIABLE.clip()});
    }
    w.setListRows(LIST, filas);
    w.onEvent([this](const Event &e) { tomoEvento(e); });
    // The procedure scope ends before the callback, so whatever done starts runs outside it; run
    // leaves m_done empty, hence the test.
    w.onClosed([this] {
        m_scope.reset();
        if (m_done)
            m_done();
    });
}

QControlesOcultosCons::~QControlesOcultosCons() = default;

int32_t QControlesOcultosCons::run(Window *owner)
{
    m_scope = std::make_unique<platform::ProcedureScope>(QStringLiteral("QControlesOcultosCons"));
    m_window->select(LIST);
    m_window->run(owner);
    return LOC.IDLISTADOFINAL;
}

void QControlesOcultosCons::open(std::function<void()> done)
{
    // Stored before the window opens, so the close handler finds it.
    m_done = std::move(done);
    m_scope = std::make_unique<platform::ProcedureScope>(QStringLiteral("QControlesOcultosCons"));
    m_window->open();
    m_window->select(LIST);
}

// The entries are read in place, so the working set's buffer and position stay as
// the caller left them.
void QControlesOcultosCons::cargoLista()
{
    QCONTROLESOCULTOS.free();
    for (int i = 1; i <= QCONTROLES.records(); ++i) {
        const store::QControlesEntry &QCONT = QCONTROLES.at(i);
        if (QCONT.OCULTA == 0 || !(QCONT.NOMBRESECCION == m_seccion))
            continue;
        QCONTROLESOCULTOS.clearBuffer();
        QCONTROLESOCULTOS.buffer.IDLISTADOFINAL = QCONT.IDLISTADOFINAL;
        QCONTROLESOCULTOS.buffer.NOMBRE = QCONT.NOMBRE;
        QCONTROLESOCULTOS.buffer.VARIABLE = QCONT.VARIABLE;
        QCONTROLESOCULTOS.add();
    }
}

// With rows for identifiers 12 and 40, selecting the second reads record 2 and returns 40. If no
// record answers to the selection, the result stays as it was and the window closes all the same.
void QControlesOcultosCons::elijo()
{
    if (QCONTROLESOCULTOS.get(m_window->listSelection(LIST)) == 0)
        LOC.IDLISTADOFINAL = QCONTROLESOCULTOS.buffer.IDLISTADOFINAL;
    m_window->close();
}

void QControlesOcultosCons::tomoEvento(const Event &e)
{
    switch (e.type) {
    case EventType::Accepted:
        if (e.control == OKBUTTON || e.control == LIST)
            elijo();
        return;
    case EventType::CloseWindow:
        m_window->close();
        return;
    default:
        return;
    }
}

int32_t QCONTROLESOCULTOSCONS(const store::QControles &QCONTROLES, const QString &P_SECCION, Window *P_OWNER)
{
    // A local object is enough because run returns only after the window has closed; with open,
    // the caller must keep the object alive until then.
    QControlesOcultosCons ventana(QCONTROLES, P_SECCION);
    return ventana.run(P_OWNER);
}

} // namespace dorvel::designer
