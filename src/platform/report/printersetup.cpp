#include "platform/report/printersetup.h"

#include <QDialogButtonBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>

namespace dorvel::platform::report {

namespace {
bool g_chosen = false;
} // namespace

QPrinter &setupPrinter()
{
    static QPrinter printer(QPrinter::HighResolution);
    return printer;
}

bool printerChosen()
{
    return g_chosen;
}

bool runPrintSetup(QWidget *parent)
{
    QPrinter &printer = setupPrinter();
    QPrintDialog dialog(&printer, parent);
    dialog.setWindowTitle(QStringLiteral("Configurar impresora"));
    dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize);
    // The dialog only chooses: its accept button must not promise a print.
    for (QDialogButtonBox *box : dialog.findChildren<QDialogButtonBox *>())
        if (QPushButton *ok = box->button(QDialogButtonBox::Ok))
            ok->setText(QStringLiteral("Aceptar"));
    if (dialog.exec() != QDialog::Accepted)
        return false;
    g_chosen = true;
    return true;
}

void applyPrintSetup(QPrinter &printer)
{
    if (!g_chosen)
        return;
    const QPrinter &chosen = setupPrinter();
    if (chosen.outputFormat() == QPrinter::PdfFormat) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(chosen.outputFileName());
    } else {
        printer.setOutputFormat(QPrinter::NativeFormat);
        printer.setPrinterName(chosen.printerName());
    }
    printer.setCopyCount(chosen.copyCount());
    printer.setCollateCopies(chosen.collateCopies());
    printer.setDuplex(chosen.duplex());
    printer.setColorMode(chosen.colorMode());
}

} // namespace dorvel::platform::report
