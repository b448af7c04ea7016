#pragma once
// "Historial" of "Listados": the versions of one report's layout that the layout
// history keeps (store/historial.h), newest first, with when, who and what wrote
// each.  Choosing one shows what changed in it (against the version before it),
// choosing two (Ctrl or Shift and a click) what changed from the older to the newer,
// control by control: use name, band, field, before, after, as `dorvel history
// --diff` prints it.  "Vista previa" prints the chosen version from the history's
// own rows, writing nothing; "Restaurar..." asks, then puts the chosen version back
// as the report's layout, itself one more version (Historial::restauro).  A report
// open in a designer, here or on another desktop, is not restored: the same rule as
// "Borrar".
//
// The window reads the history again whenever another window tells of a store
// change, and tells of its own restores the same way, so that the lists follow.
#include "platform/screen/event.h"
#include "platform/screen/window.h"
#include "store/historial.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace dorvel::store {
class Dictionary;
}

namespace dorvel::designer {

namespace historial {
enum : int { AYUDA = 1, VERSIONES, TITULOCAMBIOS, CAMBIOS, VISTAPREVIA, RESTAURAR, CERRAR };
}

// Whether a report is being edited in a designer of this program.
using Ocupado = std::function<bool(const QString &)>;

// A version's moment (UTC, as the history keeps it) as people here read it, in
// local time: "21/12/2026 10:42".
QString fechaDeVersion(const QString &utc);
// Who wrote a version: "juan en pc-3", "-" when not known.
QString autorDeVersion(const store::VersionListado &v);
// The rows of the list of changes: control, band, field, before, after.
std::vector<QStringList> filasDeCambios(const QList<store::Cambio> &cambios);

// Restores version P_VERSION of P_NOMBRE after the user answers `pregunta` (with
// `detalle` under it) with "Restaurar".  Refused, and said, while the report is open
// in a designer (`ocupado` here, a claim elsewhere); a store failure is told once.
// Returns the new version's number, 0 when nothing was written.
int restauroConfirmando(store::Dictionary &dic, const QString &P_NOMBRE, int P_VERSION,
                        const QString &pregunta, const QString &detalle, const Ocupado &ocupado,
                        platform::screen::Window &sobre);

class HistorialCons {
  public:
    HistorialCons(store::Dictionary &dic, const QString &P_NOMBRE, Ocupado ocupado);
    ~HistorialCons();
    HistorialCons(const HistorialCons &) = delete;
    HistorialCons &operator=(const HistorialCons &) = delete;

    // Opens the window; `owner`, when given, is disabled until it closes.
    void open(platform::screen::Window *owner = nullptr);
    void onClosed(std::function<void()> done);
    platform::screen::Window &window() { return *m_window; }
    const QString &nombre() const { return m_nombre; }

    const QList<store::VersionListado> &versiones() const { return m_versiones; }
    const QList<store::Cambio> &cambios() const { return m_cambios; }
    // The versions chosen, newest first.
    QList<int> elegidas() const;

    void refresco();    // reads the versions again, keeping the chosen ones where they still are
    void comparo();     // the changes between the versions chosen
    void vistaPrevia(); // "Vista previa": the current row's version
    int restauro();     // "Restaurar...": the new version's number, 0 when none was made

  private:
    void tomoEvento(const platform::screen::Event &e);
    void habilito();

    store::Dictionary &dic;
    QString m_nombre;
    Ocupado m_ocupado;
    QList<store::VersionListado> m_versiones;
    QList<store::Cambio> m_cambios;
    std::unique_ptr<platform::screen::Window> m_window;
    std::function<void()> m_done;
    int m_aviso = 0; // its subscription to store changes
};

} // namespace dorvel::designer
