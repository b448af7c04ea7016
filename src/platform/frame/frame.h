#pragma once
// The multiple-document frame window: a menu bar, a toolbar of buttons placed in
// dialog units, a status bar showing each item's status text, and an MDI area that
// hosts every tool window while the frame runs.  The frame is described, not coded:
// the program hands over a FrameDescription and gets its choices back as callbacks.
#include <QList>
#include <QPoint>
#include <QSize>
#include <QString>
#include <functional>
#include <memory>

class QMainWindow;

namespace dorvel::platform::frame {

enum class StandardAction { None, PrintSetup, Exit };

struct MenuItem {
    QString text;      // "&Print Setup ..."; an item with children is a menu
    QString statusTip; // shown on the status bar while the item is highlighted
    std::function<void()> action;
    StandardAction standard = StandardAction::None;
    QList<MenuItem> children;
};

struct ToolButton {
    QString text;
    QPoint position; // in dialog units
    QSize size;      // in dialog units
    std::function<void()> action;
};

struct FrameDescription {
    QString title;
    QSize size;         // in dialog units
    QString fontFamily; // e.g. "MS Sans Serif"
    int fontPoints = 8;
    QString iconPath; // a resource path
    QList<MenuItem> menu;
    QList<ToolButton> toolbar;
    QString permanentStatus; // shown at the right of the status bar all the time
};

// A notification sent to the frame: code, sending thread, parameter.
using NotifyHandler = std::function<bool(int code, long long thread, int parameter)>;

class Frame {
  public:
    explicit Frame(FrameDescription description);
    ~Frame();
    Frame(const Frame &) = delete;
    Frame &operator=(const Frame &) = delete;

    // Shows the frame; tool windows then open inside it.
    void open();
    // Runs the frame until it closes.
    int run();
    void close();
    bool isOpen() const;

    // Called for every notification; returning true closes the frame.
    void setNotifyHandler(NotifyHandler handler);
    // Sends a notification to this frame from any thread.
    void notify(int code, long long thread, int parameter);

    // Triggers a menu item or toolbar button by its text (without '&'), as a user would.
    bool choose(const QString &text);
    // Saves a picture of the frame (for documentation and checks).
    bool grab(const QString &pngPath);

    // For tests: the frame's widget.
    QMainWindow *window() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// The frame that runs at present, or null.
Frame *runningFrame();
// Sends a notification to the running frame, if any (any thread).
void notifyFrame(int code, long long thread, int parameter);

} // namespace dorvel::platform::frame
