/*
 * Puts a stored report layout on screen for editing, one tab per band plus a full-page tab, and
 * writes it back in a single batch when accepted. INIT loads the page row, the control queue and
 * the band queue; both queues belong to the shared working set. Changing tab goes through
 * nuevoTab, pongoBanda and ACTUALIZOTAB, which leave the current band, tab and box in LOC, the
 * queue buffers and dic.DVLISE for the drawing and show/hide routines to read, so those must run
 * after them. tomoEvento hands window events to these routines. Edits stay in the queues and the
 * page buffer until aceptar writes them, while cancelar closes without writing.
 */
#include "listadosupd.h"

#include "designer/cargocolacontroles.h"
#include "designer/creocontrol.h"
#include "designer/edicion.h"
#include "designer/fuente.h"
#include "designer/reportewindow.h"
#include "designer/vistaprevia.h"
#include "platform/debugout.h"
#include "platform/files/errors.h"
#include "platform/report/units.h"
#include "platform/screen/cursors.h"
#include "platform/screen/dialogs.h"
#include "platform/screen/fonttext.h"
#include "store/dictionary.h"
#include "store/tipodato.h"

namespace dorvel::designer {

namespace tipodato = store::tipodato;

using namespace platform::screen;
using namespace reporte;

// QCONT and DVLINO are other names for buffers held elsewhere: the working set's control-queue
// buffer and the record of m_pagina. Setting a field through them changes what the next put or
// page update stores.
LISTADOSUPD::LISTADOSUPD(store::Dictionary &d, store::WorkingSet &w)
    : dic(d), ws(w), QCONT(w.QCONT), m_pagina(d.context()), DVLINO(m_pagina.rec)
{
    INIT();
}

LISTADOSUPD::~LISTADOSUPD()
{
    // The closed handler frees the bands already, so this covers only a designer destroyed while
    // still open. A closed one can outlive its window, and freeing again then could empty bands
    // that a later designer has loaded into the same working set.
    if (!m_closed)
        ws.QSECCIONES.free();
}

void LISTADOSUPD::onClosed(std::function<void()> done)
{
    m_done = std::move(done);
}

void LISTADOSUPD::INIT()
{
    m_scope = std::make_unique<platform::ProcedureScope>(QStringLiteral("ListadosUPD"));
    // The report is not a parameter: its name must be in GLO.NOMBRELISTADO before the designer is
    // constructed.
    m_nombre = store::GLO.NOMBRELISTADO;
    dic.openLayout();
    // The page row has to be in DVLINO before ventanaReporte builds the window from it.
    leoPagina(false);
    m_ed = std::make_unique<Edicion>();
    WindowDescription descripcion = ventanaReporte(LOC, DVLINO);
    agregoControlesDeEdicion(descripcion);
    m_window = std::make_unique<Window>(descripcion);
    Window &w = *m_window;
    armoPie();
    w.onEvent([this](const Event &e) { paso(e); });
    // m_closed goes up first so the destructor leaves the band queue alone, and m_done runs last,
    // once the bands and the scope have been released.
    w.onClosed([this] {
        m_closed = true;
        ws.QSECCIONES.free();
        m_scope.reset();
        if (m_done)
            m_done();
    });

    // The version before the rows: a write between the two makes the save refuse,
    // never pass.
    {
        int rc = 0;
        m_version = store::leoVersion(dic.DVLISTVERSIONES, m_nombre.clip(), &rc).numero;
    }
    // LARGOREPORTE starts as the value the control loader returns, which m_largoCargado keeps; a
    // band row of type report read below replaces it. ACTUALIZOTAB uses it as the width of a band
    // whose own LARGO is 0.
    LOC.LARGOREPORTE = CARGOCOLACONTROLES(dic, ws, m_nombre);
    // Marks left by an earlier designer of this list name regions of a window that
    // is gone; numbers restart in this one, so they would mark the wrong controls.
    ws.QCONTROLESMARCADOS.free();
    m_largoCargado = LOC.LARGOREPORTE;

    ws.QSECCIONES.free();
    // Clearing the record first leaves only the report name in the key, so reading starts at the
    // report's first band. The loop ends at the first row of another report, names being compared
    // without regard to case. The order of PORIDSECCION fixes the tabs: the third band added here
    // is shown on tab 3.
    dic.DVLISTSECTORES.clear();
    dic.DVLISE.NOMBRELISTADO = m_nombre;
    dic.DVLISTSECTORES.set(dic.DVLISE.PORIDSECCION);
    while (dic.DVLISTSECTORES.next() == 0) {
        if (!(dic.DVLISE.NOMBRELISTADO.clip().compare(m_nombre.clip(), Qt::CaseInsensitive) == 0))
            break;
        platform::trace(QStringLiteral("Cargando sector:") + dic.DVLISE.NOMBRESECCION.clip());
        // A row of type report gets no tab; only its LARGO is kept.
        if (dic.DVLISE.TIPOSECCION == tipodato::report) {
            LOC.LARGOREPORTE = dic.DVLISE.LARGO;
            platform::trace(QStringLiteral("Y: ") + QString::number(dic.DVLISE.Y));
            platform::trace(QStringLiteral("X: ") + QString::number(dic.DVLISE.X));
            continue;
        }
        ws.QSEC.NOMBRE = dic.DVLISE.NOMBRESECCION;
        ws.QSEC.TIPOSECCION = dic.DVLISE.TIPOSECCION;
        ws.QSECCIONES.add();
    }

    LOC.HABILITARBOXES = 1;
    LOC.MOSTRARDETALLE.fill(1);
    LOC.MOSTRARFOOTER = LOC.MOSTRARFORM = LOC.MOSTRARREPORT = LOC.MOSTRARHEADER = 1;
    platform::trace(QStringLiteral("Cargue sectores"));

    // Keys asked for here reach tomoEvento as AlertKey events, where Enter moves on or presses a
    // button, the right button opens the menu and Ctrl+P shows the preview.
    w.alert(keys::Enter);
    w.alert(keys::MouseRight);
    w.alert(keys::Ctrl | 'P');

    // A measure none of the known ones is drawn at the scale of thousandths of an
    // inch, the report engine's default measure, so the bands can be seen and the
    // controls moved and stored back.
    LOC.DIVISOR = Divisor::ofMeasure(DVLINO.MEDIDA.clip());
    if (LOC.DIVISOR.isZero())
        LOC.DIVISOR = Divisor::ofMeasure(QStringLiteral("THOUS"));

    // GENERETAB records which tabs already have their controls. All the bands that fit are built
    // now, so a later change of tab only lays its sheet out again. Bands beyond tabsDeBanda stay
    // in the queue without a tab.
    LOC.GENERETAB.fill(0);
    const int bandas = std::min(ws.QSECCIONES.records(), tabsDeBanda);
    for (int n = 1; n <= bandas; ++n)
        pongoBanda(n);
    if (bandas > 0) {
        // The loop leaves LOC and the band row on the last band; going back to the first makes
        // them agree with the tab selected next. Its controls are already built, so none is
        // created twice.
        pongoBanda(1);
        w.selectTab(SHEETAREA, tab(1));
    } else {
        // No band to show: the full page is the first thing to see, drawn as its
        // own tab draws it (selecting it here raises no tab event).
        w.selectTab(SHEETAREA, reporte::TAB22);
        TAB22();
    }
    w.setText(reporte::TAB22, QStringLiteral("Página Completa"));

    // The second text of an item is what askAt gives back and ejecutoMenu looks up, so it must
    // match an entry of that table letter for letter.
    MIPOPUP.addItem(QStringLiteral("Agregar Variable"), QStringLiteral("AGREGARVARIABLE"));
    MIPOPUP.addItem(QStringLiteral("Alinear Abajo"), QStringLiteral("ALINEARABAJO"));
    MIPOPUP.addItem(QStringLiteral("Alinear Arriba"), QStringLiteral("ALINEARARRIBA"));
    MIPOPUP.addItem(QStringLiteral("Alinear Derecha"), QStringLiteral("ALINEARDERECHA"));
    MIPOPUP.addItem(QStringLiteral("Alinear Izquierda"), QStringLiteral("ALINEARIZQUIERDA"));
    MIPOPUP.addItem(QStringLiteral("Borrar Control"), QStringLiteral("BORRARCONTROL"));
    MIPOPUP.addItem(QStringLiteral("Mismo Tamaño"), QStringLiteral("MISMOTAMANIO"));
    MIPOPUP.addItem(QStringLiteral("Modificar"), QStringLiteral("MODIFICAR"));
    MIPOPUP.addSeparator();
    MIPOPUP.addItem(QStringLiteral("Distribuir horizontalmente"), QStringLiteral("DISTRIBUIRH"));
    MIPOPUP.addItem(QStringLiteral("Distribuir verticalmente"), QStringLiteral("DISTRIBUIRV"));
    MIPOPUP.addItem(QStringLiteral("Mismo ancho"), QStringLiteral("MISMOANCHO"));
    MIPOPUP.addItem(QStringLiteral("Misma altura"), QStringLiteral("MISMAALTURA"));
    MIPOPUP.addItem(QStringLiteral("Centrar horizontalmente"), QStringLiteral("CENTRARH"));
    MIPOPUP.addItem(QStringLiteral("Centrar verticalmente"), QStringLiteral("CENTRARV"));
    MIPOPUP.addSeparator();
    MIPOPUP.addItem(QStringLiteral("Traer a la vista"), QStringLiteral("TRAERALAVISTA"));
    MIPOPUP.addItem(QStringLiteral("Controles huérfanos..."), QStringLiteral("HUERFANOS"));
    iniciaEdicion();
    w.display();
    // Taken as the screen gives the values back, so that closing unchanged asks nothing.
    w.update();
    m_huella = huella();
    m_ed->ultimaPagina = DVLINO;
}

// Reads the report's page row by its name.  Inside the save the row is read again,
// so that the write lands on this report's row, and rewritten with the settings
// as the designer holds them.  False when the row is not found or not rewritten
// (m_pagina tells why).
bool LISTADOSUPD::leoPagina(bool yEscribo)
{
    // Clearing and fetching overwrite DVLINO, since it is the record of m_pagina, so the settings
    // on screen are set aside first.
    const store::DvlinoRecord enPantalla = DVLINO;
    m_pagina.clear();
    DVLINO.NOMBRELISTADO = m_nombre;
    const bool hallada = m_pagina.fetch(DVLINO.KEY01) == 0;
    if (!yEscribo)
        return hallada;
    // Put back before the result of the fetch is looked at, so that even a failed save leaves the
    // user's settings in the buffer and on screen.
    DVLINO = enPantalla;
    return hallada && m_pagina.tryUpdate() == 0;
}

// Everything "Aceptar" would write, as one text: the page row's settings and, per
// stored row, what the designer lets the user change.
QString LISTADOSUPD::huella() const
{
    const auto &n = DVLINO;
    QStringList out{QString::number(n.X),    QString::number(n.Y),
                    QString::number(n.ALTO), QString::number(n.LARGO),
                    n.PAPEL.clip(),          QString::number(n.APAIZADO),
                    n.LETRA.clip(),          QString::number(n.CUERPO),
                    n.COLOR.clip(),          n.ESTILO.clip()};
    for (int i = 1; i <= ws.QCONTROLES.records(); ++i) {
        const store::QControlesEntry &e = ws.QCONTROLES.at(i);
        out << QString::number(e.IDLISTADOFINAL) << QString::number(e.POSICIONX)
            << QString::number(e.POSICIONY) << QString::number(e.ALTO) << QString::number(e.LARGO)
            << QString::number(e.CUERPO) << e.COLOR.clip() << e.ESTILO.clip() << e.LETRA.clip()
            << e.TEXTO.clip() << e.NOMBRE.clip() << e.IMAGEN.clip() << QString::number(e.OCULTA)
            << e.ALINEADO.clip() << QString::number(e.OFFSET);
    }
    // Each deleted orphan adds its id with a minus, such as -12, so deleting one is enough to make
    // the text differ and the close box ask.
    for (int32_t id : m_huerfanosBorrados)
        out << QStringLiteral("-%1").arg(id);
    // The separator keeps neighbouring values apart: without it, 1 followed by 23 and 12 followed
    // by 3 would give the same text and a change could go unnoticed.
    return out.join(QChar(0x1f));
}

// The close box and Esc drop the work like "Cancelar", but ask first when there is
// work to lose.
void LISTADOSUPD::cierroVentana()
{
    // Values still only on screen have to reach the fields before huella reads them, or the last
    // entry would be lost without a question. Any answer but Yes leaves the window open.
    m_window->update();
    if (huella() != m_huella &&
        message(QStringLiteral("¿Descartar los cambios hechos en el listado %1?").arg(m_nombre.clip()),
                QStringLiteral("Reporte"), MessageIcon::Question, YesNo, m_window.get()) != AnswerYes)
        return;
    cancelar();
}

void LISTADOSUPD::open(Window *owner)
{
    if (owner)
        m_window->openOwned(*owner);
    else
        m_window->open();
}

// Makes band n (from 1) the current one. The order matters: the queue entry gives BUSCOSECTOR the
// band name, and ACTUALIZOTAB needs the stored row as well as LOC.TAB and LOC.BOX.
void LISTADOSUPD::pongoBanda(int n)
{
    Window &w = *m_window;
    ws.QSECCIONES.get(n);
    BUSCOSECTOR();
    // Band n has the check box CHKDETALLE1 + n - 1, so band 3 uses CHKDETALLE1 + 2. It shows only
    // when the band is of type detail, and bands past tabsDeDetalle have none.
    if (n <= tabsDeDetalle)
        w.setHidden(CHKDETALLE1 + n - 1, !(dic.DVLISE.TIPOSECCION == tipodato::detail));
    LOC.NOMBRESECCION = ws.QSEC.NOMBRE;
    LOC.TAB = tab(n);
    LOC.BOX = boxOf(n);
    ACTUALIZOTAB();
    if (n <= tabsDeBanda && LOC.GENERETAB[size_t(n - 1)] == 0) {
        CREOVARIABLES();
        LOC.GENERETAB[size_t(n - 1)] = 1;
    }
}

void LISTADOSUPD::BUSCOSECTOR()
{
    dic.DVLISTSECTORES.clear();
    dic.DVLISE.NOMBRELISTADO = m_nombre;
    dic.DVLISE.NOMBRESECCION = ws.QSEC.NOMBRE;
    // When the band has no stored row, the record is left blank except for the report name, so no
    // measures of an earlier band remain. The name is kept because TAB22 reads it from this
    // record.
    if (dic.DVLISTSECTORES.fetch(dic.DVLISE.KEY01) != 0) {
        dic.DVLISTSECTORES.clear();
        dic.DVLISE.NOMBRELISTADO = m_nombre;
    }
}

void LISTADOSUPD::ACTUALIZOTAB()
{
    Window &w = *m_window;
    const int B = LOC.BOX, T = LOC.TAB;
    const Divisor D = LOC.DIVISOR;
    w.setText(T, ws.QSEC.NOMBRE.clip());
    w.unhide(T);
    COLORESBOX();
    // A stored width of 0 means the report's width, and an X of 0 puts the box at the tab's own
    // left edge.
    const int32_t largo = dic.DVLISE.LARGO ? dic.DVLISE.LARGO : LOC.LARGOREPORTE;
    int bw = D.toScreen(largo);
    int bh = D.toScreen(dic.DVLISE.ALTO);
    const int bx = dic.DVLISE.X ? D.toScreen(w.x(T), dic.DVLISE.X) : w.x(T);
    int sheetW = 0;
    // Landscape turns the page: with LARGO 8000 and ALTO 11000 the sheet becomes 11000 wide
    // instead of 8000. A form band has its width and height exchanged to match, while bands of
    // other types keep theirs.
    if (DVLINO.APAIZADO == 1) {
        if (dic.DVLISE.TIPOSECCION == tipodato::form)
            std::swap(bw, bh);
        sheetW = D.toScreen(DVLINO.ALTO);
    } else {
        sheetW = D.toScreen(DVLINO.LARGO);
    }
    // The box is placed at yBox whatever Y the band has stored, since each band is drawn on its
    // own tab.
    w.setGeometry(B, bx, yBox, bw, bh);
    // Never lower than the page settings of "General" need, so they stay inside the sheet.
    acomodoHoja(sheetW, margenSheet, altoGeneral);
    acomodoBotones();
    pongoReglas();
    w.redraw();
}

void LISTADOSUPD::COLORESBOX()
{
    m_window->setFill(LOC.BOX, colors::White);
    m_window->redraw();
}

// The buttons and the "Habilitar Boxes" switch keep their row in the footer, in
// sight however tall the band or page is; the buttons from its right edge.
void LISTADOSUPD::acomodoBotones()
{
    Window &w = *m_window;
    const int y = yPie;
    w.setGeometry(OKBUTTON, xAceptarDesdeDerecha + margenPie, y, anchoBoton, altoBoton);
    w.setGeometry(CANCELBUTTON, xCancelarDesdeDerecha + margenPie, y, anchoBoton, altoBoton);
    w.setGeometry(BTNVISTAPREVIA, xVistaPreviaDesdeDerecha + margenPie, y, anchoVistaPrevia, altoBoton);
    w.setGeometry(CHKHABILITARBOXES, xHabilitarBoxes, y + bajadaCheck, anchoHabilitarBoxes, altoCheck);
    acomodoEdicion(y);
}

bool LISTADOSUPD::esDeLaBanda() const
{
    // The trimmed name is turned into the field's own type, so that both sides are compared as the
    // same kind of text.
    return QCONT.NOMBRESECCION == decltype(QCONT.NOMBRESECCION)(LOC.NOMBRESECCION.clip());
}

void LISTADOSUPD::CREOVARIABLES()
{
    for (int i = 1; i <= ws.QCONTROLES.records(); ++i) {
        ws.QCONTROLES.get(i);
        if (!esDeLaBanda())
            continue;
        const Text<1> &k = QCONT.TIPOCONTROL;
        // Page marks are left for TAB22 to draw on the full page, and controls with OCULTA set are
        // not created at all.
        if (tipodato::esMarcaDePagina(k) || QCONT.OCULTA != 0)
            continue;
        CREOCONTROL(*m_window, ws.QCONTROLES, QCONT.NOMBRE.clip(), k.clip(), LOC.TAB, LOC.BOX, LOC.DIVISOR);
    }
}

void LISTADOSUPD::TAB22()
{
    Window &w = *m_window;
    // The report name is carried over the clearing of the band row. The row must be blank here:
    // otherwise ACTUALIZOTAB would give the full page the offset of the last band shown and, in
    // landscape, the exchange meant for a form band.
    const Text<50> nombre = dic.DVLISE.NOMBRELISTADO;
    dic.DVLISTSECTORES.clear();
    dic.DVLISE.NOMBRELISTADO = nombre;
    LOC.TAB = reporte::TAB22;
    LOC.BOX = BOXTAB22;
    ACTUALIZOTAB();
    // ACTUALIZOTAB has just captioned this tab with the name of the band last in QSEC, so the
    // fixed caption is set again.
    w.setText(reporte::TAB22, QStringLiteral("Página Completa"));
    const Divisor D = LOC.DIVISOR;
    int bh = D.toScreen(DVLINO.ALTO);
    int bw = D.toScreen(DVLINO.LARGO);
    int32_t pagina = DVLINO.LARGO;
    // In landscape a page with LARGO 8000 and ALTO 11000 gets a box 11000 wide and 8000 high, and
    // the sheet takes its width from the 11000.
    if (DVLINO.APAIZADO == 1) {
        std::swap(bw, bh);
        pagina = DVLINO.ALTO;
    }
    w.setHeight(BOXTAB22, bh);
    w.setWidth(BOXTAB22, bw);
    acomodoHoja(D.toScreen(pagina) + margenPagina, margenSheet, 0);
    acomodoBotones();
    w.redraw();
    // Unlike a band's controls, which GENERETAB lets through once, the page marks go to
    // CREOCONTROL each time the full page is drawn.
    for (int i = 1; i <= ws.QCONTROLES.records(); ++i) {
        ws.QCONTROLES.get(i);
        const Text<1> &k = QCONT.TIPOCONTROL;
        if (tipodato::esMarcaDePagina(k))
            CREOCONTROL(w, ws.QCONTROLES, QCONT.NOMBRE.clip(), k.clip(), reporte::TAB22, BOXTAB22,
                        LOC.DIVISOR);
    }
}

void LISTADOSUPD::nuevoTab()
{
    Window &w = *m_window;
    // The current control, its region and any drag belong to the tab being left. They are dropped
    // before the new tab is drawn, so that no menu command acts on a control that is out of sight.
    BORROCONTROLITOS();
    LOC.CONTROL = 0;
    LOC.REGION = 0;
    m_vista = 0; // a control looked at on another tab is no command's
    m_arrastre.MARCO = 0;
    const int t = w.selectedTab(SHEETAREA);
    // Turns the selected tab into a number: the full page is 22, TAB23 is 23, and the others count
    // from TAB1, so TAB1 + 4 is band 5. Only numbers from 1 to tabsDeBanda change the current
    // band.
    const int n = t == reporte::TAB22 ? 22 : t == TAB23 ? 23 : t - TAB1 + 1;
    if (n >= 1 && n <= tabsDeBanda)
        pongoBanda(n);
    ACTUALIZOTAB();
    if (n == 22) {
        TAB22();
        // TAB22 has just passed all the page marks to CREOCONTROL, so their four switches go back
        // to on.
        LOC.MOSTRARFOOTER = LOC.MOSTRARFORM = LOC.MOSTRARREPORT = LOC.MOSTRARHEADER = 1;
    }
    w.setText(reporte::TAB22, QStringLiteral("Página Completa"));
    LIMPIOCONTROLESMARCADOS();
    w.display();
}

void LISTADOSUPD::habilitoBoxes()
{
    Window &w = *m_window;
    for (int i = 1; i <= ws.QCONTROLES.records(); ++i) {
        ws.QCONTROLES.get(i);
        // A REGION of 0 means the control has no region on screen, as with one whose tab was never
        // built, so there is nothing to hide.
        if (!(QCONT.TIPOCONTROL == tipodato::box || QCONT.TIPOCONTROL == tipodato::imagen) || !QCONT.REGION)
            continue;
        w.setHidden(QCONT.REGION, LOC.HABILITARBOXES == 0);
    }
    if (LOC.HABILITARBOXES == 0)
        BORROCONTROLITOS();
    w.redraw();
    w.display();
}

void LISTADOSUPD::muestroDetalle(int n)
{
    Window &w = *m_window;
    // The buffer is emptied so that only the type and the band name set below take part in the
    // search.
    ws.QCONTROLES.clearBuffer();
    QCONT.TIPOCONTROL = tipodato::detail;
    // The band is found through the caption of its tab, which ACTUALIZOTAB sets to the band's
    // name. Showing anything else in that caption would break this search.
    QCONT.NOMBRESECCION = w.text(tab(n));
    if (ws.QCONTROLES.get({store::qcont::TIPOCONTROL, store::qcont::NOMBRESECCION}) == 0 && QCONT.REGION) {
        const bool on = LOC.MOSTRARDETALLE[size_t(n - 1)] != 0;
        w.setHidden(QCONT.REGION, !on);
        if (!on)
            BORROCONTROLITOS();
    }
    w.redraw();
    w.display();
}

// Shows or hides the page mark of one type. The type alone is the key, and the control and its
// region are each touched only if they exist.
void LISTADOSUPD::muestroPagina(const char *tipo, uint8_t on)
{
    Window &w = *m_window;
    ws.QCONTROLES.clearBuffer();
    QCONT.TIPOCONTROL = tipo;
    if (ws.QCONTROLES.get({store::qcont::TIPOCONTROL}) == 0) {
        if (QCONT.CONTROL)
            w.setHidden(QCONT.CONTROL, on == 0);
        if (QCONT.REGION)
            w.setHidden(QCONT.REGION, on == 0);
    }
    BORROCONTROLITOS();
    w.redraw();
}

// The page takes the chosen paper's size in the report's measure, as the import
// gives it (a measure none of the known ones takes thousandths of an inch, as the
// scale does); a paper without a size there leaves the page as it is.
void LISTADOSUPD::tomoPapel()
{
    namespace report = platform::report;
    report::Measure medida = report::Measure::Thous;
    report::measureFromName(DVLINO.MEDIDA.clip(), &medida);
    // The size is worked out apart from the page and copied only on success, so width and height
    // change together or not at all.
    int largo = 0, alto = 0;
    const report::Paper *p = report::paperNamed(DVLINO.PAPEL.clip());
    if (p && report::paperSizeIn(*p, medida, &largo, &alto)) {
        DVLINO.LARGO = largo;
        DVLINO.ALTO = alto;
    }
    m_window->display();
}

void LISTADOSUPD::tomoFuente()
{
    Window &w = *m_window;
    // Brings in what is still only on screen, so that the font dialog starts from the current
    // settings.
    w.update();
    // A cancelled choice changes nothing: the controls keep their own fonts.
    if (!pidoFuente(w, DVLINO.LETRA, DVLINO.CUERPO, DVLINO.COLOR, DVLINO.ESTILO))
        return;
    // The chosen font replaces that of each text and variable in the whole queue, whatever band it
    // is on, including those not drawn.
    for (int i = 1; i <= ws.QCONTROLES.records(); ++i) {
        ws.QCONTROLES.get(i);
        if (!(QCONT.TIPOCONTROL == tipodato::texto || QCONT.TIPOCONTROL == tipodato::variable))
            continue;
        QCONT.LETRA = DVLINO.LETRA;
        QCONT.CUERPO = DVLINO.CUERPO;
        QCONT.COLOR = DVLINO.COLOR;
        QCONT.ESTILO = DVLINO.ESTILO;
        ws.QCONTROLES.put();
        // Only controls already on screen are drawn again, and with their own TAB and BOX: the
        // loop crosses all the bands, while LOC describes just the one in view.
        if (QCONT.CONTROL)
            CREOCONTROL(w, ws.QCONTROLES, QCONT.NOMBRE.clip(), QCONT.TIPOCONTROL.clip(), QCONT.TAB, QCONT.BOX,
                        LOC.DIVISOR);
    }
    w.display();
}

void LISTADOSUPD::abroMenu()
{
    marcoDerecho();
    muestroObjetivo();
    // An empty answer means that nothing was chosen. The target is hidden again either way, before
    // any command runs.
    const QString chosen = MIPOPUP.askAt(*m_window, m_window->mousePixel());
    escondoObjetivo();
    if (!chosen.isEmpty())
        ejecutoMenu(chosen);
}

// The commands of the popup menu act on the current control and the marks.
void LISTADOSUPD::ejecutoMenu(const QString &nombre)
{
    struct Comando {
        const char *nombre;
        void (LISTADOSUPD::*rutina)();
    };
    // The names are those given to MIPOPUP in INIT; a name not found here does nothing. Each
    // routine takes no arguments and finds what it works on in the designer's own state.
    static const Comando comandos[] = {
        {"ALINEARABAJO", &LISTADOSUPD::ALINEARABAJO},
        {"ALINEARARRIBA", &LISTADOSUPD::ALINEARARRIBA},
        {"ALINEARDERECHA", &LISTADOSUPD::ALINEARDERECHA},
        {"ALINEARIZQUIERDA", &LISTADOSUPD::ALINEARIZQUIERDA},
        {"MISMOTAMANIO", &LISTADOSUPD::MISMOTAMANIO},
        {"AGREGARVARIABLE", &LISTADOSUPD::AGREGARVARIABLEOCULTA},
        {"BORRARCONTROL", &LISTADOSUPD::ocultoControl},
        {"MODIFICAR", &LISTADOSUPD::LLAMOFORM},
        {"TRAERALAVISTA", &LISTADOSUPD::traigoALaVista},
        {"DISTRIBUIRH", &LISTADOSUPD::distribuyoH},
        {"DISTRIBUIRV", &LISTADOSUPD::distribuyoV},
        {"MISMOANCHO", &LISTADOSUPD::mismoAncho},
        {"MISMAALTURA", &LISTADOSUPD::mismaAltura},
        {"CENTRARH", &LISTADOSUPD::centroH},
        {"CENTRARV", &LISTADOSUPD::centroV},
        {"HUERFANOS", &LISTADOSUPD::verHuerfanos},
    };
    for (const Comando &c : comandos)
        if (nombre == QLatin1String(c.nombre)) {
            // Up only while the command runs, so that the code it calls can tell it was started
            // from the menu.
            m_enMenu = true;
            (this->*c.rutina)();
            m_enMenu = false;
        }
}

void LISTADOSUPD::teclaEnter()
{
    Window &w = *m_window;
    const int f = w.focus();
    // Enter is an alert key here, so its two effects are produced by hand: pressing the button
    // that has the focus, or else moving to the next control.
    if (f && w.kind(f) == ControlKind::Button)
        w.press(f);
    else
        w.selectNext();
}

void LISTADOSUPD::tomoEvento(const Event &e)
{
    Window &w = *m_window;
    switch (e.type) {
    case EventType::Accepted:
        switch (e.control) {
        case OKBUTTON:
            aceptar();
            return;
        case CANCELBUTTON:
            cancelar();
            return;
        case BTNVISTAPREVIA:
            VISTAPREVIADISENADOR(*this, dic, ws);
            return;
        case CHKHABILITARBOXES:
            habilitoBoxes();
            return;
        case CHKFOOTER:
            muestroPagina(tipodato::footer, LOC.MOSTRARFOOTER);
            return;
        case CHKFORM:
            muestroPagina(tipodato::form, LOC.MOSTRARFORM);
            return;
        case CHKREPORT:
            muestroPagina(tipodato::report, LOC.MOSTRARREPORT);
            return;
        case CHKHEADER:
            muestroPagina(tipodato::header, LOC.MOSTRARHEADER);
            return;
        case CHKAPAIZADO:
            // The full page redraws as its own tab does, keeping its caption.
            if (LOC.TAB == reporte::TAB22)
                TAB22();
            else
                ACTUALIZOTAB();
            return;
        case DROPPAPEL:
            tomoPapel();
            return;
        case BTNFUENTE:
            tomoFuente();
            return;
        default:
            // CHKDETALLE1 + 2 gives band 3, the reverse of the sum in pongoBanda. Any other
            // control not named above, such as one drawn from the layout, goes to MANEJOCONTROLES.
            if (e.control >= CHKDETALLE1 && e.control < CHKDETALLE1 + tabsDeDetalle)
                muestroDetalle(e.control - CHKDETALLE1 + 1);
            else
                MANEJOCONTROLES();
            return;
        }
    case EventType::NewSelection:
        if (e.control == SHEETAREA)
            nuevoTab();
        return;
    case EventType::AlertKey:
        // Only the low byte is compared, so a right click with Ctrl or another modifier held also
        // opens the menu. Enter and Ctrl+P are compared whole and must match exactly.
        if ((e.keyCode & 0xFF) == keys::MouseRight)
            abroMenu();
        else if (e.keyCode == keys::Enter)
            teclaEnter();
        else if (e.keyCode == (keys::Ctrl | 'P'))
            VISTAPREVIADISENADOR(*this, dic, ws);
        else if (e.control)
            MANEJOCONTROLES();
        return;
    case EventType::MouseDown:
    case EventType::MouseUp:
    case EventType::MouseMove:
    case EventType::MouseIn:
        MANEJOCONTROLES();
        return;
    case EventType::MouseOut:
        setCursor(QString());
        MANEJOCONTROLES();
        return;
    case EventType::CloseWindow:
        cierroVentana();
        return;
    default:
        (void)w;
        return;
    }
}

// Saves the layout as one batch: open, check the version, rewrite the rows, delete orphans, write
// the page row, mark the version, note the history, commit. It returns true only when all of that
// succeeded and the window was told to close.
bool LISTADOSUPD::aceptar()
{
    Window &w = *m_window;
    w.update();
    // A read-only designer stops here, before a batch is opened, and its window stays open.
    if (m_soloLectura)
        return false;
    // A fault is told once, below; what the file layer tells of it on the way is held.
    platform::HeldMessages retenidos;
    store::Historial historial(dic);
    platform::files::Batch lote(dic.context());
    // An empty fallo means all is well so far. Each later step runs only while it is empty, so the
    // first fault skips the rest and its text and code are the ones told at the end.
    QString fallo;
    int codigo = 0;
    if (!lote.isOpen()) {
        fallo = dic.context().lastError();
        codigo = dic.context().lastErrorCode();
    } else {
        // Called before any row is rewritten, while the store still holds the layout as it was.
        historial.antes(m_nombre.clip());
    }
    // There are two ways to stop here: a false result ends the save at once without the message
    // below, while a text left in fallo goes on to the common rollback and message.
    if (fallo.isEmpty() && !sigoAlDia(lote, fallo, codigo))
        return false;
    // The rows as the save leaves them, for the history (which then reads none back).
    const bool conHistoria = fallo.isEmpty() && historial.guardando();
    store::FilasDeListado despues;
    QSet<int32_t> borrados;
    if (fallo.isEmpty())
        fallo = reescriboFilas(codigo, conHistoria ? &despues : nullptr);
    if (fallo.isEmpty()) {
        fallo = borroHuerfanos(conHistoria ? &borrados : nullptr);
        codigo = dic.DVLISTCOMPONENTES.errorCode();
    }
    if (fallo.isEmpty() && !leoPagina(true)) {
        fallo = m_pagina.errorText();
        codigo = m_pagina.errorCode();
    }
    // The version is marked in the same batch as the rows, so both take effect together. A
    // designer that loaded the earlier number can then see that the report has changed. The code
    // is kept in passing, 0 being success.
    if (fallo.isEmpty() && (codigo = store::marcoVersion(dic.DVLISTVERSIONES, m_nombre.clip())) != 0)
        fallo = dic.DVLISTVERSIONES.errorText();
    // The page is copied only now because DVLINO holds the row as written once leoPagina(true) has
    // passed. The controls were collected before the orphans were deleted, so those ids are taken
    // out; otherwise the history would record controls the store no longer has.
    if (fallo.isEmpty() && conHistoria) {
        despues.pagina = DVLINO;
        std::erase_if(despues.controles,
                      [&](const store::DvlicoRecord &r) { return borrados.contains(r.IDLISTADOFINAL); });
    }
    // A negative result is a failure. The history entry is part of the batch too, so a save that
    // cannot be recorded is not made.
    if (fallo.isEmpty() && historial.anoto(m_nombre.clip(), QStringLiteral("Aceptar"), 0,
                                           conHistoria ? &despues : nullptr) < 0) {
        fallo = historial.error();
        codigo = historial.codigo();
    }
    if (fallo.isEmpty() && !lote.commit()) {
        fallo = dic.context().lastError();
        codigo = dic.context().lastErrorCode();
    }
    if (!fallo.isEmpty()) {
        // Nothing has been written; the work stays on screen.
        lote.rollback();
        retenidos.told();
        platform::ErrorManager::instance().message(platform::files::storeFailureMessage(
            QStringLiteral("No se grabó el diseño del listado %1").arg(m_nombre.clip()),
            QStringLiteral("El listado quedó en el almacén como estaba y los cambios siguen en pantalla"),
            codigo, fallo));
        return false;
    }
    historial.avisoPendiente();
    // Set before closing, so that whatever runs on the close already finds the layout marked as
    // saved.
    m_saved = true;
    cerrar();
    return true;
}

// Asks nothing, even when there are changes: the question belongs to cierroVentana. Nothing needs
// undoing in the store, since the layout's rows are written only by aceptar.
void LISTADOSUPD::cancelar()
{
    m_window->update();
    cerrar();
}

// Accepting and cancelling both end here. The bands are not freed at this point but in the
// window's closed handler, which also tells whoever opened the designer.
void LISTADOSUPD::cerrar()
{
    BORROCONTROLITOS();
    m_window->close();
}

} // namespace dorvel::designer
