#include "creocontrol.h"

#include "platform/screen/fonttext.h"
#include "platform/screen/window.h"

namespace dorvel::designer {

namespace screen = platform::screen;
using screen::ControlKind;

namespace {

ControlKind kindOf(const Text<1> &tipo)
{
    if (tipo == "I")
        return ControlKind::Image;
    if (tipo == "L")
        return ControlKind::Line;
    if (tipo == "B")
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

QString fileNameOf(const QString &path)
{
    return path.section(QLatin1Char('\\'), -1).section(QLatin1Char('/'), -1);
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
    const Divisor D = P_DIVISOR;

    if (QCONT.CONTROL)
        w.destroy(QCONT.CONTROL);
    if (QCONT.REGION)
        w.destroy(QCONT.REGION);

    const int control = w.create(kindOf(tipo), P_TAB);
    QCONT.CONTROL = control;

    const int x = D.toScreen(w.x(P_BOX), QCONT.POSICIONX);
    const int y = D.toScreen(w.y(P_BOX), QCONT.POSICIONY);
    // A size dragged down to nothing or past the opposite edge is shown with the
    // default size, so the control stays in sight and can be taken again.
    int alto = QCONT.ALTO > 0 ? D.toScreen(QCONT.ALTO) : altoPorDefecto;
    int largo = QCONT.LARGO > 0 ? D.toScreen(QCONT.LARGO) : largoPorDefecto;
    if (tipo == "L") {
        alto = D.toScreen(QCONT.ALTO);
        largo = D.toScreen(QCONT.LARGO);
        w.setLineWidth(control, QCONT.CUERPO);
    } else if (tipo == "B") {
        w.setLineWidth(control, QCONT.CUERPO);
    }
    w.setGeometry(control, x, y, largo, alto);

    QString texto;
    if (tipo == "T")
        texto = QCONT.TEXTO.clip();
    else if (tipo == "I") {
        texto = QCONT.IMAGEN.clip();
        w.setImageFile(control, QCONT.IMAGEN.clip());
    } else
        texto = QCONT.NOMBRE.clip();

    screen::FontDescription font;
    font.typeface = QCONT.LETRA.clip();
    font.size = QCONT.CUERPO;
    font.color = screen::colorFromText(QCONT.COLOR.clip());
    font.style = screen::styleFromText(QCONT.ESTILO.clip());
    w.setAlignment(control, alignOf(QCONT.ALINEADO), QCONT.OFFSET);
    w.setTransparent(control, true);
    w.setColor(control, screen::colorFromText(QCONT.COLOR.clip()));

    struct Marker {
        const char *tipo;
        const char *texto;
        int cuerpo;
    };
    static const Marker markers[] = {{"H", "HEADER", 20},
                                     {"P", "FOOTER", 20},
                                     {"D", "Detail ", 20},
                                     {"F", "FORM", 20},
                                     {"R", "REPORT", 30}};
    for (const Marker &m : markers)
        if (tipo == m.tipo) {
            texto = QString::fromUtf8(m.texto);
            if (tipo == "D")
                texto += QCONT.NOMBRESECCION.str();
            font.size = m.cuerpo;
            font.color = screen::colors::Red;
            w.setAlignment(control, screen::Align::Center, 0);
            // The form band spans the page under the header: its name goes in
            // its middle, clear of the header's at the top.
            w.setCentredVertically(control, tipo == "F");
        }
    w.setText(control, texto);
    w.setTip(control, texto);
    w.setFont(control, font);
    w.unhide(control);

    const int region = w.create(ControlKind::Region, P_TAB);
    QCONT.REGION = region;
    if (tipo == "L") {
        const int la = w.height(control), ll = w.width(control);
        w.setGeometry(region, w.x(control), w.y(control) - 5, ll > 10 ? ll : 10, la > 5 ? la : 10);
    } else {
        w.setGeometry(region, w.x(control), w.y(control), w.width(control), w.height(control));
    }
    w.alert(region, screen::keys::MouseLeft2);
    w.setColor(region, screen::colors::Silver);
    w.setImmediate(region, true);
    w.alert(region, 529);
    if (tipo == "V" || tipo == "O")
        w.setTip(region, QStringLiteral("Variable: ") + QCONT.NOMBRE.clip());
    else if (tipo == "T")
        w.setTip(region, QStringLiteral("Texto: ") + QCONT.NOMBRE.clip());
    else if (tipo == "I")
        w.setTip(region, QStringLiteral("Imagen: ") + fileNameOf(QCONT.IMAGEN.clip()));

    QCONT.TAB = P_TAB;
    QCONT.BOX = P_BOX;
    QCONT.DIVISOR = D.whole();
    w.unhide(region);
    QCONTROLES.put();
}

} // namespace dorvel::designer
