#pragma once
// QCONTROLESOCULTOSCONS: the window "Controles Disponibles", the hidden controls of
// one band, from which the user brings one back.  It returns the chosen entry's
// QCONT.IDLISTADOFINAL, or 0 when the window closed in any other way than by
// choosing a row ("&Aceptar", a double click or Enter on a row).  It reads the
// working set without touching it, not even its buffer: un-hiding is the caller's.
//
// The designer calls the function QCONTROLESOCULTOSCONS and waits for it;
// QControlesOcultosCons is the window itself, for callers that open it without
// waiting.
#include "platform/errors.h"
#include "platform/screen/event.h"
#include "platform/screen/window.h"
#include "platform/text.h"
#include "store/workingset/workingset.h"

#include <QString>
#include <functional>
#include <memory>

namespace dorvel::designer {

// Control numbers of the window "Controles Disponibles".
namespace ocultos {
enum : int { PANEL = 1, LIST, OKBUTTON };
}

// QCONTROLESOCULTOS: one row per listed control.
struct QControlesOcultosEntry {
    int32_t IDLISTADOFINAL = 0; // 1
    Text<50> NOMBRE;            // 2 the control's use name
    Text<50> VARIABLE;          // 3 its text or picture
    static bool sameField(int field, const QControlesOcultosEntry &a, const QControlesOcultosEntry &b);
};
using QControlesOcultos = store::Queue<QControlesOcultosEntry>;

class QControlesOcultosCons {
  public:
    struct Loc {
        int32_t IDLISTADOFINAL = 0; // the value returned
    };

    // Lists the entries of QCONTROLES that are hidden and belong to the band
    // P_SECCION (compared as the entries hold band names: cut to their width,
    // trailing blanks ignored).
    QControlesOcultosCons(const store::QControles &QCONTROLES, const QString &P_SECCION);
    ~QControlesOcultosCons();
    QControlesOcultosCons(const QControlesOcultosCons &) = delete;
    QControlesOcultosCons &operator=(const QControlesOcultosCons &) = delete;

    // Shows the window modally; returns the chosen identifier or 0.  With an owner
    // it stands over the owner's window, centred on it.
    int32_t run(platform::screen::Window *owner = nullptr);
    // Shows the window and returns at once; `done` runs when it has closed.
    void open(std::function<void()> done = {});
    int32_t result() const { return LOC.IDLISTADOFINAL; }

    platform::screen::Window &window() { return *m_window; }
    const QControlesOcultos &lista() const { return QCONTROLESOCULTOS; }

    // Routines.
    void cargoLista();
    void elijo();

  private:
    void tomoEvento(const platform::screen::Event &e);

    const store::QControles &QCONTROLES;
    Text<20> m_seccion;
    QControlesOcultos QCONTROLESOCULTOS;
    Loc LOC;
    std::unique_ptr<platform::screen::Window> m_window;
    std::unique_ptr<platform::ProcedureScope> m_scope;
    std::function<void()> m_done;
};

// Opens "Controles Disponibles" on the hidden controls of the band P_SECCION and
// waits until it closes.  Returns the QCONT.IDLISTADOFINAL of the chosen control,
// or 0 when none was chosen.
int32_t QCONTROLESOCULTOSCONS(const store::QControles &QCONTROLES, const QString &P_SECCION,
                              platform::screen::Window *P_OWNER = nullptr);

} // namespace dorvel::designer
