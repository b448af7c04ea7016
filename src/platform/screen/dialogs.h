#pragma once
// The platform's standard dialogs: message box, file choice and font choice.
// Each is modal over the window given (or the active window) and returns when the
// user has answered.
#include <QString>
#include <QStringList>
#include <cstdint>

namespace dorvel::platform::screen {

class Window;

enum class MessageIcon { None, Information, Warning, Error, Question };
enum MessageButtons : int { Ok = 1, YesNo = 2, OkCancel = 4 };
enum MessageAnswer : int { AnswerOk = 1, AnswerYes = 2, AnswerNo = 3, AnswerCancel = 4 };

int message(const QString &text, const QString &caption = {}, MessageIcon icon = MessageIcon::None,
            int buttons = Ok, Window *over = nullptr);

// A message with a second paragraph in smaller type (`more`) and, besides "Aceptar"
// (the default), a button `action` (for example "&Detalle..."): returns true when the
// user chose the action.
bool messageWithAction(const QString &text, const QString &more, const QString &action,
                       MessageIcon icon = MessageIcon::Information, Window *over = nullptr);

// A message with a second paragraph in smaller type (`more`) and one button per
// entry of `buttons` ("&" marks the shortcut), the first the default: returns the
// index of the button chosen; Esc and the close box choose the one at `escape` (the
// last one when -1).
int choose(const QString &text, const QString &more, const QStringList &buttons,
           MessageIcon icon = MessageIcon::Question, Window *over = nullptr, int escape = -1);

// Asks for an existing file.  filterName and pattern make the filter ("WMF", "*.WMF");
// the current directory is kept as it was.  Returns false when the user cancelled
// (path is then left as it was).
bool askFileName(const QString &title, QString &path, const QString &filterName, const QString &pattern,
                 Window *over = nullptr);

// Asks for a file to write, starting at `path` (a name or a full path).  The pattern's
// extension ("*.json") is added to a name typed without one; the dialog asks before
// an existing file is replaced.  Returns false when the user cancelled (path is then
// left as it was).
bool askSaveFileName(const QString &title, QString &path, const QString &filterName, const QString &pattern,
                     Window *over = nullptr);

// The font dialog on a typeface, a size in points, a colour (platform colour
// number) and a style (weight plus italic/underline/strike-out bits).  Returns false
// when the user cancelled; the values are then unchanged.
struct FontChoice {
    QString typeface;
    int32_t size = 0;
    int32_t color = 0;
    int32_t style = 0;
};
bool askFont(const QString &title, FontChoice &font, Window *over = nullptr);

} // namespace dorvel::platform::screen
