/*
 * Keeps the entries as plain records and builds a fresh QMenu from them at each showing, so a
 * changed list shows the next time it is asked.
 */
#include "popupmenu.h"

#include "window.h"

#include <QMenu>
#include <QPointer>
#include <QScrollArea>
#include <QWidget>

namespace dorvel::platform::screen {

void PopupMenu::addItem(const QString &text, const QString &name)
{
    m_items.push_back({text, name, true, false});
}
void PopupMenu::addSeparator()
{
    m_items.push_back({{}, {}, true, true});
}
void PopupMenu::clear()
{
    m_items.clear();
}
void PopupMenu::setEnabled(const QString &name, bool on)
{
    // Items sharing a name change together; an unknown name changes nothing.
    for (Item &i : m_items)
        if (i.name == name)
            i.enabled = on;
}

QString PopupMenu::ask(Window &window, int x, int y) const
{
    return askAt(window, QPoint(window.pixelX(x), window.pixelY(y)));
}

QString PopupMenu::askAt(Window &window, QPoint px) const
{
    QWidget *top = window.widget();
    if (!top)
        return {};
    // With a scroll area, pixels count from its content's corner, so the point moves with the
    // scroll.
    QWidget *client = top->findChild<QScrollArea *>() ? top->findChild<QScrollArea *>()->widget() : top;
    QMenu menu(top);
    for (const Item &i : m_items) {
        if (i.separator) {
            menu.addSeparator();
            continue;
        }
        QAction *a = menu.addAction(i.text);
        a->setData(i.name);
        a->setEnabled(i.enabled);
    }
    const QPoint at = client->mapToGlobal(px);
    // Runs its own event loop until the menu closes; null when dismissed.
    QAction *chosen = menu.exec(at);
    return chosen ? chosen->data().toString() : QString();
}

} // namespace dorvel::platform::screen
