// The dialog "Propiedades" on a working set primed by hand, driven through its
// real widgets; the file and font dialogs it opens are answered from inside their
// own event loops.
#include "designer/controlesupd.h"
#include "platform/errors.h"
#include "testsupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFontDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

using namespace dorvel;
using namespace dorvel::designer;
using namespace dorvel::designer::propiedades;

namespace {

struct Entrada {
    int32_t id, region;
    const char *tipo, *nombre, *texto;
};

// One entry of every kind, each with its own region, and a hidden one without.
store::QControles primeQueue()
{
    const Entrada entradas[] = {
        {11, 101, "T", "?STR1", "Nombre"}, {12, 102, "V", "CLI:NOMBRE", "@s30"},
        {13, 103, "I", "?IMG1", ""},       {14, 104, "B", "?BOX1", ""},
        {15, 105, "L", "?LINE1", ""},      {16, 106, "O", "?TEXT1", "Notas"},
        {17, 107, "H", "HEADER", ""},      {18, 108, "D", "DETALLE", ""},
        {19, 109, "P", "FOOTER", ""},      {20, 110, "F", "FORM", ""},
        {21, 111, "R", "Report", ""},      {22, 0, "T", "?STR9", "Oculto"},
        {23, 112, "T", "", "Sin nombre"},
    };
    store::QControles q;
    for (const Entrada &e : entradas) {
        q.clearBuffer();
        auto &c = q.buffer;
        c.IDLISTADOFINAL = e.id;
        c.CONTROL = e.region ? e.region - 50 : 0;
        c.REGION = e.region;
        c.TIPO = "R";
        c.TIPOSECCION = "H";
        c.NOMBRESECCION = "HEADER";
        c.POSICIONX = 100 + e.id;
        c.POSICIONY = 50;
        c.ALTO = 166;
        c.LARGO = 1000;
        c.NOMBRE = e.nombre;
        c.TIPOCONTROL = e.tipo;
        c.VARIABLE = e.texto;
        c.TEXTO = e.texto;
        c.CUERPO = 8;
        c.COLOR = "0";
        c.ESTILO = "400";
        c.LETRA = "Arial";
        c.IMAGEN = e.tipo == QStringLiteral("I") ? "C:\\IMAGENES\\LOGO.WMF" : "";
        c.OCULTA = e.region ? 0 : 1;
        c.ALINEADO = "LEFT";
        c.OFFSET = 0;
        c.TAB = 3;
        c.BOX = 50;
        c.DIVISOR = 18;
        q.add();
    }
    return q;
}

// The numbers of the fields in which two entries differ.
std::vector<int> differences(const store::QControlesEntry &a, const store::QControlesEntry &b)
{
    std::vector<int> d;
    for (int f = 1; f <= 25; ++f)
        if (!store::QControlesEntry::sameField(f, a, b))
            d.push_back(f);
    return d;
}

// Every entry of two queues, by position.
std::vector<std::vector<int>> differences(const store::QControles &a, const store::QControles &b)
{
    std::vector<std::vector<int>> d;
    for (int i = 1; i <= a.records(); ++i)
        d.push_back(differences(a.at(i), b.at(i)));
    return d;
}

template <class T> T *widget(ControlesUPD &d, int control)
{
    auto *w = qobject_cast<T *>(d.window().widget(control));
    EXPECT_NE(w, nullptr) << control;
    return w;
}

QTabBar *tabBar(ControlesUPD &d)
{
    return widget<QTabWidget>(d, SHEET)->tabBar();
}

void clickTab(ControlesUPD &d, int tab)
{
    QTabBar *bar = tabBar(d);
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(d.window().tabIndex(tab) - 1).center());
    ASSERT_EQ(d.window().selectedTab(SHEET), tab);
}

// Replaces what an entry shows by typing; `enter` ends with Return.
void type(ControlesUPD &d, int entry, const QString &text, bool enter = true)
{
    auto *e = widget<QLineEdit>(d, entry);
    ASSERT_TRUE(e->isVisible()) << entry;
    QTest::keyClick(e, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(e, Qt::Key_Delete);
    QTest::keyClicks(e, text);
    if (enter)
        QTest::keyClick(e, Qt::Key_Return);
}

void click(ControlesUPD &d, int control)
{
    QTest::mouseClick(widget<QWidget>(d, control), Qt::LeftButton);
}

// Runs `answer` on the modal dialog that the next action opens, inside its loop.
void whenModal(std::function<void(QWidget *)> answer)
{
    QTimer::singleShot(0, [answer] {
        QWidget *m = QApplication::activeModalWidget();
        ASSERT_NE(m, nullptr);
        answer(m);
    });
}

void answerFile(const QString &path, QStringList *filters = nullptr)
{
    whenModal([path, filters](QWidget *m) {
        auto *f = qobject_cast<QFileDialog *>(m);
        ASSERT_NE(f, nullptr);
        if (filters)
            *filters = f->nameFilters();
        if (path.isEmpty()) {
            f->reject();
            return;
        }
        f->selectFile(path);
        static_cast<QDialog *>(f)->accept();
    });
}

// Accepts the font dialog with `font`, or cancels it when `font` is null.
void answerFont(const QFont *font, QString *title = nullptr)
{
    const std::optional<QFont> chosen = font ? std::optional<QFont>(*font) : std::nullopt;
    whenModal([chosen, title](QWidget *m) {
        auto *dlg = qobject_cast<QDialog *>(m);
        ASSERT_NE(dlg, nullptr);
        if (title)
            *title = dlg->windowTitle();
        if (!chosen) {
            dlg->reject();
            return;
        }
        auto *fonts = dlg->findChild<QFontDialog *>();
        ASSERT_NE(fonts, nullptr);
        fonts->setCurrentFont(*chosen);
        dlg->accept();
    });
}

// A family the font dialog offers other than the entry's "Arial".
QString someFamily()
{
    for (const QString &f : QFontDatabase::families())
        if (!f.startsWith(QStringLiteral("Arial")) && !QFontDatabase::isPrivateFamily(f))
            return f;
    return QApplication::font().family();
}

int regionOf(const char *tipo)
{
    const store::QControles q = primeQueue();
    for (int i = 1; i <= q.records(); ++i)
        if (q.at(i).TIPOCONTROL == tipo)
            return q.at(i).REGION;
    return -1;
}

} // namespace

TEST(ControlesUpd, TabsAreShownAndCaptionedByTheControlsKind)
{
    struct Case {
        int32_t region;
        QStringList tabs; // visible, in order; the first is selected
    } cases[] = {
        {101, {"?STR1", "Posicion"}},  {102, {"CLI:NOMBRE", "Posicion"}},
        {103, {"?IMG1", "Posicion"}},  {104, {"?BOX1", "Posicion"}},
        {105, {"?LINE1", "Posicion"}}, {106, {"Posicion"}},
        {107, {"Posicion"}},           {108, {"Posicion"}},
        {109, {"Posicion"}},           {110, {"Posicion"}},
        {111, {"Posicion"}},           {112, {"Texto", "Posicion"}},
    };
    for (const Case &c : cases) {
        store::QControles q = primeQueue();
        ControlesUPD d(q, c.region);
        ASSERT_TRUE(d.found()) << c.region;
        d.open();
        QTabBar *bar = tabBar(d);
        QStringList shown;
        for (int i = 0; i < bar->count(); ++i)
            if (bar->isTabVisible(i))
                shown << bar->tabText(i);
        EXPECT_EQ(shown, c.tabs) << c.region;
        EXPECT_EQ(bar->tabText(bar->currentIndex()), c.tabs.first()) << c.region;
        EXPECT_EQ(d.window().widget()->windowTitle(), QStringLiteral("Propiedades"));
        click(d, CANCELBUTTON);
        EXPECT_FALSE(d.window().isOpen());
    }
}

TEST(ControlesUpd, AceptarRewritesTheEntryWithWhatWasTypedAndChosen)
{
    store::QControles q = primeQueue();
    const store::QControles antes = primeQueue();
    ControlesUPD d(q, 101);
    d.open();
    type(d, ENTRYTEXTO, QStringLiteral("Apellido y nombre"));
    auto *alineado = widget<QComboBox>(d, DROPALINEADO);
    EXPECT_EQ(alineado->currentText(), QStringLiteral("LEFT"));
    QTest::keyClick(alineado, Qt::Key_Down); // the item after "LEFT"
    type(d, ENTRYOFFSET, QStringLiteral("-3"));
    click(d, CHKOCULTA);
    clickTab(d, TABPOSICION);
    type(d, ENTRYALTO, QStringLiteral("0"));
    type(d, ENTRYANCHO, QStringLiteral("2500"));
    type(d, ENTRYX, QStringLiteral("-40"), false);
    type(d, ENTRYY, QStringLiteral("125"), false);
    click(d, OKBUTTON);

    EXPECT_TRUE(d.accepted());
    EXPECT_FALSE(d.window().isOpen());
    const store::QControlesEntry &e = q.at(1);
    EXPECT_EQ(e.TEXTO, "Apellido y nombre");
    EXPECT_EQ(e.ALINEADO, "CENTER");
    EXPECT_EQ(e.OFFSET, -3);
    EXPECT_EQ(e.OCULTA, 1);
    EXPECT_EQ(e.ALTO, 0) << "a size of 0 goes into the entry as typed";
    EXPECT_EQ(e.LARGO, 2500);
    EXPECT_EQ(e.POSICIONX, -40);
    EXPECT_EQ(e.POSICIONY, 125);
    EXPECT_EQ(differences(e, antes.at(1)), (std::vector<int>{7, 8, 9, 10, 18, 20, 21, 22}))
        << "nothing else changes";
    EXPECT_EQ(differences(q.buffer, e), std::vector<int>{}) << "the buffer holds the rewritten entry";
    for (int i = 2; i <= q.records(); ++i)
        EXPECT_EQ(differences(q.at(i), antes.at(i)), std::vector<int>{}) << "entry " << i;
}

// Each tab edits its own field; fields shown on two tabs keep the last edit, also
// when it was typed without Return and another tab still showed the old value.
TEST(ControlesUpd, EachTabEditsItsFieldAndTwinsKeepTheLastEdit)
{
    const QString largo(300, QLatin1Char('x'));
    struct Paso {
        int tab, entry;
        QString text;
        bool enter;
        QString shownBefore = {}; // what the entry shows when its tab comes up, when checked
    };
    struct Case {
        const char *tipo;
        std::vector<Paso> pasos;
        std::function<QString(const store::QControlesEntry &)> field;
        QString expected;
    } cases[] = {
        {"V",
         {{TABVARIABLE, ENTRYPICTURE, "@n-9.2", true}},
         [](auto &e) { return e.TEXTO.clip(); },
         "@n-9.2"},
        {"V",
         {{TABVARIABLE, ENTRYNOMBRE, "CLI:APELLIDO", false}},
         [](auto &e) { return e.NOMBRE.clip(); },
         "CLI:APELLIDO"},
        {"B", {{TABBOX, ENTRYCUERPO, "12", false}}, [](auto &e) { return QString::number(e.CUERPO); }, "12"},
        {"I",
         {{TABIMAGEN, ENTRYIMAGEN, "D:\\LOGOS\\SELLO.WMF", true}},
         [](auto &e) { return e.IMAGEN.clip(); },
         "D:\\LOGOS\\SELLO.WMF"},
        {"T", {{TABTEXTO, ENTRYTEXTO, largo, true}}, [](auto &e) { return e.TEXTO.clip(); }, largo.left(255)},
        {"L",
         {{TABLINEA, ENTRYALTOLINEA, "40", false}},
         [](auto &e) { return QString::number(e.ALTO); },
         "40"},
        {"L",
         {{TABLINEA, ENTRYALTOLINEA, "40", true}, {TABPOSICION, ENTRYALTO, "75", false, "40"}},
         [](auto &e) { return QString::number(e.ALTO); },
         "75"},
        {"T",
         {{TABPOSICION, ENTRYX, "900", false}},
         [](auto &e) { return QString::number(e.POSICIONX); },
         "900"},
    };
    for (const Case &c : cases) {
        store::QControles q = primeQueue();
        ControlesUPD d(q, regionOf(c.tipo));
        d.open();
        for (const Paso &p : c.pasos) {
            clickTab(d, p.tab);
            if (!p.shownBefore.isEmpty()) {
                EXPECT_EQ(widget<QLineEdit>(d, p.entry)->text(), p.shownBefore) << "the twin shows the edit";
            }
            type(d, p.entry, p.text, p.enter);
        }
        click(d, OKBUTTON);
        int pos = 0;
        for (int i = 1; i <= q.records(); ++i)
            if (q.at(i).REGION == regionOf(c.tipo))
                pos = i;
        EXPECT_EQ(c.field(q.at(pos)).toStdString(), c.expected.toStdString())
            << c.tipo << " " << c.pasos.front().entry;
    }
}

TEST(ControlesUpd, CancellingLeavesTheEntryExactlyAsItWas)
{
    QTemporaryDir dir;
    const QString wmf = test::writeFile(dir, QStringLiteral("SELLO.WMF"), QByteArray("\xd7\xcd\xc6\x9a", 4));
    QFont otra(someFamily(), 15);
    otra.setBold(true);
    struct Case {
        const char *name;
        std::function<void(ControlesUPD &)> before; // what the user does first
        std::function<void(ControlesUPD &)> close;
    } cases[] = {
        {"image chosen with ...",
         [&](ControlesUPD &d) {
             answerFile(wmf);
             click(d, BTNIMAGEN);
             EXPECT_EQ(QDir::fromNativeSeparators(widget<QLineEdit>(d, ENTRYIMAGEN)->text()), wmf);
         },
         [](ControlesUPD &d) { click(d, CANCELBUTTON); }},
        {"image choice cancelled",
         [&](ControlesUPD &d) {
             answerFile(QString());
             click(d, BTNIMAGEN);
             EXPECT_EQ(widget<QLineEdit>(d, ENTRYIMAGEN)->text(), QStringLiteral("C:\\IMAGENES\\LOGO.WMF"))
                 << "a cancelled choice changes nothing";
         },
         [](ControlesUPD &d) { click(d, CANCELBUTTON); }},
        {"font chosen",
         [&](ControlesUPD &d) {
             answerFont(&otra);
             click(d, BTNFUENTE);
         },
         [](ControlesUPD &d) { click(d, CANCELBUTTON); }},
        {"font and image, fields typed, then the close box",
         [&](ControlesUPD &d) {
             answerFont(&otra);
             click(d, BTNFUENTE);
             answerFile(wmf);
             click(d, BTNIMAGEN);
             clickTab(d, TABPOSICION);
             type(d, ENTRYX, QStringLiteral("1"));
             click(d, CHKOCULTA);
         },
         [](ControlesUPD &d) { d.window().widget()->close(); }},
        {"fields typed, then Esc",
         [&](ControlesUPD &d) {
             type(d, ENTRYIMAGEN, QStringLiteral("X.WMF"));
             clickTab(d, TABPOSICION);
             type(d, ENTRYY, QStringLiteral("77"), false);
         },
         [](ControlesUPD &d) { QTest::keyClick(widget<QWidget>(d, ENTRYY), Qt::Key_Escape); }},
    };
    for (const Case &c : cases) {
        store::QControles q = primeQueue();
        const store::QControles antes = primeQueue();
        ControlesUPD d(q, 103);
        d.open();
        c.before(d);
        c.close(d);
        EXPECT_FALSE(d.window().isOpen()) << c.name;
        EXPECT_FALSE(d.accepted()) << c.name;
        EXPECT_EQ(differences(q, antes), differences(antes, antes)) << c.name;
        EXPECT_EQ(differences(q.buffer, antes.at(3)), std::vector<int>{}) << c.name << ": buffer as before";
    }
}

TEST(ControlesUpd, CancelledImageChoiceKeepsTheImageNameAndAChosenOneIsStored)
{
    QTemporaryDir dir;
    const QString wmf = test::writeFile(dir, QStringLiteral("FIRMA.wmf"), QByteArray("\xd7\xcd\xc6\x9a", 4));
    struct Case {
        QString answer;
        QString stored;
    } cases[] = {{QString(), QStringLiteral("C:\\IMAGENES\\LOGO.WMF")}, {wmf, QDir::toNativeSeparators(wmf)}};
    for (const Case &c : cases) {
        store::QControles q = primeQueue();
        ControlesUPD d(q, 103);
        d.open();
        QStringList filters;
        const QString cwd = QDir::currentPath();
        answerFile(c.answer, &filters);
        click(d, BTNIMAGEN);
        EXPECT_EQ(filters.size(), 1);
        EXPECT_TRUE(filters.value(0).startsWith(QStringLiteral("WMF (")) &&
                    filters.value(0).contains("*.WMF"))
            << filters.value(0).toStdString();
        EXPECT_EQ(QDir::currentPath(), cwd);
        EXPECT_EQ(widget<QLineEdit>(d, ENTRYIMAGEN)->text(), c.stored);
        click(d, OKBUTTON);
        EXPECT_EQ(q.at(3).IMAGEN.clip(), c.stored);
    }
}

TEST(ControlesUpd, FuenteSetsTypefaceSizeColourAndStyleAsNumbers)
{
    QFont otra(someFamily(), 14);
    otra.setItalic(true);
    otra.setBold(true);
    struct Case {
        const QFont *answer;
    } cases[] = {{&otra}, {nullptr}};
    for (const Case &c : cases) {
        store::QControles q = primeQueue();
        ControlesUPD d(q, 101);
        d.open();
        QString title;
        answerFont(c.answer, &title);
        click(d, BTNFUENTE);
        EXPECT_EQ(title, QStringLiteral("Características de la variable"));
        click(d, OKBUTTON);
        const store::QControlesEntry &e = q.at(1);
        if (c.answer) {
            EXPECT_EQ(e.LETRA, Text<30>(otra.family()));
            EXPECT_EQ(e.CUERPO, 14);
            EXPECT_EQ(e.COLOR, "0");
            EXPECT_EQ(e.ESTILO, QString::number(700 | 0x1000));
        } else {
            EXPECT_EQ(e.LETRA, "Arial");
            EXPECT_EQ(e.CUERPO, 8);
            EXPECT_EQ(e.COLOR, "0");
            EXPECT_EQ(e.ESTILO, "400");
        }
    }
}

TEST(ControlesUpd, NoEntryForTheRegionOpensNothingAndChangesNothing)
{
    // Region 0 is what entries without a screen control carry (the hidden entry
    // here): it names none of them.
    for (int32_t region : {0, 999}) {
        store::QControles q = primeQueue();
        const store::QControles antes = primeQueue();
        q.get(5);
        EXPECT_FALSE(CONTROLESUPD(q, region)) << region;
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        EXPECT_EQ(differences(q, antes), differences(antes, antes)) << region;
        EXPECT_EQ(differences(q.buffer, antes.at(5)), std::vector<int>{}) << region << ": buffer as it was";
        EXPECT_EQ(q.pointer(), 5);
    }
}

TEST(ControlesUpd, TheDesignerWaitsForTheDialogWhileItIsRegistered)
{
    store::QControles q = primeQueue();
    QString durante;
    QTimer::singleShot(0, [&durante] {
        QWidget *m = QApplication::activeModalWidget();
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->windowTitle(), QStringLiteral("Propiedades"));
        durante = platform::ErrorManager::instance().currentProcedure();
        QLineEdit *texto = nullptr;
        for (QLineEdit *e : m->findChildren<QLineEdit *>())
            if (e->property("dorvelNumber").toInt() == ENTRYTEXTO)
                texto = e;
        ASSERT_NE(texto, nullptr);
        QTest::keyClick(texto, Qt::Key_End);
        QTest::keyClicks(texto, QStringLiteral(" completo"));
        for (QPushButton *b : m->findChildren<QPushButton *>())
            if (b->text() == QStringLiteral("Aceptar"))
                QTest::mouseClick(b, Qt::LeftButton);
    });
    EXPECT_TRUE(CONTROLESUPD(q, 101));
    EXPECT_EQ(durante, QStringLiteral("ControlesUPD"));
    EXPECT_NE(platform::ErrorManager::instance().currentProcedure(), QStringLiteral("ControlesUPD"));
    EXPECT_EQ(q.at(1).TEXTO, "Nombre completo");
}

TEST(ControlesUpd, FuenteAcceptedUnchangedLeavesABlankFontBlank)
{
    store::QControles q = primeQueue();
    q.get(1);
    q.buffer.LETRA = "";
    q.buffer.CUERPO = 0;
    q.buffer.COLOR = "";
    q.buffer.ESTILO = "";
    q.put();
    ControlesUPD d(q, 101);
    d.open();
    whenModal([](QWidget *m) {
        auto *dlg = qobject_cast<QDialog *>(m);
        ASSERT_NE(dlg, nullptr);
        dlg->accept();
    });
    click(d, BTNFUENTE);
    click(d, OKBUTTON);
    const store::QControlesEntry &e = q.at(1);
    EXPECT_EQ(e.LETRA, "");
    EXPECT_EQ(e.CUERPO, 0);
    EXPECT_EQ(e.COLOR, "");
    EXPECT_EQ(e.ESTILO, "");
}
