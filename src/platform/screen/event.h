#pragma once
// Events that a window hands to its procedure, and the key codes they carry.
#include <cstdint>

namespace dorvel::platform::screen {

enum class EventType : int {
    None = 0,
    Accepted = 1,     // a button, check box, drop list, entry or list was accepted; a left press on a region
    NewSelection = 2, // the user chose another tab of a sheet, or another row of a list
    AlertKey = 3,     // an alerted key or mouse button (window or control)
    MouseDown = 9,    // any button pressed on a control with immediate events (before Accepted)
    MouseUp = 10,     // button released on a control with immediate events
    MouseIn = 11,     // the mouse entered a control with immediate events
    MouseOut = 12,    // the mouse left a control with immediate events
    MouseMove = 13,   // the mouse moved over (or captured by) a control with immediate events
    OpenWindow = 20,  // the window has been opened and shown
    Resized = 21,     // the resize manager has repositioned the controls
    CloseWindow = 22, // the user asked to close the window (close box, Esc)
};

// Key codes: mouse buttons and keys, plus modifier bits.
namespace keys {
constexpr int MouseLeft = 1;
constexpr int MouseRight = 2;
constexpr int MouseCenter = 3;
constexpr int MouseLeft2 = 5; // double click of the left button
constexpr int MouseRight2 = 6;
constexpr int Tab = 9;
constexpr int Enter = 13;
constexpr int Esc = 27;
// Keys beyond the printable ones (below the modifier bits).
constexpr int Left = 0xA0;
constexpr int Up = 0xA1;
constexpr int Right = 0xA2;
constexpr int Down = 0xA3;
constexpr int Delete = 0xA4;
constexpr int WheelUp = 0xA8;   // the mouse wheel turned away from the user
constexpr int WheelDown = 0xA9; // and toward the user
constexpr int Shift = 0x100;
constexpr int Ctrl = 0x200;
constexpr int Alt = 0x400;
constexpr int CtrlMouseLeft = Ctrl | MouseLeft; // 513
} // namespace keys

// One event.  Mouse positions are in dialog units of the window's client area,
// the same space as every control position.
struct Event {
    EventType type = EventType::None;
    int control = 0; // the control that raised it; 0 for the window itself
    int keyCode = 0; // key or button code of the action (with modifier bits)
    int mouseX = 0;
    int mouseY = 0;
    int modifiers = 0; // Shift, Ctrl and Alt bits held at the time of the event
};

} // namespace dorvel::platform::screen
