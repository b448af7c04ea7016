#pragma once
// LISTADOSUPD: the visual designer of one stored report.
//
// The report list leaves the report's name in GLO.NOMBRELISTADO; the designer
// copies the name at opening and works on that copy, on its own page row (read by
// that name at opening and again inside the save, through a file manager of its
// own, so that whatever another window reads through the dictionary's buffer
// cannot move it), on the working set of the list's tool and on its own
// grab-handle queue.  Each band goes on a tab of its own drawn to scale (tabs 1 to
// 20), tab 22 shows the whole page with the page-level band markers, tab 23 holds
// the page settings.  "Aceptar" writes the whole working set back in one
// transaction; "Cancelar" and the close box write nothing.
#include "designer/arrastre.h"
#include "designer/divisor.h"
#include "platform/errors.h"
#include "platform/files/context.h"
#include "platform/files/file.h"
#include "platform/screen/description.h"
#include "platform/screen/event.h"
#include "platform/screen/popupmenu.h"
#include "platform/screen/window.h"
#include "platform/text.h"
#include "store/records.h"
#include "store/workingset/workingset.h"

#include <QSet>
#include <array>
#include <functional>
#include <memory>
#include <vector>

class QUndoStack;

namespace dorvel::store {
class Dictionary;
struct FilasDeListado;
} // namespace dorvel::store

namespace dorvel::designer {

struct Edicion;
std::vector<int32_t> repartoHuecos(int64_t total, int n); // n gaps, the remainder to the last

// Control numbers of the window "Reporte".
namespace reporte {
constexpr int tabsDeBanda = 20;       // tabs 1 .. 20 take a band each, in import order
constexpr int tabsDeDetalle = 7;      // tabs 1 .. 7 have a switch for a detail band
constexpr int tabsAntesDePagina = 21; // tab 21 has no box and is never used
enum : int {
    CHKHABILITARBOXES = 1,
    SHEETAREA,
    TAB1,                                   // TAB1 .. TAB21
    CHKDETALLE1 = TAB1 + tabsAntesDePagina, // on tabs 1 .. 7
    BOXTAB1 = CHKDETALLE1 + tabsDeDetalle,  // on tabs 1 .. 20
    TAB22 = BOXTAB1 + tabsDeBanda,
    CHKFOOTER,
    CHKFORM,
    CHKREPORT,
    CHKHEADER,
    BOXTAB22,
    TAB23,
    PROMPTX,
    ENTRYX,
    PROMPTY,
    ENTRYY,
    PROMPTALTO,
    ENTRYALTO,
    PROMPTLARGO,
    ENTRYLARGO,
    BTNFUENTE,
    CHKAPAIZADO,
    PROMPTPAPEL,
    DROPPAPEL,
    OKBUTTON,
    CANCELBUTTON,
    BTNVISTAPREVIA, // "Vista previa" (Ctrl+P)
};

// The window's layout, in dialog units.  The sheet grows and shrinks with the band
// or page it shows; the buttons and the "Habilitar Boxes" switch keep below it and
// the buttons at its right edge (acomodoBotones).
constexpr int anchoVentana = 531, altoVentana = 313;
constexpr int xSheet = 5, ySheet = 5, anchoSheet = 519, altoSheet = 280; // as designed
constexpr int yBox = 40;                         // a band's (or the page's) box on its tab, as shown
constexpr int margenSheet = 100;                 // the sheet is this much higher than the box it shows
constexpr int margenPagina = 200;                // and this much wider than the full page
constexpr int altoGeneral = 155;                 // the least height that keeps the page settings inside
constexpr int yBotones = ySheet + altoSheet + 5; // the buttons' row as designed
constexpr int bajoSheet = 5;                     // the row's distance below a grown sheet
constexpr int anchoBoton = 50, altoBoton = 15;
constexpr int xAceptarDesdeDerecha = 104;         // "Aceptar" this far left of the right edge
constexpr int xCancelarDesdeDerecha = anchoBoton; // "Cancelar" ends at the right edge
constexpr int anchoVistaPrevia = 58;
constexpr int xVistaPreviaDesdeDerecha = 168; // "Vista previa" left of "Aceptar"
constexpr int xHabilitarBoxes = 8, anchoHabilitarBoxes = 90, altoCheck = 10;
constexpr int bajadaCheck = 2; // the switch sits this much lower than the buttons
// The footer under the band area holds that row, in sight whatever the tab: its
// height, the row's place in it, the buttons' margin from its right edge.
constexpr int altoPie = 23, yPie = 4, margenPie = 5;

constexpr int tab(int n)
{
    return n <= tabsAntesDePagina ? TAB1 + n - 1 : n == 22 ? TAB22 : TAB23;
}
constexpr int boxOf(int n)
{
    return n == 22 ? BOXTAB22 : BOXTAB1 + n - 1;
}
} // namespace reporte

class LISTADOSUPD {
  public:
    struct Loc {
        Divisor DIVISOR;
        int32_t TAB = 0;
        int32_t BOX = 0;
        Text<50> NOMBRESECCION;
        int32_t LARGOREPORTE = 0;
        std::array<uint8_t, reporte::tabsDeBanda> GENERETAB{};
        uint8_t HABILITARBOXES = 1;
        std::array<uint8_t, reporte::tabsDeDetalle> MOSTRARDETALLE{1, 1, 1, 1, 1, 1, 1};
        uint8_t MOSTRARFOOTER = 1, MOSTRARFORM = 1, MOSTRARREPORT = 1, MOSTRARHEADER = 1;
        int32_t CONTROL = 0, REGION = 0; // the current control and its selection region
        int32_t NUMERO = 0;              // marking order; only grows while the window is open
        // The drag in progress is the designer's Arrastre (arrastre.h).
        // The reference's values for the alignment commands, stored units.
        int32_t ALINEARX = 0, ALINEARY = 0, ALTO = 0, LARGO = 0;
    };

    LISTADOSUPD(store::Dictionary &dic, store::WorkingSet &ws);
    ~LISTADOSUPD();

    // Opens the designer; `owner`, when given, is disabled until it closes.
    void open(platform::screen::Window *owner = nullptr);
    // Runs when the window has closed (after "Aceptar", "Cancelar" or the close box).
    void onClosed(std::function<void()> done);

    platform::screen::Window &window() { return *m_window; }
    const Loc &loc() const { return LOC; }
    const Arrastre &arrastre() const { return m_arrastre; }
    const store::DvlinoRecord &pagina() const { return DVLINO; } // the page settings as edited
    const Text<50> &nombreListado() const { return m_nombre; }
    store::QControlitos &controlitos() { return QCONTROLITOS; }
    bool saved() const { return m_saved; }
    // Guarding against overwrites (versiones.cpp).  Read-only: "Aceptar" is disabled
    // and the title says so.  recargar(): the window closed so that the report be
    // opened again as stored (after a save refused because another wrote it).
    void soloLectura();
    bool esSoloLectura() const { return m_soloLectura; }
    bool recargar() const { return m_recargar; }

    // Routines, in the order the window runs them.
    void INIT();
    void pongoBanda(int n); // puts band n on tab n (1 .. 20)
    void BUSCOSECTOR();
    void ACTUALIZOTAB();
    void COLORESBOX();
    void CREOVARIABLES();
    QString huella() const;
    void cierroVentana();
    // Whether the entry in the buffer belongs to the band LOC.NOMBRESECCION, the
    // name compared at the entry's width (a longer band name is cut there too).
    bool esDeLaBanda() const;
    void TAB22();
    void nuevoTab();
    void habilitoBoxes();
    void muestroDetalle(int n);
    void muestroPagina(const char *tipo, uint8_t on);
    void tomoPapel();
    void tomoFuente();
    void abroMenu();
    void ejecutoMenu(const QString &nombre);
    void teclaEnter();
    void BORROCONTROLITOS();
    void CREOCONTROLITOS(const QString &P_ACCION);
    void LIMPIOCONTROLESMARCADOS();
    bool aceptar();
    void cancelar();
    // Inside the save's batch: true when the stored version is still the one loaded.
    // Otherwise ends the batch, tells who changed the report and returns false (a
    // store failure returns true with `fallo` and `codigo` set).
    bool sigoAlDia(platform::files::Batch &lote, QString &fallo, int &codigo);
    // Inside the save's batch: the control rows and their band rows as the designer
    // holds them (grabofilas.cpp).  Empty when written, else what failed (`codigo` set).
    // With `despues`, the report's band and control rows as the save leaves them.
    QString reescriboFilas(int &codigo, store::FilasDeListado *despues = nullptr);

    // Selection (manejocontroles.cpp): every event on a control passes here.
    void MANEJOCONTROLES();
    void MARCOCONTROL();
    void AGREGOCOLAMARCA();
    void VEOPOSICION();
    void marcoDerecho();
    // Moving (muevocontrol.cpp).
    void MUEVOCONTROL();
    void SUELTACONTROL();
    void SUELTACONTROLDETALLE();
    void SALEREGION();
    // Resizing by the grab handles (modificotamanio.cpp).
    void MODIFICOTAMANIO();
    void MODIFICOCONTROL(int n);
    void SUELTOCONTROL(int n);
    void ACTUALIZOTAMANIO();
    void EFECTOIZQUIERDAMEDIO();
    void EFECTODERECHAMEDIO();
    void EFECTOARRIBAMEDIO();
    void EFECTOABAJOMEDIO();
    void IZQUIERDAMEDIO();
    void DERECHAMEDIO();
    void ARRIBAMEDIO();
    void ABAJOMEDIO();
    // Alignment and same size (alineo.cpp).
    void ALINEARABAJO();
    void ALINEARARRIBA();
    void ALINEARDERECHA();
    void ALINEARIZQUIERDA();
    void MISMOTAMANIO();
    // Hiding, re-showing and editing one control (ocultocontrol.cpp).
    void ocultoControl();
    void AGREGARVARIABLEOCULTA();
    // The properties of the current control ("Modificar", the double click); what
    // onLLAMOFORM installs runs in place of the dialog.
    void LLAMOFORM();
    // "Traer a la vista" (vista.cpp): the control back inside its band.
    void traigoALaVista();

    // The editing layer (edicion.h): zoom, undo and redo, keyboard, grid, guides,
    // rubber band, distributing, status line.
    QUndoStack *historia() const;
    void deshago();
    void rehago();
    void pongoZoom(int zoom, bool alrededorDelRaton);
    int zoom() const;
    void distribuyoH();
    void distribuyoV();
    void mismoAncho();
    void mismaAltura();
    void centroH();
    void centroV();
    // "Controles huérfanos" (huerfanos.cpp): the report's orphans, deleted or put on a
    // control; the deletions are made by "Aceptar".
    void verHuerfanos();
    QString borroHuerfanos(QSet<int32_t> *borrados = nullptr);
    std::vector<int32_t> &huerfanosBorrados() { return m_huerfanosBorrados; }
    void onLLAMOFORM(std::function<void()> form) { m_llamoForm = std::move(form); }
    // The outline of the control a popup command acts on, while the menu is open (0 = none).
    int objetivoDelMenu() const { return m_objetivo; }

  private:
    enum class Alineo { Abajo, Arriba, Derecha, Izquierda, MismoTamanio };
    void alineo(Alineo como);
    void limpioMarcas(int32_t excepto);
    void veoUltima(int32_t control);
    void sacoControl();
    void renuevoMarca(int32_t antes, int32_t ahora);
    void pintoMarcas();
    void aplicoSwitches();
    void abroPropiedades();
    void tomoEvento(const platform::screen::Event &e);
    void acomodoBotones();
    void cerrar();
    bool leoPagina(bool yEscribo);

    // The editing layer's routines (zoom.cpp, deshacer.cpp, teclado.cpp,
    // cuadricula.cpp, elastico.cpp, distribuyo.cpp, estado.cpp).
    struct Foto;
    struct Cambio;
    class Paso;
    enum class Distribucion {
        Horizontal,
        Vertical,
        MismoAncho,
        MismaAltura,
        CentroHorizontal,
        CentroVertical
    };
    void paso(const platform::screen::Event &e);
    bool tomoEdicion(const platform::screen::Event &e);
    void trasMovimiento(const platform::screen::Event &e);
    QString nombreDePaso(const platform::screen::Event &e) const;
    Foto foto() const;
    void registroPaso(const Foto &antes);
    void pongoEstado(const Paso &paso, bool antes);
    int32_t controlMasAlto() const;
    void botonesDeHistoria();
    void agregoControlesDeEdicion(platform::screen::WindowDescription &s);
    void acomodoEdicion(int y);
    void iniciaEdicion();
    int enZoom(int du) const;
    void acomodoHoja(int ancho, int margen, int minimo);
    int zoomGuardado() const;
    void anclasDeZoom();
    int32_t pasoDeTeclado(bool grilla) const;
    void recreoEntrada();
    std::vector<int32_t> regionesMarcadas() const;
    void muevoConTeclado(int dx, int dy, bool grilla);
    void agrandoConTeclado(int dx, int dy);
    std::vector<int> controlesDeLaBanda() const;
    void marcoLaBanda();
    void recorroControles(int dir);
    void leoCuadricula();
    void guardoCuadricula();
    void dibujoCuadricula();
    void pidoCuadricula();
    bool ajustando() const;
    int32_t alaGrilla(int64_t almacenado) const;
    void ajustoBordes(int n);
    void muestroGuias(int region);
    void escondoGuias();
    std::vector<int32_t> tocados(int x0, int y0, int x1, int y1) const;
    bool elastico(const platform::screen::Event &e);
    void distribuyo(Distribucion como);
    void muestroEstado();
    QString pasoEnTexto() const;
    // reglas.cpp: the footer, the rulers and the popup menu's outline.
    void armoPie();
    void pongoReglas();
    void marcoReglas(int region, bool arrastrando);
    void muestroObjetivo();
    void escondoObjetivo();

    store::Dictionary &dic;
    store::WorkingSet &ws;
    store::QControlesEntry &QCONT;
    platform::files::File<store::DvlinoRecord> m_pagina; // the report's page row
    store::DvlinoRecord &DVLINO;                         // its buffer, the page settings' variables
    store::QControlitos QCONTROLITOS;
    Loc LOC;
    Arrastre m_arrastre;
    Text<50> m_nombre;
    std::vector<int32_t> m_huerfanosBorrados; // orphans to delete on "Aceptar"
    int32_t m_largoCargado = 0;
    std::unique_ptr<platform::screen::Window> m_window;
    platform::screen::PopupMenu MIPOPUP;
    std::unique_ptr<platform::ProcedureScope> m_scope;
    std::function<void()> m_done;
    std::function<void()> m_llamoForm;
    bool m_enMenu = false; // a popup command is running
    // The row (IDLISTADOFINAL) whose region raised the event the dispatcher looked
    // at last; 0 when that event came from a grab handle (the commands then take
    // the current control).  Held by row, not by region, so a control re-created
    // since (moved, aligned, edited) is still found.
    int32_t m_vista = 0;
    bool m_saved = false;
    QString m_huella; // huella() as the report was opened
    bool m_closed = false;
    int32_t m_version = 0; // the report's version as loaded (store/guardia.h)
    bool m_soloLectura = false;
    bool m_recargar = false;
    std::unique_ptr<Edicion> m_ed;
    int m_objetivo = 0; // the outline shown while the popup menu is open
};

} // namespace dorvel::designer
