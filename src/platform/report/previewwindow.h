#pragma once
// The print preview of a finished report: Qt's preview (zoom, pages, page set-up,
// print) over the report's pages, opened maximised.  Its placement is kept in the
// settings file under the report's group and restored the next time.
#include "platform/report/displaylist.h"

#include <QPrintPreviewDialog>
#include <QPrinter>

class QLabel;
#include <memory>
#include <vector>

namespace dorvel::platform::report {

namespace detail {
struct PrinterHolder {
    QPrinter m_printer{QPrinter::HighResolution};
};
} // namespace detail

class PreviewWindow : private detail::PrinterHolder, public QPrintPreviewDialog {
  public:
    PreviewWindow(std::vector<Page> pages, const QString &title, const QString &settingsGroup,
                  QWidget *parent = nullptr);
    // Shows the window where tool windows go, maximised unless the user left it otherwise.
    void present();
    const std::vector<Page> &pages() const { return m_pages; }

    // Paints every page on a printer (the preview's own and the real one).
    void paintOn(QPrinter *printer) const;
    // A line under the pages, saying what the report did not print; hidden when empty.
    void setStatusText(const QString &text);
    QString statusText() const;

  protected:
    void done(int result) override;

  private:
    void savePlacement();

    std::vector<Page> m_pages;
    QString m_group;
    QLabel *m_status = nullptr;
};

} // namespace dorvel::platform::report
