#include "platform/frame/frame.h"

#include "platform/report/printersetup.h"
#include "platform/toolwindow.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFontMetrics>
#include <QIcon>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

namespace dorvel::platform::frame {

namespace {
Frame *g_running = nullptr;

// Closes an MDI sub-window once the tool window inside it has been closed.
class ToolCloseWatcher : public QObject {
  public:
    ToolCloseWatcher(QMdiSubWindow *sub, QWidget *tool) : QObject(sub), m_sub(sub), m_tool(tool) {}

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_tool && event->type() == QEvent::Close) {
            QTimer::singleShot(0, this, [this] {
                if (m_sub && (!m_tool || !m_tool->isVisible()))
                    m_sub->close();
            });
        }
        return false;
    }

  private:
    QPointer<QMdiSubWindow> m_sub;
    QPointer<QWidget> m_tool;
};

QString plain(QString text)
{
    return text.remove(QLatin1Char('&'));
}

class FrameWindow : public QMainWindow {
  public:
    std::function<void()> onClose;

  protected:
    void closeEvent(QCloseEvent *e) override
    {
        // Tool windows close with the frame, the newest first (a designer before
        // the list it came from), each once the previous one has finished; the
        // first that refuses (its user kept unsaved work) keeps the frame and
        // every tool not yet closed open.
        if (auto *mdi = qobject_cast<QMdiArea *>(centralWidget())) {
            QList<QPointer<QMdiSubWindow>> tools;
            for (QMdiSubWindow *sub : mdi->subWindowList(QMdiArea::CreationOrder))
                tools.prepend(sub);
            for (const QPointer<QMdiSubWindow> &sub : tools) {
                if (!sub)
                    continue;
                sub->close();
                // Let the closed tool finish (its close callbacks are queued).
                QCoreApplication::sendPostedEvents();
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                if (sub && sub->isVisible()) {
                    // The tool that kept its work comes in front, active, so the
                    // window it answered for is the one the user sees.
                    mdi->setActiveSubWindow(sub);
                    sub->raise();
                    e->ignore();
                    return;
                }
            }
        }
        e->accept();
        if (onClose)
            onClose();
    }
};
} // namespace

struct Frame::Impl {
    FrameDescription desc;
    FrameWindow *window = nullptr;
    QMdiArea *mdi = nullptr;
    QEventLoop *loop = nullptr;
    NotifyHandler notify;
    QList<std::pair<QString, QAction *>> actions;
    QList<std::pair<QString, QPushButton *>> buttons;
    bool open = false;

    int duX(int du) const
    {
        QFontMetrics fm(window->font());
        const int avg =
            fm.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) / 52;
        return du * qMax(1, avg) / 4;
    }
    int duY(int du) const
    {
        QFontMetrics fm(window->font());
        return du * qMax(1, fm.height()) / 8;
    }

    void addItems(QMenu *menu, QMenuBar *bar, const QList<MenuItem> &items)
    {
        for (const MenuItem &item : items) {
            if (!item.children.isEmpty()) {
                QMenu *sub = menu ? menu->addMenu(item.text) : bar->addMenu(item.text);
                addItems(sub, nullptr, item.children);
                continue;
            }
            QAction *a = menu ? menu->addAction(item.text) : bar->addAction(item.text);
            a->setStatusTip(item.statusTip);
            if (item.standard == StandardAction::Exit)
                a->setShortcut(QKeySequence::Quit);
            QObject::connect(a, &QAction::triggered, window, [this, item] { trigger(item); });
            actions.append({plain(item.text), a});
        }
    }

    void trigger(const MenuItem &item)
    {
        switch (item.standard) {
        case StandardAction::PrintSetup:
            report::runPrintSetup(window);
            break;
        case StandardAction::Exit:
            window->close();
            break;
        case StandardAction::None:
            if (item.action)
                item.action();
            break;
        }
    }
};

Frame::Frame(FrameDescription description) : d(std::make_unique<Impl>())
{
    d->desc = std::move(description);
    auto *w = new FrameWindow;
    d->window = w;
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    QFont font(d->desc.fontFamily, d->desc.fontPoints);
    font.setStyleHint(QFont::SansSerif);
    w->setFont(font);
    w->setWindowTitle(d->desc.title);
    if (!d->desc.iconPath.isEmpty()) {
        const QIcon icon(d->desc.iconPath);
        QApplication::setWindowIcon(icon);
        if (w->windowIcon().isNull())
            w->setWindowIcon(icon);
        else
            w->setWindowIcon(icon);
    }

    d->mdi = new QMdiArea(w);
    d->mdi->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    d->mdi->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    d->mdi->setBackground(QColor(0x80, 0x80, 0x80));
    // A maximised preview does not make every tool opened after it maximised too
    // (the fixed-size ones would sit in a corner of the area).
    d->mdi->setOption(QMdiArea::DontMaximizeSubWindowOnActivation);
    w->setCentralWidget(d->mdi);

    d->addItems(nullptr, w->menuBar(), d->desc.menu);

    if (!d->desc.toolbar.isEmpty()) {
        auto *bar = new QToolBar(QStringLiteral("Herramientas"), w);
        bar->setMovable(false);
        bar->setFloatable(false);
        auto *holder = new QWidget(bar);
        int right = 0, bottom = 0;
        for (const ToolButton &b : d->desc.toolbar) {
            auto *button = new QPushButton(b.text, holder);
            button->setGeometry(d->duX(b.position.x()), d->duY(b.position.y()), d->duX(b.size.width()),
                                d->duY(b.size.height()));
            button->setFocusPolicy(Qt::NoFocus);
            QObject::connect(button, &QPushButton::clicked, w, [action = b.action] {
                if (action)
                    action();
            });
            d->buttons.append({plain(b.text), button});
            right = qMax(right, button->geometry().right());
            bottom = qMax(bottom, button->geometry().bottom());
        }
        holder->setFixedSize(right + d->duX(2), bottom + d->duY(2));
        bar->addWidget(holder);
        w->addToolBar(Qt::TopToolBarArea, bar);
    }
    w->statusBar()->showMessage(QString());
    if (!d->desc.permanentStatus.isEmpty()) {
        auto *label = new QLabel(d->desc.permanentStatus, w->statusBar());
        label->setObjectName(QStringLiteral("permanentStatus"));
        label->setContentsMargins(d->duX(2), 0, d->duX(2), 0);
        w->statusBar()->addPermanentWidget(label);
    }
    w->resize(d->duX(d->desc.size.width()), d->duY(d->desc.size.height()));
    w->onClose = [this] {
        d->open = false;
        if (d->loop)
            d->loop->quit();
    };
}

Frame::~Frame()
{
    if (g_running == this) {
        g_running = nullptr;
        setToolWindowHost(nullptr);
    }
    delete d->window;
}

void Frame::open()
{
    g_running = this;
    QPointer<QMdiArea> mdi = d->mdi;
    setToolWindowHost([mdi](QWidget *tool) {
        if (!mdi) {
            tool->show();
            return;
        }
        QMdiSubWindow *sub = mdi->addSubWindow(tool);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        // A tool that closes its own window takes the sub-window frame with it.
        tool->installEventFilter(new ToolCloseWatcher(sub, tool));
        // A tool deleted outright closes its frame too, once control is back in the loop
        // (the sub-window may itself be the one deleting it).
        QObject::connect(tool, &QObject::destroyed, mdi, [frame = QPointer<QWidget>(sub)] {
            if (frame)
                QMetaObject::invokeMethod(frame.data(), "close", Qt::QueuedConnection);
        });
        sub->setWindowIcon(QApplication::windowIcon());
        tool->setAttribute(Qt::WA_DeleteOnClose);
        sub->show();
        tool->show();
        QWidget *top = mdi->window();
        if (tool->property(fillsScreen).toBool() && top && top->screen()) {
            // A tool that asks for all the room: the frame as large as the screen,
            // the tool over its whole area.
            const QRect avail = top->screen()->availableGeometry();
            if (!top->isMaximized()) {
                top->resize(top->size() + avail.size() - top->frameGeometry().size());
                top->move(avail.topLeft() + top->pos() - top->frameGeometry().topLeft());
            }
            sub->setGeometry(QRect(QPoint(0, 0), mdi->contentsRect().size()));
        }
        // A tool larger than the area grows the frame, as far as the screen allows.
        const QSize need = sub->size() - mdi->viewport()->size();
        if ((need.width() > 0 || need.height() > 0) && top && !top->isMaximized() && top->screen()) {
            const QRect avail = top->screen()->availableGeometry();
            const QSize grown =
                (top->size() + need.expandedTo(QSize(0, 0)) + QSize(8, 8)).boundedTo(avail.size());
            top->resize(grown);
            QRect frameRect = top->frameGeometry();
            if (!avail.contains(frameRect)) {
                frameRect.moveTopLeft(
                    QPoint(qMax(avail.left(), qMin(frameRect.left(), avail.right() - frameRect.width())),
                           qMax(avail.top(), qMin(frameRect.top(), avail.bottom() - frameRect.height()))));
                top->move(frameRect.topLeft());
            }
            sub->move(0, 0);
        }
        // The whole tool inside the area: no larger than it (as far as the tool's
        // least size lets it shrink) and moved in from the right and bottom edges.
        const QSize area = mdi->viewport()->size();
        if (sub->width() > area.width() || sub->height() > area.height())
            sub->resize(sub->size().boundedTo(area));
        sub->move(qMax(0, qMin(sub->x(), area.width() - sub->width())),
                  qMax(0, qMin(sub->y(), area.height() - sub->height())));
        mdi->setActiveSubWindow(sub);
    });
    d->open = true;
    d->window->show();
}

int Frame::run()
{
    if (!d->open)
        open();
    QEventLoop loop;
    d->loop = &loop;
    if (d->open)
        loop.exec();
    d->loop = nullptr;
    return 0;
}

void Frame::close()
{
    if (d->window->isVisible())
        d->window->close();
    else if (d->window->onClose)
        d->window->onClose();
}

bool Frame::isOpen() const
{
    return d->open;
}

void Frame::setNotifyHandler(NotifyHandler handler)
{
    d->notify = std::move(handler);
}

void Frame::notify(int code, long long thread, int parameter)
{
    QMetaObject::invokeMethod(
        d->window,
        [this, code, thread, parameter] {
            if (d->notify && d->notify(code, thread, parameter))
                close();
        },
        Qt::QueuedConnection);
}

bool Frame::choose(const QString &text)
{
    for (auto &[name, action] : d->actions)
        if (name == text) {
            action->trigger();
            return true;
        }
    for (auto &[name, button] : d->buttons)
        if (name == text) {
            button->click();
            return true;
        }
    return false;
}

bool Frame::grab(const QString &pngPath)
{
    return d->window->grab().save(pngPath);
}

QMainWindow *Frame::window() const
{
    return d->window;
}

Frame *runningFrame()
{
    return g_running;
}

void notifyFrame(int code, long long thread, int parameter)
{
    if (g_running)
        g_running->notify(code, thread, parameter);
}

} // namespace dorvel::platform::frame
