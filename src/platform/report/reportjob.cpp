#include "platform/report/reportjob.h"

namespace dorvel::platform::report {

RunResult runJob(ReportJob &job, Report::PageSink sink, const std::atomic<bool> *cancel,
                 const std::function<void(int)> &progress)
{
    RunResult result;
    if (!job.init(&result.error)) {
        job.finish();
        return result;
    }
    Report &report = job.report();
    const bool openSucceeded = report.count() > 0;
    if (openSucceeded)
        report.open(std::move(sink));
    job.opened(openSucceeded);
    if (!openSucceeded) {
        result.error = QStringLiteral("el listado no tiene estructura");
        job.finish();
        return result;
    }
    int shown = -1;
    while (!(cancel && cancel->load())) {
        if (!job.takeRecord())
            break;
        const int now = job.progress();
        if (progress && now != shown) {
            shown = now;
            progress(now);
        }
    }
    result.cancelled = cancel && cancel->load();
    report.close();
    result.pages = report.pagesMade();
    result.notes = job.notes();
    job.finish();
    result.ok = !result.cancelled;
    if (progress && result.ok)
        progress(100);
    return result;
}

} // namespace dorvel::platform::report
