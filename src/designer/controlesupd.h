#pragma once
// CONTROLESUPD: the dialog "Propiedades" on one control of the report being
// designed, found in the working set by the number of its selection region.
//
// The window's fields are bound to the QCONTROLES entry buffer.  The entry in the
// queue is rewritten only by "Aceptar"; "Cancelar", the close box and Esc read the
// entry back into the buffer, so whatever was typed, chosen with "..." or with
// "Fuente" is dropped and the buffer holds the entry exactly as it was.  After
// either close the buffer holds the entry as it now stands in the queue.
//
// The designer calls the function CONTROLESUPD and waits for it; ControlesUPD is
// the dialog itself, for callers that open it without waiting.
#include "platform/errors.h"
#include "platform/screen/event.h"
#include "platform/screen/window.h"
#include "store/records.h"
#include "store/workingset/workingset.h"

#include <functional>
#include <memory>

namespace dorvel::designer {

// Control numbers of the window "Propiedades".
namespace propiedades {
enum : int {
    SHEET = 1,
    TABTEXTO,
    TABIMAGEN,
    TABBOX,
    TABLINEA,
    TABVARIABLE,
    TABPOSICION,
    PROMPTTEXTO,
    ENTRYTEXTO,
    PROMPTALINEADO,
    DROPALINEADO,
    PROMPTOFFSET,
    ENTRYOFFSET,
    PROMPTIMAGEN,
    ENTRYIMAGEN,
    BTNIMAGEN,
    PROMPTCUERPO,
    ENTRYCUERPO,
    PROMPTALTOLINEA,
    ENTRYALTOLINEA,
    PROMPTNOMBRE,
    ENTRYNOMBRE,
    PROMPTPICTURE,
    ENTRYPICTURE,
    PROMPTALINEADOV,
    DROPALINEADOV,
    PROMPTALTO,
    ENTRYALTO,
    PROMPTANCHO,
    ENTRYANCHO,
    PROMPTX,
    ENTRYX,
    PROMPTY,
    ENTRYY,
    BTNFUENTE,
    CHKOCULTA,
    OKBUTTON,
    CANCELBUTTON,
    BTNRESTAURAR,
};
} // namespace propiedades

class ControlesUPD {
  public:
    // Looks up the entry whose QCONT.REGION is P_FIELD.  Region 0 names no entry
    // (entries without a screen control carry 0); when there is none the buffer is
    // left as it was and the dialog does not open.
    ControlesUPD(store::QControles &QCONTROLES, int32_t P_FIELD);
    ~ControlesUPD();
    ControlesUPD(const ControlesUPD &) = delete;
    ControlesUPD &operator=(const ControlesUPD &) = delete;

    bool found() const { return m_posicion > 0; }
    // Shows the dialog modally and returns when it has closed: true when
    // "Aceptar" rewrote the entry.  Returns false at once when no entry was found.
    // With an owner the dialog stands over the owner's window, centred on it.
    bool run(platform::screen::Window *owner = nullptr);
    // Shows the dialog and returns at once; `done` runs when it has closed.
    void open(std::function<void()> done = {});
    bool accepted() const { return m_aceptado; }

    platform::screen::Window &window() { return *m_window; }

    // Routines.
    void muestroTabs();
    void elijoImagen();
    void tomoFuente();
    void aceptar();
    void cancelar();
    // "Restaurar": the values the control's current declaration gives, into the
    // buffer (written to the entry only by "Aceptar").
    void restauro();

    // How "Restaurar" reads the control's stored row (its declaration line) by
    // QCONT.IDLISTADOFINAL; without it the button is off.
    using LEODECLARACION = std::function<bool(int32_t IDLISTADOFINAL, store::DvlicoRecord &fila)>;
    void setDeclaracion(LEODECLARACION leo);

  private:
    void tomoEvento(const platform::screen::Event &e);

    store::QControles &QCONTROLES;
    store::QControlesEntry &QCONT;
    int m_posicion = 0; // the entry's place in the queue, 0 when none
    bool m_aceptado = false;
    std::unique_ptr<platform::screen::Window> m_window;
    std::unique_ptr<platform::ProcedureScope> m_scope;
    std::function<void()> m_done;
    LEODECLARACION m_declaracion;
};

// Opens "Propiedades" on the entry of QCONTROLES whose selection region is
// P_FIELD and waits until it closes.  On "Aceptar" the entry is rewritten in place
// and true returned; on "Cancelar" (or the close box, Esc) it is left exactly as it
// was and false returned, as it is when no entry has that region.  The buffer holds
// the entry as it stands in the queue afterwards.
bool CONTROLESUPD(store::QControles &QCONTROLES, int32_t P_FIELD, platform::screen::Window *P_OWNER = nullptr,
                  ControlesUPD::LEODECLARACION P_DECLARACION = {});

} // namespace dorvel::designer
