#pragma once
// Writing pages to files as they are made: a PDF (QPdfWriter) or one PNG per page
// (QImage).  Both paint through paintPage() and keep no page after it is written.
#include "platform/report/displaylist.h"

#include <QString>
#include <memory>

class QPdfWriter;
class QPainter;

namespace dorvel::platform::report {

class PdfOutput {
  public:
    explicit PdfOutput(const QString &path, const QString &title = QString());
    ~PdfOutput();
    PdfOutput(const PdfOutput &) = delete;
    PdfOutput &operator=(const PdfOutput &) = delete;

    // Paints one page; false (with error()) when the file cannot be written.
    bool add(const Page &page);
    // Closes the file; false when it could not be written.
    bool finish();
    QString error() const { return m_error; }
    int pages() const { return m_pages; }

  private:
    QString m_path;
    QString m_title;
    std::unique_ptr<QPdfWriter> m_writer;
    std::unique_ptr<QPainter> m_painter;
    QString m_error;
    int m_pages = 0;
};

class PngOutput {
  public:
    // Pages go to folder/page-001.png, page-002.png ... at `dpi` dots per inch.
    explicit PngOutput(const QString &folder, int dpi = 150);
    bool add(const Page &page);
    QString error() const { return m_error; }
    int pages() const { return m_pages; }

  private:
    QString m_folder;
    int m_dpi;
    QString m_error;
    int m_pages = 0;
};

} // namespace dorvel::platform::report
