#pragma once
// The program's application object and what it needs before it exists.
//
// A run without a window (a subcommand) draws its pages offscreen, so it needs no
// display.  When the session gives no XDG_RUNTIME_DIR (a plain terminal, a cron job)
// the run gets a private one of its own for its lifetime, so Qt neither warns about
// it nor falls back to a shared folder under /tmp.  The program speaks Spanish, and
// so do Qt's own dialogs (file, font, printer).
#include <QString>
#include <memory>

namespace dorvel::platform {

// The program's version ("0.1"), from the build.
QString programVersion();

class Application {
  public:
    // `windows`: false for a run without a display (offscreen).  argc and argv must
    // outlive the object, as for QApplication.
    Application(int &argc, char **argv, bool windows);
    ~Application();
    Application(const Application &) = delete;
    Application &operator=(const Application &) = delete;

  private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace dorvel::platform
