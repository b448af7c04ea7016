#include "reports/printcommand.h"

#include "platform/files/context.h"
#include "platform/report/output.h"
#include "platform/terminalprogress.h"
#include "reports/datoscsv.h"
#include "reports/listadoclientes.h"
#include "reports/vistaprevia.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

namespace dorvel::reports {

namespace report = platform::report;

namespace {

// Pages into a PDF or PNG files.  A PDF is written beside its place and put there
// only when whole, so a failed run never leaves half a file under the name asked for.
class SALIDA {
  public:
    SALIDA(const QString &pdfPath, const QString &pngFolder) : m_pdfPath(pdfPath), m_pngFolder(pngFolder)
    {
        if (!pdfPath.isEmpty())
            m_pdf = std::make_unique<report::PdfOutput>(pdfPath + QStringLiteral(".parcial"));
        else
            m_png = std::make_unique<report::PngOutput>(pngFolder);
    }
    ~SALIDA()
    {
        if (m_pdf) {
            m_pdf->finish();
            QFile::remove(m_pdfPath + QStringLiteral(".parcial"));
        }
    }
    report::Report::PageSink sink()
    {
        return [this](report::Page &&page) {
            if (!m_error.isEmpty())
                return;
            const bool ok = m_pdf ? m_pdf->add(page) : m_png->add(page);
            if (!ok)
                m_error = m_pdf ? m_pdf->error() : m_png->error();
        };
    }
    // Closes the output; false with error() when it could not be written.
    bool termino(bool exito)
    {
        if (m_pdf) {
            if (!m_pdf->finish() && m_error.isEmpty())
                m_error = m_pdf->error();
            const QString parcial = m_pdfPath + QStringLiteral(".parcial");
            if (exito && m_error.isEmpty() && m_pdf->pages() > 0) {
                QFile::remove(m_pdfPath);
                if (!QFile::rename(parcial, m_pdfPath))
                    m_error = QStringLiteral("no se puede escribir %1").arg(m_pdfPath);
            }
            QFile::remove(parcial);
        }
        return m_error.isEmpty();
    }
    // The output's error, naming the file asked for rather than the one written.
    QString error() const
    {
        QString e = m_error;
        return e.replace(m_pdfPath + QStringLiteral(".parcial"), m_pdfPath);
    }
    QString destino() const { return QDir::toNativeSeparators(m_pdf ? m_pdfPath : m_pngFolder); }

  private:
    QString m_pdfPath, m_pngFolder;
    std::unique_ptr<report::PdfOutput> m_pdf;
    std::unique_ptr<report::PngOutput> m_png;
    QString m_error;
};

int IMPRIMO(report::ReportJob &job, const QString &nombre, SALIDA &salida, QTextStream &out, QTextStream &err)
{
    // On a terminal, a line that follows the run.
    platform::TerminalProgress progress;
    int pages = 0;
    auto sink = salida.sink();
    const report::RunResult result = report::runJob(
        job,
        [&](report::Page &&page) {
            ++pages;
            sink(std::move(page));
        },
        nullptr,
        [&](int percent) {
            progress.update(
                QStringLiteral("Imprimiendo %1: %2% (%3 páginas)").arg(nombre).arg(percent).arg(pages));
        });
    progress.clear();
    const bool escrito = salida.termino(result.ok);
    if (!result.ok) {
        err << "dorvel: no se pudo imprimir " << nombre;
        if (!result.error.isEmpty())
            err << ": " << result.error;
        err << "\n";
        return 1;
    }
    if (!escrito) {
        err << "dorvel: " << salida.error() << "\n";
        return 1;
    }
    out << nombre << ": " << result.pages << (result.pages == 1 ? " página en " : " páginas en ")
        << salida.destino() << "\n";
    return 0;
}

int CLIENTES(const VarianteClientes &variante, const QString &datos, const QString &pdfPath,
             const QString &pngFolder, QTextStream &out, QTextStream &err)
{
    platform::files::Context probe(datos);
    if (!probe.hasFile(QStringLiteral("clientes"), QStringLiteral("CLIENTES"))) {
        if (probe.isServer())
            err << "dorvel: el almacén (" << probe.describe() << ") no tiene la tabla de clientes";
        else
            err << "dorvel: no existe la tabla de clientes "
                << QDir::toNativeSeparators(probe.pathOf(QStringLiteral("clientes")));
        err << " (créela con dorvel clientes --from ARCHIVO.csv)\n";
        return 1;
    }
    SALIDA salida(pdfPath, pngFolder);
    ListadoClientes job(variante, datos);
    return IMPRIMO(job, variante.NOMBRE, salida, out, err);
}

} // namespace

int runPrintCommand(const QString &name, const QString &pdfPath, const QString &pngFolder, QTextStream &out,
                    QTextStream &err, const QString &datosPath)
{
    const QString datos = platform::files::Context::defaultLocation();
    VarianteClientes variante;
    const bool propio = varianteDe(name, &variante);
    if (propio && datosPath.isEmpty())
        return CLIENTES(variante, datos, pdfPath, pngFolder, out, err);

    const QString nombre = propio ? variante.NOMBRE : name.trimmed();
    {
        platform::files::Context ctx(datos);
        store::Dictionary dic(ctx);
        if (!propio && !ESTAGUARDADO(dic, nombre)) {
            err << "dorvel: el listado " << nombre
                << " no está guardado (dorvel list muestra los listados guardados)\n";
            return 2;
        }
    }
    VISTAPREVIA job(nombre, datos);
    if (!datosPath.isEmpty()) {
        DATOSCSV filas;
        QString error;
        if (!LEODATOSCSV(datosPath, filas, &error)) {
            err << "dorvel: " << error << "; no se imprimió nada\n";
            return 2;
        }
        job.setDatos(std::move(filas));
    }
    SALIDA salida(pdfPath, pngFolder);
    const int rc = IMPRIMO(job, nombre, salida, out, err);
    if (!job.iniciado())
        return 2; // a report or data that cannot be printed: nothing was written
    for (const QString &columna : job.columnasSinControl())
        err << "dorvel: la columna " << columna << " no nombra ningún control de " << nombre << "\n";
    for (const QString &aviso : job.estructura().avisos)
        err << "dorvel: aviso: " << aviso << "\n";
    return rc;
}

} // namespace dorvel::reports
