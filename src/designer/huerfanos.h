#pragma once
// HUERFANOSCONS: the window "Controles huérfanos" of the designer: the rows of the
// report that its last import found no declaration for (number -1: they do not
// print and the designer does not draw them), with what the user may do with each:
// "Borrar" it, or "Poner su diseño" on a control of the same band (position, size,
// font, alignment and hidden flag; not its text).  Both act on the designer's work
// only: the orphans chosen for deletion are deleted, and the controls given a
// layout are written, when the designer's "Aceptar" saves.
#include "platform/screen/event.h"
#include "platform/screen/window.h"
#include "store/dictionary.h"
#include "store/workingset/workingset.h"

#include <QList>
#include <memory>
#include <vector>

namespace dorvel::designer {

namespace huerfanos {
enum : int { AYUDA = 1, LISTAHUERFANOS, TITULOCONTROLES, LISTACONTROLES, BORRAR, PONER, CERRAR };
}

class HuerfanosCons {
  public:
    // The orphans of P_NOMBRE read through `dic`, less those in `borrados`.
    HuerfanosCons(store::Dictionary &dic, const QString &P_NOMBRE, store::QControles &QCONTROLES,
                  std::vector<int32_t> &borrados);
    ~HuerfanosCons();

    // Shows the window modally; returns the queue positions of the entries that were
    // given an orphan's layout.
    QList<int> run(platform::screen::Window *owner = nullptr);
    void open(); // without waiting, for tests
    platform::screen::Window &window() { return *m_window; }
    const QList<store::DvlicoRecord> &lista() const { return m_huerfanos; }
    const QList<int> &cambiadas() const { return m_cambiadas; }

    // Routines: the selected orphan deleted, or its layout put on the selected control.
    void borro();
    void pongoDiseno();

  private:
    void muestro();
    void muestroControles();
    void tomoEvento(const platform::screen::Event &e);

    store::QControles &QCONTROLES;
    std::vector<int32_t> &m_borrados;
    QList<store::DvlicoRecord> m_huerfanos;
    QList<int> m_controles; // queue positions shown in the second list: the chosen orphan's band
    QList<int> m_cambiadas;
    std::unique_ptr<platform::screen::Window> m_window;
};

} // namespace dorvel::designer
