#pragma once
// A report run: the steps a report procedure gives the report manager, and the
// loop that drives them.  The loop is the same for the preview (on a worker
// thread, see reportprocess.h) and for the command line (on the caller's thread).
//
// Order: init() (open files, look up the layout), report().open(sink), opened()
// (apply the layout, fill the stamps), takeRecord() until it returns false or the
// run is cancelled, report().close(), finish().  A job is created, used and
// destroyed on one thread, so its data context belongs to that thread.
#include "platform/report/report.h"

#include <QString>
#include <atomic>
#include <functional>

namespace dorvel::platform::report {

class ReportJob {
  public:
    virtual ~ReportJob() = default;
    // Opens what the report reads; false with *error when it cannot print.
    virtual bool init(QString *error) = 0;
    virtual Report &report() = 0;
    // Runs right after the report has been opened; `openSucceeded` tells how that went.
    virtual void opened(bool openSucceeded) = 0;
    // Reads the next record and prints its bands; false at the end.
    virtual bool takeRecord() = 0;
    // How far the run has come, 0 … 100.
    virtual int progress() const = 0;
    // Closes what init() opened.
    virtual void finish() = 0;
    // What the preview's status line says about the run (what was not printed and
    // why); empty for a report that prints all it declares.
    virtual QString notes() const { return QString(); }
};

struct RunResult {
    bool ok = false;
    bool cancelled = false;
    int pages = 0;
    QString error;
    QString notes; // the job's notes()
};

// Drives a job to its end; pages go to `sink` as they are made.  `progress`, when
// given, is called whenever the percentage changes.
RunResult runJob(ReportJob &job, Report::PageSink sink, const std::atomic<bool> *cancel = nullptr,
                 const std::function<void(int)> &progress = {});

} // namespace dorvel::platform::report
