#pragma once
// An open report: its structure, the properties set on it after it was opened,
// the values of its variables, and the pages it prints.
//
// Properties are addressed by control number (0 = the report itself); a number
// that names no control is ignored, and so is a text that means nothing (a blank
// typeface, size 0, a colour or style that cannot be read): the declared value
// stays.  Pages are made as bands are printed: the form and the header when a
// page starts, each detail band where the body area has room for it, the footer
// when the page is done.  A finished page goes to the page sink at once, so a long
// report never holds more than one page unless the caller keeps them.
#include "platform/report/displaylist.h"
#include "platform/report/structure.h"

#include <QHash>
#include <QString>
#include <QVariant>
#include <functional>
#include <vector>

namespace dorvel::platform::report {

class Report {
  public:
    using PageSink = std::function<void(Page &&)>;

    Report() = default;
    explicit Report(Structure structure);
    // The report declared in the REPORT section of `procedure` in a TXA text.
    static Report fromTxa(const QString &txaText, const QString &procedure, QString *error);

    const Structure &structure() const { return m_s; }
    int count() const { return m_s.count(); }
    Measure measure() const { return m_s.measure; }
    const Item *item(int n) const { return m_s.valid(n) ? &m_s.items[size_t(n)] : nullptr; }

    // Position and size, in the report's measure.  For a band: the form, header and
    // footer on the page, a detail band's x from the body's left edge.  For 0: the body area.
    void setX(int n, int v);
    void setY(int n, int v);
    void setWidth(int n, int v);
    void setHeight(int n, int v);
    // A string's text, or its picture when the text starts with '@'; an image's file.
    void setText(int n, const QString &text);
    // A box's or line's line width, in the report's measure; 0 or less keeps it.
    void setLineWidth(int n, int width);
    void setTypeface(int n, const QString &typeface);
    // Points; 0 or less keeps the declared size.
    void setFontSize(int n, int points);
    void setFontColor(int n, const QString &colour);
    void setFontStyle(int n, const QString &style);
    void setHidden(int n, bool hidden);
    void setAlignment(int n, Alignment a, int offset);

    // Paper in tenths of a millimetre (portrait sides); setting either side makes
    // the paper user-defined.  A side is at most MaxPaperTenthsMm: no printer,
    // viewer or file takes a larger page.
    static constexpr long long MaxPaperTenthsMm = 50000; // 5 m
    void setPaperHeight(long long tenthsMm);
    void setPaperWidth(long long tenthsMm);
    void setPaperKind(int kind) { m_paperKind = kind; }
    void setLandscape(bool on) { m_landscape = on; }
    QSize paper() const { return m_paper; }
    int paperKind() const { return m_paperKind; }
    bool landscape() const { return m_landscape; }

    // Where relative image file names are looked for (default: the current folder).
    void setImageFolder(const QString &folder) { m_imageFolder = folder; }
    // An image whose file cannot be shown names the file inside its frame; off, it
    // shows an empty frame.  An image without a file shows nothing either way.
    void setNameMissingImages(bool on) { m_nameMissingImages = on; }

    // The value shown by the controls that use `use` ("CLI:INTERNO").
    void setValue(const QString &use, const QVariant &value);

    // Starts printing; pages go to `sink`, or are kept (pages()) when it is empty.
    void open(PageSink sink = {});
    bool isOpen() const { return m_open; }
    // Prints a detail band by its use name or label ("?DETAIL", "Detail"), or by
    // number.  False when it names no band.
    bool print(const QString &band);
    bool print(int band);
    // Whether printing the band now would start a new page after the ones made.
    bool breaksPage(int band) const;
    // Finishes the last page.  A report that printed no band still gives one page.
    void close();

    int pagesMade() const { return m_pageNumber; }
    const std::vector<Page> &pages() const { return m_kept; }
    std::vector<Page> takePages() { return std::move(m_kept); }

  private:
    Item *edit(int n) { return m_s.valid(n) ? &m_s.items[size_t(n)] : nullptr; }
    int bandHeight(const Item &band) const;
    void startPage();
    void finishPage();
    void placeBand(const Item &band, double x, double y);
    void placeControl(const Item &c, const ResolvedFont &bandFont, double x, double y);
    QString imagePath(const QString &file) const;

    Structure m_s;
    std::vector<std::vector<int>> m_children; // controls of each band, in declaration order
    int m_form = -1, m_header = -1, m_footer = -1;
    QSize m_paper;
    int m_paperKind = 0;
    bool m_landscape = false;
    QString m_imageFolder;
    bool m_nameMissingImages = false;
    QHash<QString, QVariant> m_values;

    bool m_open = false;
    PageSink m_sink;
    std::vector<Page> m_kept;
    Page m_page;
    bool m_pageOpen = false;
    int m_pageNumber = 0;
    double m_cursor = 0;
    ResolvedFont m_reportFont;
};

} // namespace dorvel::platform::report
