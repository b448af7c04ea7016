/*
 * Prepares the process for Qt and takes it down again. Environment variables come first, because
 * QApplication reads them while it is constructed; names, the Argentine Spanish locale and Qt's
 * own translations follow.
 */
#include "platform/application.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTemporaryDir>
#include <QTranslator>

namespace dorvel::platform {

QString programVersion()
{
    return QStringLiteral(DORVEL_VERSION);
}

struct Application::Impl {
    std::unique_ptr<QTemporaryDir> runtimeDir;
    std::unique_ptr<QApplication> app;
    QTranslator qtSpanish;
};

Application::Application(int &argc, char **argv, bool windows) : d(std::make_unique<Impl>())
{
    // A platform already chosen in the environment wins over "offscreen".
    if (!windows && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        // Made by mkdtemp: owned by this user, mode 0700, as the variable requires.
        d->runtimeDir = std::make_unique<QTemporaryDir>();
        if (d->runtimeDir->isValid())
            qputenv("XDG_RUNTIME_DIR", QFile::encodeName(d->runtimeDir->path()));
    }
    d->app = std::make_unique<QApplication>(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Dorvel"));
    QApplication::setOrganizationName(QStringLiteral("Dorvel"));
    QApplication::setApplicationVersion(programVersion());

    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Argentina));
    // If the translation does not load, the program goes on with Qt's untranslated texts.
    if (d->qtSpanish.load(QLocale(QLocale::Spanish), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&d->qtSpanish);
}

Application::~Application()
{
    // The application goes first: members are destroyed in reverse order, so otherwise the
    // translator would go before it. The runtime directory is removed later, with d.
    d->app.reset();
    if (d->runtimeDir)
        qunsetenv("XDG_RUNTIME_DIR");
}

} // namespace dorvel::platform
