#include "platform/report/previewwindow.h"

#include "platform/report/paint.h"
#include "platform/report/printersetup.h"
#include "platform/settings.h"
#include "platform/toolwindow.h"

#include <QLabel>
#include <QMainWindow>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrintPreviewWidget>
#include <QShortcut>
#include <QStatusBar>

namespace dorvel::platform::report {

namespace {

const QString geometryKey = QStringLiteral("PreviewGeometry");
const QString maximizedKey = QStringLiteral("PreviewMaximized");

} // namespace

PreviewWindow::PreviewWindow(std::vector<Page> pages, const QString &title, const QString &settingsGroup,
                             QWidget *parent)
    : QPrintPreviewDialog(&m_printer, parent, Qt::Window), m_pages(std::move(pages)), m_group(settingsGroup)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(title);
    applyPrintSetup(m_printer);
    m_printer.setDocName(title);
    m_printer.setFullPage(true);
    if (!m_pages.empty())
        m_printer.setPageLayout(pageLayoutOf(m_pages.front()));
    connect(this, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter *p) { paintOn(p); });
    // The usual zoom keys, which the preview's toolbar does not bind by itself.
    if (auto *view = findChild<QPrintPreviewWidget *>()) {
        const auto bind = [this, view](QKeySequence::StandardKey key,
                                       void (QPrintPreviewWidget::*zoom)(qreal)) {
            auto *shortcut = new QShortcut(QKeySequence(key), this);
            connect(shortcut, &QShortcut::activated, view, [view, zoom] { (view->*zoom)(1.25); });
        };
        bind(QKeySequence::ZoomIn, &QPrintPreviewWidget::zoomIn);
        bind(QKeySequence::ZoomOut, &QPrintPreviewWidget::zoomOut);
    }
}

void PreviewWindow::paintOn(QPrinter *p) const
{
    p->setFullPage(true);
    QPainter painter;
    for (size_t i = 0; i < m_pages.size(); ++i) {
        const QPageLayout layout = pageLayoutOf(m_pages[i]);
        if (!layout.isEquivalentTo(p->pageLayout()))
            p->setPageLayout(layout);
        if (i == 0) {
            if (!painter.begin(p))
                return;
        } else {
            p->newPage();
        }
        paintPage(painter, m_pages[i], QRectF(0, 0, p->width(), p->height()));
    }
    painter.end();
}

void PreviewWindow::setStatusText(const QString &text)
{
    if (!m_status) {
        // The preview's own window holds the toolbar and the pages; its status bar
        // is where the line goes.
        auto *main = findChild<QMainWindow *>();
        if (!main)
            return;
        m_status = new QLabel(main);
        m_status->setObjectName(QStringLiteral("previewStatus"));
        m_status->setWordWrap(true);
        m_status->setTextInteractionFlags(Qt::TextSelectableByMouse);
        m_status->setContentsMargins(6, 2, 6, 2);
        main->statusBar()->addWidget(m_status, 1);
    }
    m_status->setText(text);
    m_status->setToolTip(text);
    if (auto *main = findChild<QMainWindow *>())
        main->statusBar()->setVisible(!text.isEmpty());
}

QString PreviewWindow::statusText() const
{
    return m_status ? m_status->text() : QString();
}

void PreviewWindow::present()
{
    const QByteArray geometry =
        QByteArray::fromBase64(Settings::instance().value(m_group, geometryKey).toString().toLatin1());
    const bool maximized = Settings::instance().value(m_group, maximizedKey, true).toBool();
    showToolWindow(this);
    QWidget *frame = parentWidget() && parentWidget()->inherits("QMdiSubWindow") ? parentWidget() : this;
    if (!geometry.isEmpty())
        frame->restoreGeometry(geometry);
    if (maximized)
        frame->showMaximized();
    else
        frame->show();
}

void PreviewWindow::savePlacement()
{
    QWidget *frame = parentWidget() && parentWidget()->inherits("QMdiSubWindow") ? parentWidget() : this;
    Settings::instance().setValue(m_group, maximizedKey, frame->isMaximized());
    if (!frame->isMaximized())
        Settings::instance().setValue(m_group, geometryKey,
                                      QString::fromLatin1(frame->saveGeometry().toBase64()));
    Settings::instance().flush();
}

void PreviewWindow::done(int result)
{
    savePlacement();
    QWidget *frame = parentWidget() && parentWidget()->inherits("QMdiSubWindow") ? parentWidget() : nullptr;
    QPrintPreviewDialog::done(result);
    if (frame)
        frame->close();
}

} // namespace dorvel::platform::report
