#pragma once
// Stores for tests that run on both kinds: a folder of SQLite files, and a schema of
// its own on the test server whose URL DORVEL_TEST_PGURL gives (scripts/test.sh
// starts a private server and sets it).  Without that variable the server half of a
// test is skipped, unless DORVEL_TEST_PG_REQUIRED is set (the test command sets it),
// when it fails.
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <ostream>

namespace dorvel::test {

enum class Tienda { Carpeta, Servidor };

inline std::ostream &operator<<(std::ostream &os, Tienda t)
{
    return os << (t == Tienda::Carpeta ? "Carpeta" : "Servidor");
}

// For INSTANTIATE_TEST_SUITE_P(..., ::testing::Values(Tienda::Carpeta, Tienda::Servidor), nombreTienda).
std::string nombreTienda(const ::testing::TestParamInfo<Tienda> &info);

// The test server's URL, or empty.
QString servidorDePrueba();
// Skips (or fails, see above) the current test when a server store is asked for and
// there is none.  Returns true when the test can go on.
bool hayServidor(Tienda t);

// An empty store of one kind with its tables made, removed at the end.  The folder
// exists for both kinds (TXA files and the like go there).
class TiendaDePrueba {
  public:
    // folder: where files go (and the store, for a folder store); empty for a folder of its own.
    explicit TiendaDePrueba(Tienda t, const QString &folder = QString());
    ~TiendaDePrueba();
    TiendaDePrueba(const TiendaDePrueba &) = delete;
    TiendaDePrueba &operator=(const TiendaDePrueba &) = delete;

    Tienda tipo() const { return m_tipo; }
    bool esServidor() const { return m_tipo == Tienda::Servidor; }
    // What a Context takes: the folder, or the URL of this store's schema.
    QString ubicacion() const;
    QString carpeta() const { return m_carpeta.isEmpty() ? m_dir.path() : m_carpeta; }
    // The schema on the server (empty for a folder).
    QString esquema() const { return m_esquema; }
    // Runs SQL straight on the store's server schema (test set-up only); false on error.
    bool sql(const QString &statement) const;

  private:
    Tienda m_tipo;
    QTemporaryDir m_dir;
    QString m_carpeta;
    QString m_esquema;
};

} // namespace dorvel::test

// In SetUp or a test body: skips the server half when there is no test server
// (fails instead where the test command asked for one).
#define DORVEL_NECESITO_TIENDA(t)                                                                            \
    do {                                                                                                     \
        if (!::dorvel::test::hayServidor(t)) {                                                               \
            if (qEnvironmentVariableIsSet("DORVEL_TEST_PG_REQUIRED"))                                        \
                FAIL() << "DORVEL_TEST_PGURL no está definido y la prueba pide un servidor";                 \
            GTEST_SKIP() << "sin servidor de prueba (DORVEL_TEST_PGURL)";                                    \
        }                                                                                                    \
    } while (0)
