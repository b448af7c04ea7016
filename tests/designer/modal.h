#pragma once
// Answering what an action opens in its own event loop: a modal dialog, or the
// designer's popup menu.
#include "raton.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace dorvel::test {

// Runs `answer` on the window that the next action opens modally, inside its loop.
// A popup menu may run its own loop first: the answer waits, turn after turn of
// the event loop, until a modal window is up that was not up before.
inline void whenModal(std::function<void(QWidget *)> answer,
                      QWidget *before = QApplication::activeModalWidget(), int turns = 200)
{
    QTimer::singleShot(0, [answer, before, turns] {
        QWidget *m = QApplication::activeModalWidget();
        if ((!m || m == before) && turns > 0) {
            whenModal(answer, before, turns - 1);
            return;
        }
        ASSERT_NE(m, nullptr);
        answer(m);
    });
}

// Clicks the push button of `dialogo` captioned `boton`.
inline void pulso(QWidget *dialogo, const QString &boton)
{
    for (QPushButton *b : dialogo->findChildren<QPushButton *>())
        if (b->text() == boton) {
            QTest::mouseClick(b, Qt::LeftButton);
            return;
        }
    ADD_FAILURE() << "no button " << boton.toStdString();
}

// Right click on control c at window point (x, y) and choose `texto` from the menu.
inline void elijoDelMenu(const Raton &raton, int c, int x, int y, const QString &texto)
{
    QTimer::singleShot(0, [texto] {
        auto *m = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        ASSERT_NE(m, nullptr);
        for (QAction *a : m->actions())
            if (a->text() == texto)
                m->setActiveAction(a);
        QTest::keyClick(m, Qt::Key_Return);
    });
    QTest::mouseClick(raton.w.widget(c), Qt::RightButton, {}, raton.at(c, x, y));
}

} // namespace dorvel::test
