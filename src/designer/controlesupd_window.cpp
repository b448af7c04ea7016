/*
 * Lays out the dialog as data, without opening a window: a sheet with six tabs, the fields on them
 * and the buttons below. Each field reaches the entry buffer through a get and a set function,
 * wrapped so that they remember the text last shown. The wrapping is done separately for each
 * field, so twins on two tabs keep separate memories. The text fields' functions hold references
 * into the buffer, which must therefore outlive the description and whatever is built from it.
 */
#include "controlesupd_window.h"

#include "designer/controlesupd.h"

#include <memory>

namespace dorvel::designer {

using namespace platform::screen;
using namespace propiedades;

namespace {

// Several tabs show the same field (the text on "Texto" and the picture on
// "Variable", the height on "Linea" and "Posicion", the alignment twice).  A field
// is written back only when the user changed what it showed, so a twin on another
// tab that still shows the old value never writes it over the new one.
Binding onlyWhenChanged(Binding b)
{
    // Both functions below outlive this call and must see the same text; capturing the string
    // itself would give each its own copy.
    auto shown = std::make_shared<QString>();
    Binding r;
    r.numeric = b.numeric;
    r.get = [get = b.get, shown] {
        *shown = get();
        return *shown;
    };
    r.set = [set = b.set, shown](const QString &s) {
        // With a height of 500 shown on "Linea" and "Posicion", typing 600 on one writes 600; the
        // twin comes back with 500, equal to its own `shown`, and returns before it can undo that.
        // After a write `shown` moves on, so the same text is not written twice.
        if (s == *shown)
            return;
        set(s);
        *shown = s;
    };
    return r;
}

// A text field that takes at most `chars` characters of what is typed.
template <int N> Binding bindUpTo(Text<N> &v, int chars)
{
    // The cut is made here too, so a text that arrives longer is stored as its first `chars`
    // characters.
    return Binding{[&v] { return v.clip(); }, [&v, chars](const QString &s) { v = s.left(chars); }, false};
}

// These words are what ALINEADO holds, and alignOf in creocontrol.cpp compares against them; a
// word it does not know is drawn with no alignment.
const QStringList alineaciones{QStringLiteral("RIGHT"), QStringLiteral("LEFT"), QStringLiteral("CENTER"),
                               QStringLiteral("DECIMAL")};

} // namespace

WindowDescription ventanaPropiedades(store::QControlesEntry &QCONT)
{
    WindowDescription s;
    s.title = QStringLiteral("Propiedades");
    s.width = 317;
    s.height = 86;
    s.font = FontDescription{QStringLiteral("Arial"), 8, -1, 700};

    s.add(ControlKind::Sheet, SHEET, 7, 6, 307, 57);
    const struct {
        int number;
        const char *caption;
    } tabs[] = {{TABTEXTO, "Texto"}, {TABIMAGEN, "Imagen"},     {TABBOX, "Box"},
                {TABLINEA, "Linea"}, {TABVARIABLE, "Variable"}, {TABPOSICION, "Posicion"}};
    for (const auto &t : tabs)
        s.add(ControlKind::Tab, t.number, 0, 0, 0, 0, QString::fromUtf8(t.caption)).withParent(SHEET);

    // Two rows on every tab, below the tab bar; positions are the window's.
    constexpr int fila1 = 25, fila2 = 42;
    // One unit lower and one shorter than an entry of the same row, so both end level: in the
    // first row 26 + 10 and 25 + 11 both give 36.
    auto prompt = [&](int number, int tab, int x, int y, int w, const char *label) {
        s.add(ControlKind::Prompt, number, x, y + 1, w, 10, QString::fromUtf8(label)).withParent(tab);
    };
    auto entry = [&](int number, int tab, int x, int y, int w, Binding use,
                     int chars) -> ControlDescription & {
        ControlDescription &e = s.add(ControlKind::Entry, number, x, y, w, 11).withParent(tab);
        e.numeric = use.numeric;
        e.use = onlyWhenChanged(std::move(use));
        e.maxChars = chars;
        return e;
    };
    auto dropAlineado = [&](int number, int tab, int x, int y) {
        ControlDescription &d = s.add(ControlKind::DropList, number, x, y - 1, 72, 13).withParent(tab);
        d.use = onlyWhenChanged(bind(QCONT.ALINEADO));
        d.items = alineaciones;
    };

    prompt(PROMPTTEXTO, TABTEXTO, 16, fila1, 36, "Texto:");
    entry(ENTRYTEXTO, TABTEXTO, 56, fila1, 250, bindUpTo(QCONT.TEXTO, 255), 255);
    prompt(PROMPTALINEADO, TABTEXTO, 16, fila2, 36, "Alineado:");
    dropAlineado(DROPALINEADO, TABTEXTO, 56, fila2);
    prompt(PROMPTOFFSET, TABTEXTO, 146, fila2, 32, "Off Set:");
    entry(ENTRYOFFSET, TABTEXTO, 180, fila2, 44, bind(QCONT.OFFSET), 7);

    prompt(PROMPTIMAGEN, TABIMAGEN, 16, fila1, 36, "Imagen:");
    entry(ENTRYIMAGEN, TABIMAGEN, 56, fila1, 228, bindUpTo(QCONT.IMAGEN, 200), 200);
    s.add(ControlKind::Button, BTNIMAGEN, 288, fila1 - 1, 18, 13, QStringLiteral("..."))
        .withParent(TABIMAGEN);

    prompt(PROMPTCUERPO, TABBOX, 16, fila1, 36, "Cuerpo:");
    entry(ENTRYCUERPO, TABBOX, 56, fila1, 64, bind(QCONT.CUERPO), 14)
        .withTip(QStringLiteral("Cuerpo de la letra"))
        .withStatus(QStringLiteral("Cuerpo de la letra"));

    prompt(PROMPTALTOLINEA, TABLINEA, 16, fila1, 36, "Alto:");
    entry(ENTRYALTOLINEA, TABLINEA, 56, fila1, 64, bind(QCONT.ALTO), 14);

    prompt(PROMPTNOMBRE, TABVARIABLE, 16, fila1, 36, "Nombre:");
    entry(ENTRYNOMBRE, TABVARIABLE, 56, fila1, 250, bindUpTo(QCONT.NOMBRE, 100), 100);
    prompt(PROMPTPICTURE, TABVARIABLE, 16, fila2, 36, "Picture:");
    entry(ENTRYPICTURE, TABVARIABLE, 56, fila2, 130, bindUpTo(QCONT.TEXTO, 255), 255);
    prompt(PROMPTALINEADOV, TABVARIABLE, 196, fila2, 36, "Alineado:");
    dropAlineado(DROPALINEADOV, TABVARIABLE, 234, fila2);

    prompt(PROMPTALTO, TABPOSICION, 16, fila1, 28, "Alto:");
    entry(ENTRYALTO, TABPOSICION, 46, fila1, 50, bind(QCONT.ALTO), 8);
    prompt(PROMPTANCHO, TABPOSICION, 116, fila1, 28, "Ancho:");
    // The width is stored in LARGO, which situoControl in creocontrol.cpp scales into the
    // control's width.
    entry(ENTRYANCHO, TABPOSICION, 146, fila1, 50, bind(QCONT.LARGO), 8);
    prompt(PROMPTX, TABPOSICION, 16, fila2, 28, "X:");
    entry(ENTRYX, TABPOSICION, 46, fila2, 50, bind(QCONT.POSICIONX), 8);
    prompt(PROMPTY, TABPOSICION, 116, fila2, 28, "Y:");
    entry(ENTRYY, TABPOSICION, 146, fila2, 50, bind(QCONT.POSICIONY), 8);

    // The controls from here on have no tab as parent, so they do not belong to one page. The
    // sheet ends at 6 + 57 = 63 and they start below it.
    s.add(ControlKind::Button, BTNFUENTE, 7, 67, 35, 14, QStringLiteral("Fuente"));
    s.add(ControlKind::CheckBox, CHKOCULTA, 52, 69, 80, 10, QStringLiteral("Ocultar Control"))
        .withUse(onlyWhenChanged(bind(QCONT.OCULTA)));
    s.add(ControlKind::Button, BTNRESTAURAR, 150, 67, 50, 14, QStringLiteral("Restaurar"))
        .withTip(QStringLiteral("Vuelve a los valores que declara el listado (se guarda con Aceptar)"));
    s.add(ControlKind::Button, OKBUTTON, 214, 67, 45, 14, QStringLiteral("Aceptar"));
    s.add(ControlKind::Button, CANCELBUTTON, 268, 67, 45, 14, QStringLiteral("Cancelar"));
    return s;
}

} // namespace dorvel::designer
