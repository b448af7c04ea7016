#pragma once
// Windows declared as descriptions: every control with its number, its place and
// size in dialog units, its text, the variable it is bound to, its font, tip and
// status-bar text.  Positions are relative to the window's client area, also for
// controls that sit on a tab (as on the platform this layer stands for).
#include "binding.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace dorvel::platform::screen {

enum class ControlKind {
    Prompt,   // a label in front of an entry
    String,   // text drawn by the window (also created at run time)
    Entry,    // one-line input bound to a variable
    Text,     // multi-line input
    CheckBox, // bound to a BYTE: 1 ticked, 0 not
    Button,
    DropList, // bound to the value of the chosen item
    List,     // a list box with columns
    Sheet,    // a tab set
    Tab,      // one tab of a sheet (parent = the sheet)
    Panel,    // a sunken frame
    Box,      // a rectangle with border colour and fill
    Line,     // from the top-left to the bottom-right corner of its rectangle
    Image,    // shows an image file
    Region,   // transparent, catches the mouse; one-pixel border in its colour
};

enum class Align { None, Left, Right, Center, Decimal };

// Font of a control or window: blank typeface or size 0 take the window's.
// style: weight in the low 12 bits (400 normal, 700 bold), 0x1000 italic,
// 0x2000 underline, 0x4000 strike-out.  color: -1 = default.
struct FontDescription {
    QString typeface;
    int size = 0;
    int color = -1;
    int style = 0;
    friend bool operator==(const FontDescription &, const FontDescription &) = default;
};

// A list column: width in dialog units, alignment of the cells, indent, heading.
struct ListColumn {
    QString heading;
    int width = 50;
    Align align = Align::Left;
    int indent = 2;
    bool resizable = true;
    Align headingAlign = Align::Center;
};

struct ControlDescription {
    ControlKind kind = ControlKind::String;
    int number = 0;
    int x = 0, y = 0, w = 0, h = 0; // dialog units
    QString text;
    int parent = 0; // a sheet or a tab, 0 for the window
    Binding use;
    QString tip;
    QString status;
    FontDescription font;
    bool hidden = false;
    QStringList items; // drop list: item texts (each item's value is its text)
    std::vector<ListColumn> columns;
    int color = -1;           // border/line colour (platform colour number, red in the low byte)
    int fill = -1;            // fill colour of boxes and regions
    bool isDefault = false;   // the button pressed by Enter
    bool numeric = false;     // entry for a signed whole number
    int maxChars = 0;         // entry width in characters (0 = free)
    bool multiSelect = false; // a list whose rows Ctrl and Shift choose several of
    Align align = Align::None;

    ControlDescription &withTip(const QString &t)
    {
        tip = t;
        return *this;
    }
    ControlDescription &withStatus(const QString &s)
    {
        status = s;
        return *this;
    }
    ControlDescription &withFont(const FontDescription &f)
    {
        font = f;
        return *this;
    }
    ControlDescription &withUse(Binding b)
    {
        use = std::move(b);
        return *this;
    }
    ControlDescription &withParent(int p)
    {
        parent = p;
        return *this;
    }
    ControlDescription &hide()
    {
        hidden = true;
        return *this;
    }
};

struct WindowDescription {
    QString title;
    int width = 200, height = 100; // dialog units of the client area
    FontDescription font{QStringLiteral("Arial"), 8, -1, 400};
    bool resizable = false;
    bool statusBar = false;
    bool fillScreen = false; // a resizable window that opens as large as the screen (or the frame) allows
    std::vector<ControlDescription> controls;

    ControlDescription &add(ControlKind kind, int number, int x, int y, int w, int h,
                            const QString &text = {})
    {
        ControlDescription c;
        c.kind = kind;
        c.number = number;
        c.x = x;
        c.y = y;
        c.w = w;
        c.h = h;
        c.text = text;
        controls.push_back(std::move(c));
        return controls.back();
    }
};

} // namespace dorvel::platform::screen
