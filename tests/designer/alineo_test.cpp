// The popup commands "Alinear Abajo", "Alinear Arriba", "Alinear Derecha",
// "Alinear Izquierda" and "Mismo Tamaño", chosen with the real right click.
#include "disenador.h"
#include "platform/screen/fonttext.h"

#include <QApplication>
#include <QMenu>
#include <QMessageBox>
#include <QTimer>
#include <gtest/gtest.h>

using namespace dorvel;
using namespace dorvel::platform::screen;
using dorvel::test::Disenador;

namespace {

// Right click on control c and choose the item `texto`; a message box the command
// raises is answered and its text returned.
QString elijo(Disenador &t, int c, const QString &texto)
{
    auto &w = t.w();
    QString mensaje;
    QTimer::singleShot(0, [&] {
        auto *m = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        ASSERT_NE(m, nullptr);
        for (QAction *a : m->actions())
            if (a->text() == texto)
                m->setActiveAction(a);
        QTimer::singleShot(0, [&] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                mensaje = box->text();
                box->accept();
            }
        });
        QTest::keyClick(m, Qt::Key_Return);
    });
    QTest::mouseClick(w.widget(c), Qt::RightButton, {}, t.raton().at(c, w.x(c) + 1, w.y(c) + 1));
    return mensaje;
}

struct Control {
    const char *use;
    int16_t x, y;
    int32_t largo, alto;
};

// Opens the designer on the controls and marks them in order with Ctrl, the last
// one current.
void marco(Disenador &t, std::initializer_list<Control> controles)
{
    for (const Control &c : controles)
        t.control(QString::fromUtf8(c.use), "T", c.x, c.y, c.largo, c.alto);
    t.open();
    bool primero = true;
    for (const Control &c : controles) {
        t.raton().click(t.region(QString::fromUtf8(c.use)),
                        primero ? Qt::KeyboardModifiers{} : Qt::ControlModifier);
        primero = false;
    }
}

// A (X 100, width 400), B (X 300, width 200), C (X 50, width 100) in rows of their
// own; and the same three with Y 10, 20, 30 and heights 166, 200, 100 side by side.
const std::initializer_list<Control> enFilas = {
    {"A", 100, 0, 400, 166}, {"B", 300, 400, 200, 200}, {"C", 50, 800, 100, 100}};
const std::initializer_list<Control> enColumnas = {
    {"A", 0, 10, 400, 166}, {"B", 1000, 20, 400, 200}, {"C", 2000, 30, 400, 100}};

} // namespace

TEST(Alineo, EachCommandMovesOnlyItsCoordinateToTheCurrentControl)
{
    struct Case {
        const char *comando;
        bool filas;
        int32_t a, b, c; // the coordinate or size that changes
        int campo;       // 7 X, 8 Y, 9 ALTO and 10 LARGO together
    } cases[] = {
        {"Alinear Derecha", true, -250, -50, 50, 7}, {"Alinear Izquierda", true, 50, 50, 50, 7},
        {"Alinear Abajo", false, -36, -70, 30, 8},   {"Alinear Arriba", false, 30, 30, 30, 8},
        {"Mismo Tamaño", true, 100, 100, 100, 9},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.comando);
        Disenador t;
        const auto &fila = k.filas ? enFilas : enColumnas;
        marco(t, fila);
        const int32_t currentBefore = t.region("C");
        const int h4 = t.w().x(t.controlitos()[3]);
        EXPECT_TRUE(elijo(t, t.region("C"), QString::fromUtf8(k.comando)).isEmpty());
        int i = 0;
        for (const Control &c : fila) {
            const store::QControlesEntry e = t.entry(QString::fromUtf8(c.use));
            const int32_t esperado = i == 0 ? k.a : i == 1 ? k.b : k.c;
            switch (k.campo) {
            case 7:
                EXPECT_EQ(e.POSICIONX, esperado) << c.use;
                EXPECT_EQ(e.POSICIONY, c.y) << c.use;
                EXPECT_EQ(e.LARGO, c.largo) << c.use;
                EXPECT_EQ(e.ALTO, c.alto) << c.use;
                break;
            case 8:
                EXPECT_EQ(e.POSICIONY, esperado) << c.use;
                EXPECT_EQ(e.POSICIONX, c.x) << c.use;
                EXPECT_EQ(e.ALTO, c.alto) << c.use;
                break;
            default:
                EXPECT_EQ(e.ALTO, esperado) << c.use;
                EXPECT_EQ(e.LARGO, esperado) << c.use;
                EXPECT_EQ(e.POSICIONX, c.x) << c.use;
                EXPECT_EQ(e.POSICIONY, c.y) << c.use;
                break;
            }
            EXPECT_EQ(t.w().color(e.REGION), colors::Silver) << c.use;
            ++i;
        }
        EXPECT_TRUE(t.marcas().empty());
        // The current control keeps its place and its handles.
        EXPECT_NE(t.region("C"), currentBefore);
        EXPECT_EQ(t.d->loc().REGION, t.region("C"));
        EXPECT_EQ(t.d->controlitos().at(1).REGION, t.region("C"));
        EXPECT_EQ(t.w().x(t.controlitos()[3]), h4);
    }
}

TEST(Alineo, ASecondCommandWithoutNewMarksChangesNothing)
{
    Disenador t;
    marco(t, enFilas);
    elijo(t, t.region("C"), QStringLiteral("Alinear Derecha"));
    EXPECT_EQ(t.entry("A").POSICIONX, -250);
    elijo(t, t.region("C"), QStringLiteral("Alinear Izquierda"));
    EXPECT_EQ(t.entry("A").POSICIONX, -250);
    EXPECT_EQ(t.entry("B").POSICIONX, -50);
    EXPECT_TRUE(t.marcas().empty());
}

TEST(Alineo, OneMarkChangesNothingAndNoCurrentControlShowsTheError)
{
    Disenador t;
    marco(t, {{"A", 100, 0, 400, 166}, {"B", 300, 400, 200, 200}});
    t.raton().click(t.region("A"));
    EXPECT_TRUE(elijo(t, t.region("A"), QStringLiteral("Alinear Izquierda")).isEmpty());
    EXPECT_EQ(t.entry("B").POSICIONX, 300);
    EXPECT_TRUE(t.marcas().empty());

    // After a tab change nothing is current: the command names the failed look-up.
    t.tab(2);
    t.tab(1);
    ASSERT_EQ(t.d->loc().REGION, 0);
    const QString texto = elijo(t, designer::reporte::BOXTAB1, QStringLiteral("Mismo Tamaño"));
    EXPECT_EQ(texto, QStringLiteral("entry not found"));
    EXPECT_EQ(t.entry("A").ALTO, 166);
    EXPECT_EQ(t.entry("B").ALTO, 200);
}
