#include "creocontrol.h"

#include "platform/screen/fonttext.h"
#include "platform/screen/window.h"
#include "store/tipodato.h"

namespace dorvel::designer {

namespace tipodato = store::tipodato;

namespace screen = platform::screen;
using screen::ControlKind;

namespace {

ControlKind kindOf(const Text<1> &tipo)
{
    if (tipo == tipodato::imagen)
        return ControlKind::Image;
    if (tipo == tipodato::linea)
        return ControlKind::Line;
    if (tipo == tipodato::box)
        return ControlKind::Box;
    return ControlKind::String; // "T", "V", "O" and the band markers
}

screen::Align alignOf(const Text<20> &a)
{
    if (a == "LEFT")
        return screen::Align::Left;
    if (a == "RIGHT")
        return screen::Align::Right;
    if (a == "CENTER")
        return screen::Align::Center;
    if (a == "DECIMAL")
        return screen::Align::Decimal;
    return screen::Align::None;
}

// Every region alerts key 529 besides the double click, as the designer's rules
// have it.  In the platform's key codes that is Ctrl with key 17, which no key or
// button raises: the alert is kept as the rules give it and has no effect.
constexpr int teclaRegion529 = screen::keys::Ctrl | 17;
static_assert(teclaRegion529 == 529);

// A line's region is at least this wide, and this high for a line no higher than
// altoLineaFina, so that a thin line can be taken with the mouse.
constexpr int ladoRegionLinea = 10;
constexpr int altoLineaFina = 5;

QString fileNameOf(const QString &path)
{
    return path.section(QLatin1Char('\\'), -1).section(QLatin1Char('/'), -1);
}

// A band marker shows its kind's word in red, at its kind's size.
struct Marker {
    const char *tipo;
    const char *texto;
    int cuerpo;
};
const Marker markers[] = {{tipodato::header, "HEADER", 20},
                          {tipodato::footer, "FOOTER", 20},
                          {tipodato::detail, "Detail ", 20},
                          {tipodato::form, "FORM", 20},
                          {tipodato::report, "REPORT", 30}};

// The font the entry's control is drawn with.
screen::FontDescription fuenteDe(const store::QControlesEntry &QCONT, const Text<1> &tipo)
{
    screen::FontDescription font;
    font.typeface = QCONT.LETRA.clip();
    font.size = QCONT.CUERPO;
    font.color = screen::colorFromText(QCONT.COLOR.clip());
    font.style = screen::styleFromText(QCONT.ESTILO.clip());
    for (const Marker &m : markers)
        if (tipo == m.tipo) {
            font.size = m.cuerpo;
            font.color = screen::colors::Red;
        }
    return font;
}

// Whether `a` and `b` differ at most in their font (typeface and size) and lie on
// the same box, so that controls showing `a` show `b` once placed and given its
// font.
bool mismaSalvoFuente(const store::QControlesEntry &a, const store::QControlesEntry &b, int32_t P_BOX)
{
    namespace qcont = store::qcont;
    for (int f = qcont::TIPO; f <= qcont::OFFSET; ++f)
        if (f != qcont::CUERPO && f != qcont::LETRA && !store::QControlesEntry::sameField(f, a, b))
            return false;
    return a.IDLISTADOFINAL == b.IDLISTADOFINAL && a.BOX == P_BOX;
}

// Places the entry's control on its box (P_BOX) at the scale D; a line or a box
// takes the width its size gives.
void situoControl(screen::Window &w, const store::QControlesEntry &QCONT, const Text<1> &tipo, int32_t P_BOX,
                  Divisor D)
{
    const int control = QCONT.CONTROL;
    const int x = D.toScreen(w.x(P_BOX), QCONT.POSICIONX);
    const int y = D.toScreen(w.y(P_BOX), QCONT.POSICIONY);
    // A size dragged down to nothing or past the opposite edge is shown with the
    // default size, so the control stays in sight and can be taken again.
    int alto = QCONT.ALTO > 0 ? D.toScreen(QCONT.ALTO) : altoPorDefecto;
    int largo = QCONT.LARGO > 0 ? D.toScreen(QCONT.LARGO) : largoPorDefecto;
    if (tipo == tipodato::linea) {
        alto = D.toScreen(QCONT.ALTO);
        largo = D.toScreen(QCONT.LARGO);
        w.setLineWidth(control, QCONT.CUERPO);
    } else if (tipo == tipodato::box) {
        w.setLineWidth(control, QCONT.CUERPO);
    }
    w.setGeometry(control, x, y, largo, alto);
}

// Lays the entry's region over its placed control.
void situoRegion(screen::Window &w, const store::QControlesEntry &QCONT, const Text<1> &tipo)
{
    const int control = QCONT.CONTROL, region = QCONT.REGION;
    if (tipo == tipodato::linea) {
        const int la = w.height(control), ll = w.width(control);
        w.setGeometry(region, w.x(control), w.y(control) - alzadoLinea,
                      ll > ladoRegionLinea ? ll : ladoRegionLinea, la > altoLineaFina ? la : ladoRegionLinea);
    } else {
        w.setGeometry(region, w.x(control), w.y(control), w.width(control), w.height(control));
    }
}

// Shows a change of the entry's font alone on its two screen controls, which show
// the rest of the entry already: they are placed as visto() places them and the
// control takes the font; texts, tips and the rest stay as they are.
void vistoFuente(screen::Window &w, const store::QControlesEntry &QCONT, const Text<1> &tipo, int32_t P_BOX,
                 Divisor D)
{
    situoControl(w, QCONT, tipo, P_BOX, D);
    w.setFont(QCONT.CONTROL, fuenteDe(QCONT, tipo));
    w.unhide(QCONT.CONTROL);
    situoRegion(w, QCONT, tipo);
    w.unhide(QCONT.REGION);
}

// Gives the entry's two screen controls (QCONT.CONTROL and QCONT.REGION, made on
// P_TAB) everything the entry says: place, size, text, font, alignment, tips.
// Every value is set, so controls that showed another state of the same entry
// end up as freshly made ones.
void visto(screen::Window &w, store::QControlesEntry &QCONT, const Text<1> &tipo, int32_t P_TAB,
           int32_t P_BOX, Divisor D)
{
    const int control = QCONT.CONTROL;
    situoControl(w, QCONT, tipo, P_BOX, D);

    QString texto;
    if (tipo == tipodato::texto)
        texto = QCONT.TEXTO.clip();
    else if (tipo == tipodato::imagen) {
        texto = QCONT.IMAGEN.clip();
        w.setImageFile(control, QCONT.IMAGEN.clip());
    } else
        texto = QCONT.NOMBRE.clip();

    const screen::FontDescription font = fuenteDe(QCONT, tipo);
    w.setAlignment(control, alignOf(QCONT.ALINEADO), QCONT.OFFSET);
    w.setTransparent(control, true);
    w.setColor(control, screen::colorFromText(QCONT.COLOR.clip()));

    for (const Marker &m : markers)
        if (tipo == m.tipo) {
            texto = QString::fromUtf8(m.texto);
            if (tipo == tipodato::detail)
                texto += QCONT.NOMBRESECCION.str();
            w.setAlignment(control, screen::Align::Center, 0);
            // The form band spans the page under the header: its name goes in
            // its middle, clear of the header's at the top.
            w.setCentredVertically(control, tipo == tipodato::form);
        }
    w.setText(control, texto);
    w.setTip(control, texto);
    w.setFont(control, font);
    w.unhide(control);

    const int region = QCONT.REGION;
    situoRegion(w, QCONT, tipo);
    w.alert(region, screen::keys::MouseLeft2);
    w.setColor(region, screen::colors::Silver);
    w.setImmediate(region, true);
    w.alert(region, teclaRegion529);
    if (tipo == tipodato::variable || tipo == tipodato::cajaTexto)
        w.setTip(region, QStringLiteral("Variable: ") + QCONT.NOMBRE.clip());
    else if (tipo == tipodato::texto)
        w.setTip(region, QStringLiteral("Texto: ") + QCONT.NOMBRE.clip());
    else if (tipo == tipodato::imagen)
        w.setTip(region, QStringLiteral("Imagen: ") + fileNameOf(QCONT.IMAGEN.clip()));

    QCONT.TAB = P_TAB;
    QCONT.BOX = P_BOX;
    QCONT.DIVISOR = D.whole();
    // The tip shows the use name and the declared text or picture as well.
    const QString declarado = QCONT.TEXTO.clip();
    w.setTipDetail(region, QCONT.NOMBRE.clip() + (declarado.isEmpty() || declarado == QCONT.NOMBRE.clip()
                                                      ? QString()
                                                      : QStringLiteral(": ") + declarado));
    w.unhide(region);
    if (tipodato::esMarcaDeBanda(tipo)) {
        // A band marker lies under every control of its band (never hiding one nor
        // taking its clicks) and is shown cut to its band's box.
        w.stackAbove(region, P_BOX);
        w.stackAbove(control, P_BOX);
        w.setClip(control, P_BOX);
        w.setClip(region, P_BOX);
    }
}

} // namespace

void CREOCONTROL(screen::Window &w, store::QControles &QCONTROLES, const QString &P_USE,
                 const QString &P_TIPODATO, int32_t P_TAB, int32_t P_BOX, Divisor P_DIVISOR)
{
    // A use name never reads as a control number, so both controls take the next
    // free numbers.
    (void)P_USE;
    auto &QCONT = QCONTROLES.buffer;
    const Text<1> tipo(P_TIPODATO);

    if (QCONT.CONTROL)
        w.destroy(QCONT.CONTROL);
    if (QCONT.REGION)
        w.destroy(QCONT.REGION);
    // The region is made after its control, so it lies on top and takes the mouse.
    QCONT.CONTROL = w.create(kindOf(tipo), P_TAB);
    QCONT.REGION = w.create(ControlKind::Region, P_TAB);
    // The band's controls are drawn in one pass over its box.
    w.drawOnBand(QCONT.CONTROL, P_BOX);
    w.drawOnBand(QCONT.REGION, P_BOX);
    visto(w, QCONT, tipo, P_TAB, P_BOX, P_DIVISOR);
    QCONTROLES.put();
}

bool acomodoControl(screen::Window &w, store::QControles &QCONTROLES, const store::QControlesEntry &comoSeVe,
                    int32_t P_TAB, int32_t P_BOX, Divisor P_DIVISOR)
{
    auto &QCONT = QCONTROLES.buffer;
    const Text<1> &tipo = QCONT.TIPOCONTROL;
    const bool mismos = comoSeVe.CONTROL == QCONT.CONTROL && comoSeVe.REGION == QCONT.REGION;
    const bool sirven = mismos && QCONT.CONTROL && QCONT.REGION && w.exists(QCONT.CONTROL) &&
                        w.exists(QCONT.REGION) && w.kind(QCONT.CONTROL) == kindOf(tipo) &&
                        w.kind(QCONT.REGION) == ControlKind::Region && w.parentOf(QCONT.CONTROL) == P_TAB &&
                        w.parentOf(QCONT.REGION) == P_TAB && comoSeVe.TIPOCONTROL == tipo &&
                        comoSeVe.NOMBRE == QCONT.NOMBRE && comoSeVe.IMAGEN == QCONT.IMAGEN;
    if (!sirven) {
        CREOCONTROL(w, QCONTROLES, QCONT.NOMBRE.clip(), tipo.clip(), P_TAB, P_BOX, P_DIVISOR);
        return false;
    }
    // A band marker is laid on its box again in full, as it is shown.
    if (!tipodato::esMarcaDeBanda(tipo) && mismaSalvoFuente(comoSeVe, QCONT, P_BOX)) {
        vistoFuente(w, QCONT, tipo, P_BOX, P_DIVISOR);
        QCONT.TAB = P_TAB;
        QCONT.BOX = P_BOX;
        QCONT.DIVISOR = P_DIVISOR.whole();
        QCONTROLES.put();
        return true;
    }
    visto(w, QCONT, tipo, P_TAB, P_BOX, P_DIVISOR);
    QCONTROLES.put();
    return true;
}

} // namespace dorvel::designer
