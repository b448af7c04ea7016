#pragma once
// The popup menu manager: items with a text and a name of their own; ask() shows
// the menu at a point of a window and returns the chosen item's name, or an empty
// text when the user chose nothing.
#include <QPoint>
#include <QString>
#include <QStringList>
#include <vector>

namespace dorvel::platform::screen {

class Window;

class PopupMenu {
  public:
    void addItem(const QString &text, const QString &name);
    void addSeparator();
    void clear();
    int count() const { return int(m_items.size()); }
    void setEnabled(const QString &name, bool on);
    // x, y in dialog units of the window's client area.
    QString ask(Window &window, int x, int y) const;
    // At a pixel of the window's client area (where the mouse was, whatever the zoom).
    QString askAt(Window &window, QPoint clientPixel) const;

  private:
    struct Item {
        QString text, name;
        bool enabled = true;
        bool separator = false;
    };
    std::vector<Item> m_items;
};

} // namespace dorvel::platform::screen
