#pragma once
// LISTADOSABM: the window "Listados", the list of stored reports.  "&Cambiar" opens
// the designer on the selected report, "&Borrar" deletes the report's whole stored
// layout (page, bands and controls) without asking, "&Salir" closes.  "&Exportar
// diseño..." and "&Importar diseño..." carry a report's layout to and from a file.
// "&Historial..." shows the versions of the selected report's layout (historialcons.h),
// "&Listados borrados..." the deleted reports the history can bring back
// (borradoscons.h).
#include "platform/errors.h"
#include "platform/files/file.h"
#include "platform/screen/event.h"
#include "platform/screen/window.h"
#include "store/records.h"
#include "store/workingset/workingset.h"

#include <QStringList>
#include <functional>
#include <memory>

namespace dorvel::store {
class Dictionary;
class Guardia;
} // namespace dorvel::store

namespace dorvel::designer {

class LISTADOSUPD;
class HistorialCons;
class BorradosCons;

namespace listados {
enum : int { PANEL = 1, LIST, CHANGE, DELETE, CLOSE, PREVIEW, EXPORT, IMPORT, HISTORY, DELETED };
}

class LISTADOSABM {
  public:
    LISTADOSABM(store::Dictionary &dic, store::WorkingSet &ws);
    ~LISTADOSABM();

    void open();
    void onClosed(std::function<void()> done);

    platform::screen::Window &window() { return *m_window; }
    // The designer while it is open, else null.
    LISTADOSUPD *designer() { return m_designer.get(); }
    // The history and deleted-reports windows while they are open, else null.
    HistorialCons *historial() { return m_historial.get(); }
    BorradosCons *borrados() { return m_borrados.get(); }
    const QStringList &names() const { return m_names; }

    void refresco(); // re-reads the list
    void cambiar();  // "&Cambiar"
    // Opens the designer on a report; a report open in a designer elsewhere (another
    // process, another desktop) is said, and opening it read-only offered.
    void abroDisenador(const QString &nombre);
    void borrar();       // "&Borrar"
    void vistaPrevia();  // "&Vista previa": the selected report with its stored layout
    void exportar();     // "&Exportar diseño...": the selected report's layout to a file
    void importar();     // "&Importar diseño...": a layout file into the store
    void verHistorial(); // "&Historial...": the versions of the selected report's layout
    void verBorrados();  // "&Listados borrados...": the deleted reports the history holds

  private:
    void tomoEvento(const platform::screen::Event &e);
    // Reads the report's page row (its name set in dic.DVLINO) for the designer; false,
    // the user told once, when it cannot be read.
    bool leoParaCambiar(const QString &nombre);

    store::Dictionary &dic;
    store::WorkingSet &ws;
    // The list reads the report names through a page-row buffer of its own: the
    // dictionary's is the one a delete (and, by the rules, the designer) takes.
    platform::files::File<store::DvlinoRecord> m_lista;
    std::unique_ptr<platform::screen::Window> m_window;
    std::unique_ptr<LISTADOSUPD> m_designer;
    // A closed designer waits here for the event loop; the list deletes it in its own
    // destructor if it goes first, while the store the designer reads is still open.
    std::unique_ptr<LISTADOSUPD> m_cerrado;
    std::unique_ptr<HistorialCons> m_historial;
    std::unique_ptr<BorradosCons> m_borrados;
    std::unique_ptr<store::Guardia> m_guardia; // the designer's claim on its report
    std::shared_ptr<bool> m_vivo = std::make_shared<bool>(true);
    QString m_enDiseno; // the report its designer edits, while one is open
    int m_aviso = 0;    // its subscription to store changes
    std::unique_ptr<platform::ProcedureScope> m_scope;
    std::function<void()> m_done;
    QStringList m_names;
};

// Starts the report list as a tool of its own (its own data context, dictionary and
// working set) and returns at once; everything goes when its window closes.
void startLISTADOSABM();

} // namespace dorvel::designer
