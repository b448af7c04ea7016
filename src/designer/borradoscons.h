#pragma once
// "Listados borrados" of "Listados": the reports that "Borrar" deleted and the layout
// history still holds, with when and by whom each was deleted and the version it
// comes back with, the newest one before the deletion.  "Restaurar..." asks, then
// brings the chosen report back with that version's rows (Historial::restauro, as
// `dorvel restore NOMBRE VERSION` does: one more version, "Restaurar versión N");
// "Historial..." shows all of its versions, to bring back another one.
#include "designer/historialcons.h"
#include "platform/screen/event.h"
#include "platform/screen/window.h"

#include <QList>
#include <QString>
#include <functional>
#include <memory>

namespace dorvel::store {
class Dictionary;
}

namespace dorvel::designer {

namespace borrados {
enum : int { AYUDA = 1, LISTA, RESTAURAR, HISTORIAL, CERRAR };
}

// A deleted report and what it comes back with.
struct ListadoBorrado {
    QString nombre;
    store::VersionListado borrado; // the version "Borrar" made
    store::VersionListado vuelve;  // the newest before it; version 0 when none is kept
};

// The deleted reports the history holds, by name.
QList<ListadoBorrado> listadosBorrados(store::Dictionary &dic);

class BorradosCons {
  public:
    BorradosCons(store::Dictionary &dic, Ocupado ocupado);
    ~BorradosCons();
    BorradosCons(const BorradosCons &) = delete;
    BorradosCons &operator=(const BorradosCons &) = delete;

    // Opens the window; `owner`, when given, is disabled until it closes.
    void open(platform::screen::Window *owner = nullptr);
    void onClosed(std::function<void()> done);
    platform::screen::Window &window() { return *m_window; }
    const QList<ListadoBorrado> &lista() const { return m_lista; }
    // The history window while it is open, else null.
    HistorialCons *historial() { return m_historial.get(); }

    void refresco();
    int restauro(); // "Restaurar...": the new version's number, 0 when none was made
    void verHistorial();

  private:
    void tomoEvento(const platform::screen::Event &e);
    void habilito();

    store::Dictionary &dic;
    Ocupado m_ocupado;
    QList<ListadoBorrado> m_lista;
    std::unique_ptr<platform::screen::Window> m_window;
    std::unique_ptr<HistorialCons> m_historial;
    std::function<void()> m_done;
    int m_aviso = 0; // its subscription to store changes
};

} // namespace dorvel::designer
