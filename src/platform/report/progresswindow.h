#pragma once
// The progress window of a running report: title, a status line (empty), the
// progress bar, the percentage and a cancel button, laid out in dialog units of
// MS Sans Serif 8.  Closing the window cancels the run like the button does.
#include <QWidget>

class QLabel;
class QProgressBar;

namespace dorvel::platform::report {

class ProgressWindow : public QWidget {
    Q_OBJECT
  public:
    ProgressWindow(const QString &title, const QString &cancelText, const QString &cancelTip,
                   QWidget *parent = nullptr);
    void setPercent(int percent);
    void finish(); // closes without cancelling

  signals:
    void cancelRequested();

  protected:
    void closeEvent(QCloseEvent *e) override;

  private:
    QProgressBar *m_bar;
    QLabel *m_status;
    QLabel *m_percent;
    bool m_finished = false;
};

} // namespace dorvel::platform::report
