#include "import/fusion.h"

#include "import/declaracion.h"

namespace dorvel::import {

namespace {

template <class T> QString comoTexto(const T &v)
{
    if constexpr (std::is_integral_v<T>)
        return QString::number(v);
    else
        return v.clip();
}

// Visits the layout fields of three rows together, by name.
template <class R1, class R2, class R3, class F> void recorro(R1 &a, R2 &b, R3 &c, F &&f)
{
    f("X", a.X, b.X, c.X);
    f("Y", a.Y, b.Y, c.Y);
    f("ALTO", a.ALTO, b.ALTO, c.ALTO);
    f("LARGO", a.LARGO, b.LARGO, c.LARGO);
    f("CUERPO", a.CUERPO, b.CUERPO, c.CUERPO);
    f("COLOR", a.COLOR, b.COLOR, c.COLOR);
    f("ESTILO", a.ESTILO, b.ESTILO, c.ESTILO);
    f("LETRA", a.LETRA, b.LETRA, c.LETRA);
    f("PICTURE", a.PICTURE, b.PICTURE, c.PICTURE);
    f("IMAGEN", a.IMAGEN, b.IMAGEN, c.IMAGEN);
    f("OCULTA", a.OCULTA, b.OCULTA, c.OCULTA);
    f("ALINEADO", a.ALINEADO, b.ALINEADO, c.ALINEADO);
    f("OFFSET", a.OFFSET, b.OFFSET, c.OFFSET);
}

} // namespace

const QStringList &CAMPOSFUSION()
{
    static const QStringList campos = [] {
        QStringList l;
        store::DvlicoRecord r;
        recorro(r, r, r,
                [&](const char *nombre, auto &, auto &, auto &) { l << QString::fromLatin1(nombre); });
        return l;
    }();
    return campos;
}

FUSION FUSIONO(const store::DvlicoRecord &base, store::DvlicoRecord &mio, const store::DvlicoRecord &suyo)
{
    FUSION f;
    recorro(base, mio, suyo, [&](const char *nombre, const auto &b, auto &m, const auto &s) {
        if (m == b) {
            if (!(s == b)) {
                m = s;
                f.aplicacion = true;
            }
        } else if (s == b) {
            f.usuario = true;
        } else if (m == s) {
            f.aplicacion = true; // both made the same change: the row is as declared
        } else {
            f.usuario = true;
            f.conflictos.append(CONFLICTO{suyo.USE.clip(), suyo.NOMBRESECCION.clip(),
                                          QString::fromLatin1(nombre), comoTexto(m), comoTexto(s)});
        }
    });
    return f;
}

bool CAMBIOUSUARIO(const store::DvlicoRecord &base, const store::DvlicoRecord &mio)
{
    bool cambio = false;
    recorro(base, mio, mio, [&](const char *, const auto &b, const auto &m, const auto &) {
        if (!(m == b))
            cambio = true;
    });
    return cambio;
}

void RESTAURO(store::DvlicoRecord &P_FILA)
{
    store::DvlicoRecord base;
    LEODECLARACION(P_FILA.LINE.clip(), base);
    recorro(base, P_FILA, P_FILA, [](const char *, const auto &b, auto &m, auto &) { m = b; });
}

} // namespace dorvel::import
