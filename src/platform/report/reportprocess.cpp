#include "platform/report/reportprocess.h"

#include "platform/errors.h"
#include "platform/report/previewwindow.h"
#include "platform/report/progresswindow.h"
#include "platform/toolwindow.h"

#include <QPointer>
#include <QThread>

namespace dorvel::platform::report {

void startReportProcess(JobFactory make, ProcessLook look)
{
    auto *progress = new ProgressWindow(look.windowTitle, look.cancelText, look.cancelTip);
    QPointer<ProgressWindow> window(progress);
    auto cancel = std::make_shared<std::atomic<bool>>(false);
    QObject::connect(progress, &ProgressWindow::cancelRequested, [cancel] { cancel->store(true); });
    showToolWindow(progress);

    // Lives on the GUI thread until the worker is done; queued calls from the
    // worker run in its context.
    auto *relay = new QObject;
    QThread *worker = QThread::create([make = std::move(make), look, cancel, relay, window] {
        std::vector<Page> pages;
        std::unique_ptr<ReportJob> job = make();
        const RunResult result = runJob(
            *job, [&pages](Page &&p) { pages.push_back(std::move(p)); }, cancel.get(),
            [relay, window](int percent) {
                QMetaObject::invokeMethod(
                    relay,
                    [window, percent] {
                        if (window)
                            window->setPercent(percent);
                    },
                    Qt::QueuedConnection);
            });
        job.reset();
        auto shared = std::make_shared<std::vector<Page>>(std::move(pages));
        QMetaObject::invokeMethod(
            relay,
            [window, result, shared, look] {
                if (window)
                    window->finish();
                if (!result.error.isEmpty())
                    ErrorManager::instance().message(result.error);
                if (!result.ok)
                    return;
                auto *preview = new PreviewWindow(std::move(*shared), look.previewTitle, look.settingsGroup);
                preview->setStatusText(result.notes);
                preview->present();
            },
            Qt::QueuedConnection);
    });
    QObject::connect(worker, &QThread::finished, relay, &QObject::deleteLater);
    QObject::connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    worker->start();
}

} // namespace dorvel::platform::report
