/*
 * Drives the report windows as a user would: the progress window with its cancel button, the
 * preview with its printing and zoom, and the printer setup dialog. A small declaration is parsed
 * into a Report that prints numbered lines, either directly in a test or through a job handed to
 * startReportProcess. Windows opened by that process appear later, so the tests keep the event
 * loop turning until they show up.
 */
#include "platform/report/previewwindow.h"
#include "platform/report/printersetup.h"
#include "platform/report/progresswindow.h"
#include "platform/report/reportprocess.h"
#include "platform/report/txasection.h"
#include "platform/settings.h"
#include "testsupport.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDialogButtonBox>
#include <QFile>
#include <QLabel>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace dorvel::platform;
using namespace dorvel::platform::report;

namespace {

// A detail is 10 mm high in a 250 mm print area, so a page holds 25 lines; the page counts
// expected below follow from that.
const QStringList declaration = {
    "Report REPORT('Prueba'),AT(10,20,190,250),PAPER(PAPER:A4),FONT('Arial',10,,),MM",
    "Detail DETAIL,AT(,,190,10),USE(?Detail)",
    "  STRING(@n_5),AT(0,0,20,5),USE(N),RIGHT",
    "END",
    "END",
};

Report testReport()
{
    QString error;
    return Report(buildStructure(joinDeclarations(declaration), &error));
}

// A job that prints `rows` numbered lines; with `hold`, it waits for the cancel.
class CountingJob : public ReportJob {
  public:
    // rows must not be 0, because progress() divides by it. The flag behind hold is not owned and
    // must outlive the job.
    CountingJob(int rows, std::atomic<bool> *hold = nullptr) : m_rows(rows), m_hold(hold) {}
    bool init(QString *) override
    {
        m_report = testReport();
        return true;
    }
    Report &report() override { return m_report; }
    void opened(bool) override {}
    bool takeRecord() override
    {
        // The job's thread sleeps here while the flag is set, so the run cannot end before the
        // test has clicked the cancel button.
        while (m_hold && m_hold->load())
            QThread::msleep(5);
        // Tested before the count goes up: with 50 rows, calls 1 to 50 print N from 1 to 50 and
        // call 51 returns false.
        if (m_done >= m_rows)
            return false;
        ++m_done;
        m_report.setValue("N", m_done);
        m_report.print("?Detail");
        return true;
    }
    int progress() const override { return m_done * 100 / m_rows; }
    void finish() override {}

  private:
    Report m_report;
    int m_rows;
    int m_done = 0;
    std::atomic<bool> *m_hold;
};

// Pumps events for up to 20 seconds and returns the first visible top-level window of type T, or
// null when time runs out, so callers assert the result. Without the pumping, a window requested
// from another thread would not get created.
template <class T> T *waitForWindow()
{
    QDeadlineTimer deadline(20000);
    while (!deadline.hasExpired()) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *t = dynamic_cast<T *>(w); t && t->isVisible())
                return t;
    }
    return nullptr;
}

} // namespace

TEST(ProgressWindow, ShowsProgressAndCancels)
{
    ProgressWindow w("Report clientes", "Cancelar", "Cancel Report");
    // The window is on the stack and the click closes it; with this attribute set, Qt would delete
    // an object that was not made with new.
    w.setAttribute(Qt::WA_DeleteOnClose, false);
    w.show();
    EXPECT_EQ(w.windowTitle(), "Report clientes");
    auto *button = w.findChild<QPushButton *>();
    ASSERT_TRUE(button);
    EXPECT_EQ(button->text(), "Cancelar");
    EXPECT_EQ(button->toolTip(), "Cancel Report");
    w.setPercent(37);
    EXPECT_EQ(w.findChild<QProgressBar *>()->value(), 37);
    bool shown = false;
    for (QLabel *l : w.findChildren<QLabel *>())
        shown = shown || l->text() == "37%";
    EXPECT_TRUE(shown);
    dorvel::test::shot(w, "progress-window");
    QSignalSpy cancel(&w, &ProgressWindow::cancelRequested);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(cancel.count(), 1);
    EXPECT_FALSE(w.isVisible());
}

TEST(PreviewWindow, PrintsEveryPageAndKeepsItsPlacement)
{
    QTemporaryDir dir;
    // Settings is shared by the whole process. Opening it in the temporary directory keeps the
    // saved placement there, and it is closed again before that directory is removed.
    Settings::instance().open(dir.filePath("Dorvel.INI"));
    Report r = testReport();
    r.open();
    // 60 lines at 25 to a page give 25, 25 and 10: three pages.
    for (int i = 0; i < 60; ++i) {
        r.setValue("N", i);
        r.print("?Detail");
    }
    r.close();
    auto *preview = new PreviewWindow(r.takePages(), "Prueba", "Prueba");
    ASSERT_EQ(preview->pages().size(), 3u);
    preview->present();
    EXPECT_EQ(preview->windowTitle(), "Prueba");
    EXPECT_TRUE(preview->isMaximized());

    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath("printed.pdf"));
    preview->paintOn(&printer);
    QFile f(dir.filePath("printed.pdf"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Latin-1 maps each byte to one character, so binary data survives the conversion. The word
    // boundary keeps the /Pages tree node out of the count.
    EXPECT_EQ(QString::fromLatin1(f.readAll()).count(QRegularExpression("/Type\\s*/Page\\b(?!s)")), 3);

    // Ctrl++ and Ctrl+- zoom the pages.
    auto *view = preview->findChild<QPrintPreviewWidget *>();
    ASSERT_NE(view, nullptr);
    // Lets the maximized layout settle first, since a resize can change the zoom.
    QApplication::processEvents();
    const qreal before = view->zoomFactor();
    QTest::keyClick(preview, Qt::Key_Plus, Qt::ControlModifier);
    EXPECT_GT(view->zoomFactor(), before);
    QTest::keyClick(preview, Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_NEAR(view->zoomFactor(), before, 1e-6);

    // Leaves the maximized state so that closing has to save false; the default of true below
    // would expose a value that was never written.
    preview->showNormal();
    preview->close();
    EXPECT_FALSE(Settings::instance().value("Prueba", "PreviewMaximized", true).toBool());
    EXPECT_FALSE(Settings::instance().value("Prueba", "PreviewGeometry").toString().isEmpty());
    Settings::instance().close();
}

TEST(ReportProcess, RunsOffTheGuiThreadAndOpensThePreview)
{
    QTemporaryDir dir;
    Settings::instance().open(dir.filePath("Dorvel.INI"));
    startReportProcess([] { return std::make_unique<CountingJob>(50); },
                       {"Report clientes", "Cancelar", "Cancel Report", "Listado de prueba", "Prueba"});
    PreviewWindow *preview = waitForWindow<PreviewWindow>();
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview->windowTitle(), "Listado de prueba");
    // 50 lines fill exactly two pages, and no empty third one follows.
    EXPECT_EQ(preview->pages().size(), 2u);
    EXPECT_TRUE(preview->isMaximized());
    preview->close();
    Settings::instance().close();
}

TEST(ReportProcess, CancelEndsTheRunWithoutPreview)
{
    std::atomic<bool> hold{true};
    startReportProcess([&hold] { return std::make_unique<CountingJob>(1000, &hold); },
                       {"Report clientes", "Cancelar", "Cancel Report", "Cancelado", "Prueba"});
    ProgressWindow *progress = waitForWindow<ProgressWindow>();
    ASSERT_TRUE(progress);
    QTest::mouseClick(progress->findChild<QPushButton *>(), Qt::LeftButton);
    // Released after the click, so the job goes on with the cancel already requested.
    hold = false;
    // A preview that must not appear can only be waited for: two seconds of events give a wrong
    // one time to open.
    QDeadlineTimer deadline(2000);
    while (!deadline.hasExpired())
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    for (QWidget *w : QApplication::topLevelWidgets())
        EXPECT_FALSE(dynamic_cast<PreviewWindow *>(w) && w->isVisible());
}

TEST(PrintSetup, TheChoiceOfTheSetUpDialogCarriesIntoTheNextPreview)
{
    QString accept, title;
    bool answered = false;
    // runPrintSetup blocks, so the answer is queued beforehand and runs inside the dialog's own
    // event loop. An ASSERT in the lambda leaves just the lambda, hence the answered flag checked
    // afterwards.
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<QPrintDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        answered = true;
        title = dialog->windowTitle();
        auto *box = dialog->findChild<QDialogButtonBox *>();
        ASSERT_NE(box, nullptr);
        accept = box->button(QDialogButtonBox::Ok)->text();
        auto *copies = dialog->findChild<QSpinBox *>(QStringLiteral("copies"));
        ASSERT_NE(copies, nullptr);
        copies->setValue(3);
        dialog->accept();
    });
    // The choice lasts for the process, so this fails if an earlier test in the same run has
    // already accepted the setup.
    EXPECT_FALSE(printerChosen());
    ASSERT_TRUE(runPrintSetup(nullptr));
    ASSERT_TRUE(answered);
    EXPECT_EQ(title, QStringLiteral("Configurar impresora"));
    EXPECT_EQ(accept, QStringLiteral("Aceptar"));
    EXPECT_TRUE(printerChosen());

    // No pages are needed, as just the printer settings are compared.
    auto *preview = new PreviewWindow({}, QStringLiteral("Prueba"), QStringLiteral("Prueba"));
    EXPECT_EQ(preview->printer()->copyCount(), 3);
    EXPECT_EQ(preview->printer()->printerName(), setupPrinter().printerName());
    EXPECT_EQ(preview->printer()->outputFormat(), setupPrinter().outputFormat());
    delete preview;
}
