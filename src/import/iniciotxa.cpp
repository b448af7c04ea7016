// "Leer TXA" from the frame: file choice, progress window, worker thread, end message.
#include "import/iniciotxa.h"

#include "import/procesotxa.h"
#include "import/ventanaresumen.h"
#include "platform/datafolder.h"
#include "platform/screen/dialogs.h"
#include "platform/screen/window.h"
#include "platform/storechanges.h"
#include "platform/storelocation.h"
#include "store/dictionary.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QThread>
#include <memory>

namespace dorvel::import {

namespace screen = platform::screen;

namespace {

constexpr int CONTROLPROGRESION = 1;

// The progress window of one run.  It lives on the GUI thread; the worker reaches it
// only through queued calls.
class VENTANAPROCESO : public QObject {
  public:
    VENTANAPROCESO()
    {
        screen::WindowDescription design;
        design.title = QStringLiteral("Procesando...");
        design.width = 320;
        design.height = 34;
        design.font = screen::FontDescription{QStringLiteral("Arial"), 8, -1, 400};
        design.add(screen::ControlKind::String, CONTROLPROGRESION, 8, 12, 304, 10);
        m_ventana = std::make_unique<screen::Window>(design);
    }

    void ABRO() { m_ventana->open(); }

    void MUESTRO(const QString &texto)
    {
        // The user may close the window; the import goes on and still ends with its message.
        if (!m_ventana->isOpen())
            return;
        PROGRESION = texto;
        m_ventana->setText(CONTROLPROGRESION, PROGRESION.clip());
    }

    void TERMINO(const RESUMEN &resumen, const QString &archivo)
    {
        if (m_ventana->isOpen())
            m_ventana->close();
        // Open report lists show what the import stored before the message waits.
        platform::announceStoreChanged();
        if (resumen.exito())
            TERMINOCONEXITO(resumen);
        else
            screen::message(
                QStringLiteral("No se pudo procesar el archivo %1.\n\n%2").arg(archivo, resumen.motivo), {},
                screen::MessageIcon::Warning);
        deleteLater();
    }

  private:
    // The message sums the run up; "Detalle..." opens the summary of every report.
    static void TERMINOCONEXITO(const RESUMEN &resumen)
    {
        QString mas = resumen.texto() + QLatin1Char('.');
        const int conflictos = resumen.conflictos(), huerfanos = resumen.huerfanos();
        if (conflictos)
            mas += QStringLiteral("\n\n%1 en los que se conserva el diseño del usuario aunque la aplicación "
                                  "cambió el mismo dato.")
                       .arg(conflictos == 1 ? QStringLiteral("Hay 1 conflicto")
                                            : QStringLiteral("Hay %1 conflictos").arg(conflictos));
        if (huerfanos == 1)
            mas += QStringLiteral("\n\n1 control ya no está en el TXA: su diseño se guarda y no se imprime; "
                                  "se ve en el diseñador (\"Controles huérfanos\").");
        else if (huerfanos > 1)
            mas += QStringLiteral("\n\n%1 controles ya no están en el TXA: su diseño se guarda y no se "
                                  "imprime; se ven en el diseñador (\"Controles huérfanos\").")
                       .arg(huerfanos);
        if (screen::messageWithAction(QStringLiteral("Proceso finalizado con éxito"), mas,
                                      QStringLiteral("&Detalle...")))
            ABRORESUMEN(resumen);
    }

    Text<100> PROGRESION;
    std::unique_ptr<screen::Window> m_ventana;
};

// The worker's side: hands what the run tells to the window, at most one progress
// text every few hundredths of a second so a fast import does not flood the GUI.
class AVISADOR : public OBSERVADOR {
  public:
    explicit AVISADOR(VENTANAPROCESO *ventana) : m_ventana(ventana) {}

    void PROGRESO(const QString &texto) override
    {
        if (m_reloj.isValid() && m_reloj.elapsed() < 40)
            return;
        m_reloj.start();
        VENTANAPROCESO *v = m_ventana;
        QMetaObject::invokeMethod(
            v, [v, texto] { v->MUESTRO(texto); }, Qt::QueuedConnection);
    }

    void AVISO(const QString &texto) override
    {
        // Shown without holding up the run (and with it the store).
        QMetaObject::invokeMethod(
            m_ventana, [texto] { screen::message(texto); }, Qt::QueuedConnection);
    }

  private:
    VENTANAPROCESO *m_ventana;
    QElapsedTimer m_reloj;
};

} // namespace

void startPROCESOTXA()
{
    QString archivo;
    if (!screen::askFileName(QStringLiteral("Elegir el archivo a procesar"), archivo, QStringLiteral("Text"),
                             QStringLiteral("*.TXA")))
        return;

    auto *ventana = new VENTANAPROCESO;
    ventana->ABRO();
    const QString almacen = platform::storeLocation();
    // The window is deleted only by TERMINO, which the worker posts as its last act.
    QThread *hilo = QThread::create([ventana, archivo, almacen] {
        AVISADOR avisador(ventana);
        RESUMEN resumen;
        {
            platform::files::Context ctx(almacen);
            store::Dictionary dic(ctx);
            PROCESOTXA proceso(dic, avisador);
            resumen = proceso.EJECUTO(archivo);
        }
        QMetaObject::invokeMethod(
            ventana, [ventana, resumen, archivo] { ventana->TERMINO(resumen, archivo); },
            Qt::QueuedConnection);
    });
    hilo->setObjectName(QStringLiteral("PROCESOTXA"));
    QObject::connect(hilo, &QThread::finished, hilo, &QObject::deleteLater);
    // The program does not end under a running import: it waits for it.
    QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, hilo,
                     [hilo] { hilo->wait(); });
    hilo->start();
}

} // namespace dorvel::import
