/*
 * Describes the designer's main window as data and returns it; nothing is created or shown here. A
 * sheet carries the band tabs, the whole-page tab with its marker switches and a tab of general
 * paper settings, while a row of buttons sits outside the sheet. The inputs are bound to fields of
 * the two arguments, so edits land there directly and both must outlive the window built from the
 * description.
 */
#include "reportewindow.h"

#include "platform/screen/fonttext.h"
#include "store/records.h"

namespace dorvel::designer {

using namespace platform::screen;
using namespace reporte;

WindowDescription ventanaReporte(LISTADOSUPD::Loc &LOC, store::DvlinoRecord &DVLINO)
{
    WindowDescription s;
    s.title = QStringLiteral("Reporte");
    s.width = anchoVentana;
    s.height = altoVentana;
    s.font = FontDescription{QStringLiteral("Arial"), 8, -1, 400};
    s.resizable = true;
    s.fillScreen = true;

    s.add(ControlKind::Sheet, SHEETAREA, xSheet, ySheet, anchoSheet, altoSheet);
    for (int n = 1; n <= tabsAntesDePagina; ++n) // band tabs wait hidden until a band is put on them
        s.add(ControlKind::Tab, tab(n), 0, 0, 0, 0, QStringLiteral("Tab %1").arg(n))
            .withParent(SHEETAREA)
            .hide();
    // Only the first tabsDeDetalle tabs get this switch. Control numbers count from CHKDETALLE1
    // and the array from 0, so tab 3 uses CHKDETALLE1 + 2 and MOSTRARDETALLE[2]; aplicoSwitches
    // finds the same element through LOC.TAB - TAB1.
    for (int n = 1; n <= tabsDeDetalle; ++n)
        s.add(ControlKind::CheckBox, CHKDETALLE1 + n - 1, 12, 24, 170, 10,
              QStringLiteral("Habilitar Modificaciones de la Banda"))
            .withParent(tab(n))
            .withUse(bind(LOC.MOSTRARDETALLE[size_t(n - 1)]));
    // These boxes are the origin for control positions: AGREGARVARIABLEOCULTA subtracts the box's
    // corner from the mouse before storing them.
    for (int n = 1; n <= tabsDeBanda; ++n) {
        ControlDescription &b = s.add(ControlKind::Box, boxOf(n), 10, 70, 500, 40).withParent(tab(n));
        b.fill = colors::White;
        b.color = colors::Gray;
    }
    s.add(ControlKind::Tab, TAB22, 0, 0, 0, 0, QStringLiteral("PaginaCompleta")).withParent(SHEETAREA);
    // aplicoSwitches reads these four flags when a page-level marker is re-created, and hides both
    // its control and its region when the flag is off.
    s.add(ControlKind::CheckBox, CHKFOOTER, 12, 24, 70, 10, QStringLiteral("Mostrar Footer"))
        .withParent(TAB22)
        .withUse(bind(LOC.MOSTRARFOOTER));
    s.add(ControlKind::CheckBox, CHKFORM, 86, 24, 70, 10, QStringLiteral("Mostrar Form"))
        .withParent(TAB22)
        .withUse(bind(LOC.MOSTRARFORM));
    s.add(ControlKind::CheckBox, CHKREPORT, 160, 24, 70, 10, QStringLiteral("Mostrar Report"))
        .withParent(TAB22)
        .withUse(bind(LOC.MOSTRARREPORT));
    s.add(ControlKind::CheckBox, CHKHEADER, 234, 24, 70, 10, QStringLiteral("Mostrar Header"))
        .withParent(TAB22)
        .withUse(bind(LOC.MOSTRARHEADER));
    {
        ControlDescription &b = s.add(ControlKind::Box, BOXTAB22, 10, 70, 500, 40).withParent(TAB22);
        b.fill = colors::White;
        b.color = colors::Gray;
    }

    s.add(ControlKind::Tab, TAB23, 0, 0, 0, 0, QStringLiteral("General")).withParent(SHEETAREA);
    // The label sits one unit below the entry's top, and the entry's width follows its limit: up
    // to 7 characters gives 40 units, more gives 70, as for the 14 of Alto and Largo.
    auto number = [&](int prompt, int entry, int y, const char *label, Binding use, int chars) {
        s.add(ControlKind::Prompt, prompt, 20, y + 1, 40, 10, QString::fromUtf8(label)).withParent(TAB23);
        ControlDescription &e =
            s.add(ControlKind::Entry, entry, 64, y, chars > 7 ? 70 : 40, 11).withParent(TAB23);
        e.use = std::move(use);
        e.numeric = true;
        e.maxChars = chars;
    };
    number(PROMPTX, ENTRYX, 30, "X:", bind(DVLINO.X), 7);
    number(PROMPTY, ENTRYY, 46, "Y:", bind(DVLINO.Y), 7);
    number(PROMPTALTO, ENTRYALTO, 62, "Alto:", bind(DVLINO.ALTO), 14);
    number(PROMPTLARGO, ENTRYLARGO, 78, "Largo:", bind(DVLINO.LARGO), 14);
    s.add(ControlKind::Prompt, PROMPTPAPEL, 20, 97, 40, 10, QStringLiteral("Papel:")).withParent(TAB23);
    s.add(ControlKind::DropList, DROPPAPEL, 64, 95, 90, 13)
        .withParent(TAB23)
        .withUse(bind(DVLINO.PAPEL))
        .items = {QStringLiteral("PAPER:LEGAL"), QStringLiteral("PAPER:A4"), QStringLiteral("PAPER:LETTER"),
                  QStringLiteral("OTHER")};
    s.add(ControlKind::CheckBox, CHKAPAIZADO, 64, 114, 70, 10, QStringLiteral("Apaizado"))
        .withParent(TAB23)
        .withUse(bind(DVLINO.APAIZADO));
    s.add(ControlKind::Button, BTNFUENTE, 64, 130, 50, 14, QStringLiteral("Fuente")).withParent(TAB23);

    // From here on the controls have no parent tab, so they do not depend on which tab is
    // selected; armoPie later puts them in the footer.
    s.add(ControlKind::CheckBox, CHKHABILITARBOXES, xHabilitarBoxes, yBotones + bajadaCheck,
          anchoHabilitarBoxes, altoCheck, QStringLiteral("Habilitar Boxes"))
        .withUse(bind(LOC.HABILITARBOXES));
    // The buttons are placed back from the sheet's right edge, so a change of its width carries
    // them along.
    constexpr int derecha = xSheet + anchoSheet;
    s.add(ControlKind::Button, OKBUTTON, derecha - xAceptarDesdeDerecha, yBotones, anchoBoton, altoBoton,
          QStringLiteral("Aceptar"))
        .isDefault = false;
    s.add(ControlKind::Button, CANCELBUTTON, derecha - xCancelarDesdeDerecha, yBotones, anchoBoton, altoBoton,
          QStringLiteral("Cancelar"));
    s.add(ControlKind::Button, BTNVISTAPREVIA, derecha - xVistaPreviaDesdeDerecha, yBotones, anchoVistaPrevia,
          altoBoton, QStringLiteral("&Vista previa"))
        .withTip(QStringLiteral("El listado como se imprimirá, con el diseño en edición (Ctrl+P)"));
    return s;
}

} // namespace dorvel::designer
