#include "dialogs.h"

#include "paintedcontrol.h"
#include "window.h"

#include <QApplication>
#include <QColorDialog>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>
#include <cstdlib>
#include <limits>

namespace dorvel::platform::screen {

namespace {
QWidget *parentFor(Window *over)
{
    if (over && over->widget())
        return over->widget();
    return QApplication::activeWindow();
}

int toPlatform(const QColor &c)
{
    return c.red() | (c.green() << 8) | (c.blue() << 16);
}
} // namespace

bool messageWithAction(const QString &text, const QString &more, const QString &action, MessageIcon icon,
                       Window *over)
{
    QMessageBox box(parentFor(over));
    box.setWindowTitle(QStringLiteral("Dorvel"));
    box.setText(text);
    box.setInformativeText(more);
    box.setIcon(icon == MessageIcon::Warning ? QMessageBox::Warning
                : icon == MessageIcon::None  ? QMessageBox::NoIcon
                                             : QMessageBox::Information);
    QPushButton *detalle = box.addButton(action, QMessageBox::ActionRole);
    QPushButton *ok = box.addButton(QStringLiteral("Aceptar"), QMessageBox::AcceptRole);
    box.setDefaultButton(ok);
    box.setEscapeButton(ok);
    box.exec();
    return box.clickedButton() == detalle;
}

int message(const QString &text, const QString &caption, MessageIcon icon, int buttons, Window *over)
{
    QMessageBox box(parentFor(over));
    box.setWindowTitle(caption.isEmpty() ? QStringLiteral("Dorvel") : caption);
    box.setText(text);
    switch (icon) {
    case MessageIcon::Information:
        box.setIcon(QMessageBox::Information);
        break;
    case MessageIcon::Warning:
        box.setIcon(QMessageBox::Warning);
        break;
    case MessageIcon::Error:
        box.setIcon(QMessageBox::Critical);
        break;
    case MessageIcon::Question:
        box.setIcon(QMessageBox::Question);
        break;
    case MessageIcon::None:
        break;
    }
    QPushButton *ok = nullptr, *yes = nullptr, *no = nullptr, *cancel = nullptr;
    if (buttons & YesNo) {
        yes = box.addButton(QStringLiteral("&Sí"), QMessageBox::YesRole);
        no = box.addButton(QStringLiteral("&No"), QMessageBox::NoRole);
        // Enter takes the answer that changes nothing.
        box.setDefaultButton(no);
    } else {
        ok = box.addButton(QStringLiteral("Aceptar"), QMessageBox::AcceptRole);
        if (buttons & OkCancel)
            cancel = box.addButton(QStringLiteral("Cancelar"), QMessageBox::RejectRole);
    }
    box.exec();
    QAbstractButton *b = box.clickedButton();
    if (b && b == yes)
        return AnswerYes;
    if (b && b == no)
        return AnswerNo;
    if (b && b == ok)
        return AnswerOk;
    if (cancel && b == cancel)
        return AnswerCancel;
    return (buttons & YesNo) ? AnswerNo : (cancel ? AnswerCancel : AnswerOk);
}

int choose(const QString &text, const QString &more, const QStringList &buttons, MessageIcon icon,
           Window *over, int escape)
{
    QMessageBox box(parentFor(over));
    box.setWindowTitle(QStringLiteral("Dorvel"));
    box.setText(text);
    box.setInformativeText(more);
    box.setIcon(icon == MessageIcon::Warning    ? QMessageBox::Warning
                : icon == MessageIcon::Error    ? QMessageBox::Critical
                : icon == MessageIcon::Question ? QMessageBox::Question
                : icon == MessageIcon::None     ? QMessageBox::NoIcon
                                                : QMessageBox::Information);
    QList<QPushButton *> made;
    for (const QString &b : buttons)
        made << box.addButton(b, made.isEmpty() ? QMessageBox::AcceptRole : QMessageBox::ActionRole);
    if (made.isEmpty())
        made << box.addButton(QStringLiteral("Aceptar"), QMessageBox::AcceptRole);
    box.setDefaultButton(made.constFirst());
    const qsizetype esc = escape >= 0 && escape < made.size() ? escape : made.size() - 1;
    box.setEscapeButton(made[esc]);
    box.exec();
    const qsizetype i = made.indexOf(qobject_cast<QPushButton *>(box.clickedButton()));
    return int(i < 0 ? esc : i);
}

bool askFileName(const QString &title, QString &path, const QString &filterName, const QString &pattern,
                 Window *over)
{
    const QString cwd = QDir::currentPath();
    QFileDialog dlg(parentFor(over), title);
    dlg.setFileMode(QFileDialog::ExistingFile);
    dlg.setOption(QFileDialog::DontUseNativeDialog, true);
    // Patterns such as "*.WMF" match in any letter case.
    QStringList pats;
    for (const QString &p : pattern.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        pats << p.trimmed().toLower() << p.trimmed().toUpper();
    pats.removeDuplicates();
    dlg.setNameFilter(filterName + QStringLiteral(" (") + pats.join(QLatin1Char(' ')) + QLatin1Char(')'));
    const bool ok = dlg.exec() == QDialog::Accepted && !dlg.selectedFiles().isEmpty();
    if (ok)
        path = QDir::toNativeSeparators(dlg.selectedFiles().constFirst());
    QDir::setCurrent(cwd);
    return ok;
}

bool askSaveFileName(const QString &title, QString &path, const QString &filterName, const QString &pattern,
                     Window *over)
{
    const QString cwd = QDir::currentPath();
    QFileDialog dlg(parentFor(over), title);
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setFileMode(QFileDialog::AnyFile);
    dlg.setOption(QFileDialog::DontUseNativeDialog, true);
    dlg.setNameFilter(filterName + QStringLiteral(" (") + pattern + QLatin1Char(')'));
    const QString suffix = pattern.section(QLatin1Char('.'), 1).section(QLatin1Char(';'), 0, 0).trimmed();
    if (!suffix.isEmpty() && !suffix.contains(QLatin1Char('*')))
        dlg.setDefaultSuffix(suffix);
    if (!path.isEmpty()) {
        const QFileInfo info(path);
        if (info.isAbsolute())
            dlg.setDirectory(info.absolutePath());
        dlg.selectFile(info.fileName());
    }
    const bool ok = dlg.exec() == QDialog::Accepted && !dlg.selectedFiles().isEmpty();
    if (ok)
        path = QDir::toNativeSeparators(dlg.selectedFiles().constFirst());
    QDir::setCurrent(cwd);
    return ok;
}

bool askFont(const QString &title, FontChoice &font, Window *over)
{
    QDialog dlg(parentFor(over));
    dlg.setWindowTitle(title);
    auto *layout = new QVBoxLayout(&dlg);
    auto *fonts = new QFontDialog(&dlg);
    fonts->setWindowFlags(Qt::Widget);
    fonts->setOptions(QFontDialog::NoButtons | QFontDialog::DontUseNativeDialog);
    QFont start = QApplication::font();
    if (!font.typeface.trimmed().isEmpty())
        start.setFamily(font.typeface.trimmed());
    if (font.size > 0)
        start.setPointSize(font.size);
    const int weight = font.style & 0xFFF;
    start.setWeight(weight > 0 ? QFont::Weight(qBound(100, weight, 900)) : QFont::Normal);
    start.setItalic(font.style & 0x1000);
    start.setUnderline(font.style & 0x2000);
    start.setStrikeOut(font.style & 0x4000);
    // The dialog picks its style row by name; a family whose styles carry other
    // names ("Book", "Oblique") would land on the wrong row, and accepting would
    // change the font.  Name the family's own style of this weight and slant.
    {
        const QString family = start.family();
        QString best;
        int distance = std::numeric_limits<int>::max();
        for (const QString &style : QFontDatabase::styles(family)) {
            const QFont probe =
                QFontDatabase::font(family, style, start.pointSize() > 0 ? start.pointSize() : 10);
            if (probe.italic() != start.italic())
                continue;
            const int d = std::abs(int(probe.weight()) - int(start.weight()));
            if (d < distance) {
                distance = d;
                best = style;
            }
        }
        if (!best.isEmpty())
            start.setStyleName(best);
    }
    fonts->setCurrentFont(start);
    const QFont shown = fonts->currentFont(); // as the dialog shows it, families substituted
    layout->addWidget(fonts);

    QColor colour = platformColor(font.color < 0 ? 0 : font.color);
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Color:"), &dlg));
    auto *swatch = new QPushButton(&dlg);
    swatch->setObjectName(QStringLiteral("fontColour"));
    swatch->setFixedWidth(60);
    auto paintSwatch = [swatch, &colour] {
        swatch->setStyleSheet(QStringLiteral("background:%1; border:1px solid #777;").arg(colour.name()));
    };
    paintSwatch();
    QObject::connect(swatch, &QPushButton::clicked, &dlg, [&] {
        const QColor c = QColorDialog::getColor(colour, &dlg, QStringLiteral("Color"));
        if (c.isValid()) {
            colour = c;
            paintSwatch();
        }
    });
    row->addWidget(swatch);
    row->addStretch();
    layout->addLayout(row);
    auto *buttons = new QDialogButtonBox(&dlg);
    buttons->addButton(QStringLiteral("Aceptar"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("Cancelar"), QDialogButtonBox::RejectRole);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
    layout->addWidget(buttons);
    if (dlg.exec() != QDialog::Accepted)
        return false;
    // What the user left as the dialog showed it keeps the value it came with, so
    // a blank typeface, a size of 0 or no colour (taken from the band or the
    // report) are not turned into the dialog's own defaults.
    const auto styleOf = [](const QFont &f) {
        return int(f.weight()) | (f.italic() ? 0x1000 : 0) | (f.underline() ? 0x2000 : 0) |
               (f.strikeOut() ? 0x4000 : 0);
    };
    const QColor shownColour = platformColor(font.color < 0 ? 0 : font.color);
    const QFont f = fonts->currentFont();
    if (f.family() != shown.family())
        font.typeface = f.family();
    if (f.pointSize() > 0 && f.pointSize() != shown.pointSize())
        font.size = f.pointSize();
    if (colour != shownColour)
        font.color = toPlatform(colour);
    if (styleOf(f) != styleOf(shown))
        font.style = styleOf(f);
    return true;
}

} // namespace dorvel::platform::screen
