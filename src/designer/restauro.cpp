// "Restaurar" of "Propiedades": the control as its current declaration gives it.
#include "controlesupd.h"
#include "import/fusion.h"

namespace dorvel::designer {

// The button is enabled only while a lookup is set; before the window exists, the callback is just
// kept.
void ControlesUPD::setDeclaracion(LEODECLARACION leo)
{
    m_declaracion = std::move(leo);
    if (m_window)
        m_window->setEnabled(propiedades::BTNRESTAURAR, bool(m_declaracion));
}

// Without a lookup, or when it finds no row for the entry, nothing changes. Otherwise only the
// buffer is overwritten and redisplayed; it is not put back into the queue here.
void ControlesUPD::restauro()
{
    store::DvlicoRecord fila;
    if (!m_declaracion || !m_declaracion(QCONT.IDLISTADOFINAL, fila))
        return;
    platform::screen::Window &w = *m_window;
    w.update();
    import::RESTAURO(fila);
    QCONT.POSICIONX = fila.X;
    QCONT.POSICIONY = fila.Y;
    QCONT.ALTO = fila.ALTO;
    QCONT.LARGO = fila.LARGO;
    QCONT.CUERPO = fila.CUERPO;
    QCONT.COLOR = fila.COLOR;
    QCONT.ESTILO = fila.ESTILO;
    QCONT.LETRA = fila.LETRA;
    QCONT.TEXTO = fila.PICTURE;
    QCONT.VARIABLE = fila.PICTURE;
    QCONT.IMAGEN = fila.IMAGEN;
    QCONT.OCULTA = fila.OCULTA;
    QCONT.ALINEADO = fila.ALINEADO;
    QCONT.OFFSET = fila.OFFSET;
    w.display();
}

} // namespace dorvel::designer
