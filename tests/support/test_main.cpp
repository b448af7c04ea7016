#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
// The server variant of a test binary (DORVEL_TEST_STORE=servidor) needs the test
// server: without one its tests are skipped, or fail where the test command asked
// for a server (DORVEL_TEST_PG_REQUIRED).
class ServidorDePrueba : public ::testing::Environment {
  public:
    void SetUp() override
    {
        if (qEnvironmentVariable("DORVEL_TEST_STORE") != QLatin1String("servidor") ||
            !qEnvironmentVariableIsEmpty("DORVEL_TEST_PGURL"))
            return;
        if (qEnvironmentVariableIsSet("DORVEL_TEST_PG_REQUIRED"))
            FAIL() << "DORVEL_TEST_PGURL no está definido y la prueba pide un servidor";
        GTEST_SKIP() << "sin servidor de prueba (DORVEL_TEST_PGURL)";
    }
};
} // namespace

// Every test binary gets a QApplication so widget tests can run offscreen.
int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // A working folder of its own: the program's default data folder, and with it
    // Dorvel.INI, is the working folder, which test binaries run side by side would
    // otherwise share (one test's zoom or grid setting opening another's designer).
    QTemporaryDir trabajo;
    if (trabajo.isValid())
        QDir::setCurrent(trabajo.path());
    ::testing::InitGoogleTest(&argc, argv);
    // --servidor: this run's stores are on the test server (the binary's server variant).
    for (int i = 1; i < argc; ++i)
        if (qstrcmp(argv[i], "--servidor") == 0)
            qputenv("DORVEL_TEST_STORE", "servidor");
    ::testing::AddGlobalTestEnvironment(new ServidorDePrueba);
    return RUN_ALL_TESTS();
}
