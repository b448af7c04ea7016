// Generated exports imported in turn, with user edits stored between them: after
// every run the rows that print are numbered once each and are what a fresh import of
// the same export stores, but for the fields the user changed; the user's values stay
// on their rows, and the run's summary says what became of every row.
#include "store.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>
#include <random>

using namespace dorvel;

namespace {

struct Control {
    QString use;
    int tipo = 0; // 0 text, 1 variable, 2 box
    QString texto;
    int x = 0, y = 0, w = 0, h = 0;
    QString linea() const
    {
        const QString at = QStringLiteral("AT(%1,%2,%3,%4)").arg(x).arg(y).arg(w).arg(h);
        if (tipo == 0)
            return QStringLiteral("STRING('%1'),%2,USE(%3)").arg(texto, at, use);
        if (tipo == 1)
            return QStringLiteral("STRING(@s%1),%2,USE(%3)").arg(texto.size() + 5).arg(at, use);
        return QStringLiteral("BOX,%1,USE(%2)").arg(at, use);
    }
};

struct Listado {
    QString nombre;
    QList<Control> bandas[2]; // HEADER, Detail
};

class Generador {
  public:
    explicit Generador(unsigned semilla) : m_azar(semilla) {}

    int entre(int a, int b) { return std::uniform_int_distribution<int>(a, b)(m_azar); }

    QString usoNuevo() { return QStringLiteral("?C%1").arg(++m_usos); }

    Control nuevo()
    {
        Control c;
        // Now and then a use name taken already, so that names are not always unique.
        c.use = entre(0, 9) == 0 && m_usos > 0 ? QStringLiteral("?C%1").arg(entre(1, m_usos)) : usoNuevo();
        c.tipo = entre(0, 2);
        c.texto = QStringLiteral("T%1").arg(entre(0, 99));
        // Declared positions are multiples of 10; the user's are odd (see the test).
        c.x = entre(0, 50) * 10;
        c.y = entre(0, 20) * 10;
        c.w = entre(1, 30) * 10;
        c.h = entre(0, 3) * 50;
        return c;
    }

    Listado listado(const QString &nombre)
    {
        Listado l{nombre, {}};
        for (auto &b : l.bandas)
            for (int i = entre(1, 5); i > 0; --i)
                b.append(nuevo());
        return l;
    }

    // One change of the application: drop, insert, change the text, change the AT,
    // rename, or move a control to the other band.
    void cambio(Listado &l)
    {
        const int b = entre(0, 1);
        QList<Control> &banda = l.bandas[b];
        const int que = entre(0, 5);
        if (que == 1 || banda.isEmpty()) {
            banda.insert(entre(0, int(banda.size())), nuevo());
            return;
        }
        const int i = entre(0, int(banda.size()) - 1);
        switch (que) {
        case 0:
            banda.removeAt(i);
            break;
        case 2:
            banda[i].texto = QStringLiteral("T%1").arg(entre(0, 99));
            break;
        case 3:
            banda[i].x = entre(0, 50) * 10;
            banda[i].w = entre(1, 30) * 10;
            break;
        case 4:
            banda[i].use = usoNuevo();
            break;
        default:
            l.bandas[1 - b].insert(entre(0, int(l.bandas[1 - b].size())), banda.takeAt(i));
            break;
        }
    }

    // The export; `sufijo` follows every report name.
    static QString exporto(const QList<Listado> &listados, const QString &sufijo = QString())
    {
        QStringList l;
        for (const Listado &r : listados) {
            l << "[PROCEDURE]"
              << "NAME " + r.nombre + sufijo << "[REPORT]"
              << "Report REPORT,AT(1000,1500,6000,9000),PRE(RPT),FONT('Arial',10,,),THOUS"
              << "  HEADER,AT(0,0,6000,1000),USE(?HEADER)";
            for (const Control &c : r.bandas[0])
                l << "    " + c.linea();
            l << "  END"
              << "Detail DETAIL,AT(,,6000,250),USE(?DETAIL)";
            for (const Control &c : r.bandas[1])
                l << "    " + c.linea();
            l << "  END"
              << "END"
              << "[END]";
        }
        return l.join(QLatin1Char('\n')) + QLatin1Char('\n');
    }

  private:
    std::mt19937 m_azar;
    int m_usos = 0;
};

// The fields a row shows, by name, as text.
QHash<QString, QString> campos(store::DvlicoRecord r)
{
    QHash<QString, QString> c;
    r.visit([&](const char *n, auto &v) {
        if constexpr (std::is_integral_v<std::decay_t<decltype(v)>>)
            c.insert(QString::fromLatin1(n), QString::number(v));
        else
            c.insert(QString::fromLatin1(n), v.clip());
    });
    return c;
}

const QStringList COMPARADOS = {"TIPOSECCION", "NOMBRESECCION", "TIPODATO", "LINE",   "X",        "Y",
                                "ALTO",        "LARGO",         "CUERPO",   "COLOR",  "ESTILO",   "LETRA",
                                "USE",         "PICTURE",       "IMAGEN",   "OCULTA", "ALINEADO", "OFFSET"};

// The X a line declares.
QString xDeclarada(const QString &linea)
{
    static const QRegularExpression at(QStringLiteral("AT\\((\\d+),"));
    return at.match(linea).captured(1);
}

QHash<int32_t, store::DvlicoRecord> porId(const QList<store::DvlicoRecord> &filas)
{
    QHash<int32_t, store::DvlicoRecord> h;
    for (const auto &f : filas)
        h.insert(f.IDLISTADOFINAL, f);
    return h;
}

const QStringList LISTADOS = {QStringLiteral("RA"), QStringLiteral("RB")};
constexpr int versiones = 10;

class Propiedad : public ::testing::TestWithParam<unsigned> {};

TEST_P(Propiedad, EveryRunNumbersOnceStoresAFreshImportButForTheUsersChangesAndSaysSo)
{
    Generador g(GetParam());
    QList<Listado> listados;
    for (const QString &nombre : LISTADOS)
        listados << g.listado(nombre);
    test::Store s;
    // What a first import of each export stores, under report names of their own
    // ("RA1", "RB1", "RA2", ...) in one store: no name has rows from before, so each
    // is imported as into an empty store.
    test::Store fresco;
    QHash<int32_t, QHash<QString, QString>> delUsuario; // row → field → the user's value
    for (int version = 1; version <= versiones; ++version) {
        SCOPED_TRACE(QStringLiteral("versión %1").arg(version).toStdString());
        const QString txa = Generador::exporto(listados);
        const auto antes = porId(s.controls());
        const import::RESUMEN res = s.importTxa(s.file(QStringLiteral("v%1.txa").arg(version), txa.toUtf8()));
        ASSERT_TRUE(res.exito());
        EXPECT_EQ(res.rechazados, 0);
        const QString sufijo = QString::number(version);
        ASSERT_TRUE(
            fresco.importTxa(fresco.file("f.txa", Generador::exporto(listados, sufijo).toUtf8())).exito());

        for (const QString &nombre : LISTADOS) {
            SCOPED_TRACE(nombre.toStdString());
            const auto detalle = std::find_if(res.detalle.begin(), res.detalle.end(),
                                              [&](const auto &d) { return d.nombre == nombre; });
            ASSERT_NE(detalle, res.detalle.end());
            QHash<int, store::DvlicoRecord> esperadas;
            for (const auto &f : fresco.controls(nombre + sufijo))
                esperadas.insert(f.IDSECCION, f);

            QSet<int> vistos;
            int nuevas = 0, huerfanas = 0, recuperadas = 0;
            QStringList conflictos;
            for (const auto &f : s.controls(nombre)) {
                const auto previa = antes.constFind(f.IDLISTADOFINAL);
                const bool eraHuerfana = previa != antes.constEnd() && previa->IDSECCION < 0;
                nuevas += previa == antes.constEnd();
                huerfanas += !eraHuerfana && previa != antes.constEnd() && f.IDSECCION < 0;
                recuperadas += eraHuerfana && f.IDSECCION >= 0;
                // The user's values stay on their row, whether it prints or not.
                const auto mio = campos(f);
                const auto usuario = delUsuario.value(f.IDLISTADOFINAL);
                for (auto it = usuario.begin(); it != usuario.end(); ++it)
                    EXPECT_EQ(mio.value(it.key()).toStdString(), it.value().toStdString())
                        << it.key().toStdString() << " of " << f.USE.clip().toStdString();
                if (f.IDSECCION < 0)
                    continue;

                // No two rows print on one control, and each prints what a fresh import
                // stores for that control but where the user changed it.
                ASSERT_FALSE(vistos.contains(f.IDSECCION)) << f.IDSECCION;
                vistos.insert(f.IDSECCION);
                ASSERT_TRUE(esperadas.contains(f.IDSECCION)) << f.LINE.clip().toStdString();
                const auto suyo = campos(esperadas.value(f.IDSECCION));
                for (const QString &c : COMPARADOS) {
                    if (usuario.contains(c))
                        continue;
                    EXPECT_EQ(mio.value(c).toStdString(), suyo.value(c).toStdString())
                        << c.toStdString() << " of " << f.USE.clip().toStdString();
                }
                // A user's X on a declaration whose X the application changed is a conflict.
                if (usuario.contains("X") && previa != antes.constEnd() && previa->LINE != f.LINE &&
                    xDeclarada(previa->LINE.clip()) != suyo.value("X"))
                    conflictos << f.USE.clip() + " X " + usuario.value("X") + " " + suyo.value("X");
            }
            EXPECT_EQ(vistos.size(), esperadas.size());

            EXPECT_EQ(detalle->nuevos, nuevas);
            EXPECT_EQ(detalle->huerfanos, huerfanas);
            EXPECT_EQ(detalle->recuperados, recuperadas);
            EXPECT_EQ(detalle->nuevos + detalle->sinCambios + detalle->cambiados + detalle->conservados +
                          detalle->recuperados,
                      esperadas.size());
            QStringList dichos;
            for (const auto &c : detalle->conflictos)
                dichos << c.control + " " + c.campo + " " + c.usuario + " " + c.aplicacion;
            conflictos.sort();
            dichos.sort();
            EXPECT_EQ(dichos, conflictos);
        }
        if (HasFailure())
            return;

        // The user moves or re-fonts a few controls that print, to values no
        // declaration gives.
        auto filas = s.controls();
        for (int i = g.entre(0, 3); i > 0 && !filas.isEmpty(); --i) {
            auto &f = filas[g.entre(0, int(filas.size()) - 1)];
            if (f.IDSECCION < 0)
                continue;
            if (g.entre(0, 1)) {
                f.X = int16_t(g.entre(0, 300) * 2 + 1);
                delUsuario[f.IDLISTADOFINAL].insert("X", QString::number(f.X));
            } else {
                f.LETRA = QStringLiteral("Letra%1").arg(g.entre(0, 9));
                delUsuario[f.IDLISTADOFINAL].insert("LETRA", f.LETRA.clip());
            }
            s.rewrite(f);
        }
        // The application changes a few declarations.
        for (Listado &l : listados)
            for (int i = g.entre(0, 3); i > 0; --i)
                g.cambio(l);
    }
}

// Each seed a test of its own, so that they run side by side.
INSTANTIATE_TEST_SUITE_P(Semillas, Propiedad, ::testing::Range(1u, 31u),
                         [](const auto &i) { return "semilla" + std::to_string(i.param); });

} // namespace
