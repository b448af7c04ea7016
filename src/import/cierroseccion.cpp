// Matching the controls of a report section with the earlier rows of their report.
//
// Design.  The declarations of a section wait in LOC.PENDIENTES until the section
// ends ("[END]", the next section, the end of the file); then, for each report the
// section read:
//   1. By text.  A declaration whose report name and line an earlier row holds is that
//      row; equal declarations take their rows in primary key order.  The row keeps
//      everything, only its number follows the declaration (and its band, when the
//      application moved the declaration to another band).
//   2. By use name.  A declaration left over whose use name is not blank and occurs
//      once among the section's declarations of its band takes the earlier row of the
//      same report and band whose line declares that use name, when exactly one such
//      row exists and no declaration took it by text.  That is the same control,
//      changed by the application: its layout is merged three ways (fusion.h) and it
//      takes the new line, kind and number.
//   3. The rest are new rows.
//   4. Every earlier row of the report that no declaration took is an orphan: it keeps
//      its row, with the user's work, but takes IDSECCION -1, a number no control has,
//      so no reader of the store applies it.  A later run that finds its declaration
//      again gives it its number back.
// The earlier rows are read from the store when the report's section ends, under the
// batch's write lock, a few fields of them (LEOPREVIAS; whole with the history on,
// for the report's version): the run holds one report's rows at a time, and what
// another writer stored before the batch took the store is among them.  The rows the
// run stored itself are known by their numbers (INSERTOCOMPONENTE keeps their
// ranges); what it did to earlier rows (taken, made orphans) is kept by number for
// the report's later sections in the run.
// Invariants.  An earlier row is taken by at most one declaration of a run.  After a
// section is stored, every row of its report has either the number of a declaration
// of this run or -1.  Rows made by the run are never matched again within it.
// Rows of reports the run does not read are not touched.
#include "import/datos_p.h"
#include "import/declaracion.h"
#include "import/fusion.h"
#include "import/procesotxa.h"
#include "platform/files/errors.h"
#include "store/dictionary.h"

#include <algorithm>
#include <utility>

namespace dorvel::import {

namespace files = platform::files;

namespace {

enum Resultado { SINCAMBIOS, CAMBIADO, CONSERVADO };

QString claveUso(const QString &seccion, const QString &uso)
{
    return seccion + QChar(0x1F) + uso;
}

// A report name as the store's keys compare it: ASCII letters without regard to case.
QString comoClave(const QString &nombre)
{
    QString r = nombre;
    for (QChar &c : r)
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() + ('a' - 'A'));
    return r;
}

} // namespace

RESUMENLISTADO &PROCESOTXA::RESUMENDE(const QString &nombre)
{
    const QString clave = nombre.toCaseFolded();
    auto it = LOC.RESUMENES.constFind(clave);
    if (it != LOC.RESUMENES.constEnd())
        return m_resumen.detalle[*it];
    LOC.RESUMENES.insert(clave, m_resumen.detalle.size());
    m_resumen.detalle.append(RESUMENLISTADO{});
    m_resumen.detalle.last().nombre = nombre;
    return m_resumen.detalle.last();
}

const QString &PROCESOTXA::USODE(QDVLO &anterior)
{
    if (!anterior.USOLEIDO) {
        // Merged earlier in this run: the name its new declaration gave it.
        const auto fusionado = LOC.USOSFUSIONADOS.constFind(anterior.IDLISTADOFINAL);
        anterior.USO = fusionado != LOC.USOSFUSIONADOS.constEnd()
                           ? *fusionado
                           : DATO(anterior.LINE, u"USE").clip().toCaseFolded();
        anterior.USOLEIDO = true;
    }
    return anterior.USO;
}

bool PROCESOTXA::ESPROPIA(int32_t id) const
{
    const auto &p = LOC.PROPIAS;
    auto it = std::upper_bound(p.cbegin(), p.cend(), id,
                               [](int32_t v, const std::pair<int32_t, int32_t> &r) { return v < r.first; });
    return it != p.cbegin() && id <= std::prev(it)->second;
}

bool PROCESOTXA::LEOPREVIAS(const QString &nombre)
{
    LOC.PREVIAS.clear();
    const std::vector<MARCA> *marcas = nullptr;
    if (const auto m = LOC.MARCAS.constFind(comoClave(nombre)); m != LOC.MARCAS.constEnd())
        marcas = &*m;
    auto agrego = [&](int32_t id, const QString &nombreFila, int16_t idseccion, const QString &seccion,
                      const QString &line) -> QDVLO & {
        QDVLO &anterior = LOC.PREVIAS.emplace_back();
        anterior.IDLISTADOFINAL = id;
        anterior.NOMBRE = nombreFila;
        anterior.IDSECCION = idseccion;
        anterior.SECCION = m_seccionPlegada.de(seccion);
        anterior.LINE = line;
        if (marcas) {
            const auto m = std::lower_bound(marcas->cbegin(), marcas->cend(), id,
                                            [](const MARCA &a, int32_t b) { return a.IDLISTADOFINAL < b; });
            if (m != marcas->cend() && m->IDLISTADOFINAL == id) {
                anterior.TOMADO = m->ESTADO & MARCA::TOMADO;
                anterior.HUERFANOAHORA = m->ESTADO & MARCA::HUERFANOAHORA;
            }
        }
        anterior.HUERFANO = anterior.IDSECCION < 0 && !anterior.HUERFANOAHORA;
        return anterior;
    };
    auto &archivo = m_dic.DVLISTCOMPONENTES;
    auto &DVLICO = m_dic.DVLICO;
    archivo.clear();
    DVLICO.NOMBRELISTADO = nombre;
    if (m_guardoFilas) {
        // Whole rows, the run's own too: they become the report's rows for its version.
        std::vector<store::DvlicoRecord> &filas = m_leidas.filas;
        int rc = archivo.fetchGroup(DVLICO.KEY03, 1, [&] {
            filas.push_back(DVLICO);
            if (ESPROPIA(DVLICO.IDLISTADOFINAL))
                return;
            agrego(DVLICO.IDLISTADOFINAL, DVLICO.NOMBRELISTADO.clip(), DVLICO.IDSECCION,
                   DVLICO.NOMBRESECCION.clip(), DVLICO.LINE.clip())
                .FILA = qsizetype(filas.size()) - 1;
        });
        if (rc == files::RecordNotFound || rc == files::RecordNotAvailable)
            rc = files::NoError;
        if (rc != files::NoError) {
            LOC.PREVIAS.clear();
            sueltoLeidas();
            RECHAZADO(rc, archivo.errorText());
            return false;
        }
        // The version reads the group of the trimmed name.
        m_leidas.valen = nombre == nombre.trimmed();
        return true;
    }
    static const QStringList campos{QStringLiteral("IDLISTADOFINAL"), QStringLiteral("NOMBRELISTADO"),
                                    QStringLiteral("IDSECCION"), QStringLiteral("NOMBRESECCION"),
                                    QStringLiteral("LINE")};
    const int rc = archivo.readColumns(m_dic.DVLICO.KEY03, 1, campos, [&](const files::Values &v) {
        const auto id = int32_t(v[0].toLongLong());
        if (ESPROPIA(id))
            return true;
        // As the record's fields hold them: cut to their width, without trailing blanks.
        agrego(id, decltype(store::DvlicoRecord::NOMBRELISTADO)(v[1].toString()).clip(),
               toShort(v[2].toLongLong()),
               decltype(store::DvlicoRecord::NOMBRESECCION)(v[3].toString()).clip(),
               decltype(store::DvlicoRecord::LINE)(v[4].toString()).clip());
        return true;
    });
    if (rc != files::NoError) {
        LOC.PREVIAS.clear();
        RECHAZADO(rc, archivo.errorText());
        return false;
    }
    // The key orders rows equal on the name by number (so equal lines are taken in that order).
    return true;
}

void PROCESOTXA::MARCOPREVIAS(const QString &nombre)
{
    qsizetype n = 0;
    for (const QDVLO &a : std::as_const(LOC.PREVIAS))
        n += a.TOMADO || a.HUERFANOAHORA;
    const QString clave = comoClave(nombre);
    if (n == 0) {
        LOC.MARCAS.remove(clave);
        return;
    }
    std::vector<MARCA> marcas;
    marcas.reserve(size_t(n));
    for (const QDVLO &a : std::as_const(LOC.PREVIAS)) {
        const uint8_t e = (a.TOMADO ? MARCA::TOMADO : 0) | (a.HUERFANOAHORA ? MARCA::HUERFANOAHORA : 0);
        if (e)
            marcas.push_back(MARCA{a.IDLISTADOFINAL, e});
    }
    LOC.MARCAS.insert(clave, std::move(marcas));
}

void PROCESOTXA::CIERROSECCION()
{
    // The band rows held back (AGREGOSECCION()) go to the store with the batch, or
    // before anything reads or writes their table.
    m_dic.DVLISTSECTORES.core().deferInserts(false);
    m_dic.DVLISTNOMBRES.core().deferInserts(false);
    // The list goes back emptied at the end: its room, touched already, takes the next
    // section's declarations.
    QList<PENDIENTE> pendientes;
    pendientes.swap(LOC.PENDIENTES);
    QStringList nombres = std::move(LOC.LISTADOSSECCION);
    LOC.LISTADOSSECCION.clear();
    // The section's own report has no earlier rows when VEOPREVIO found none (in this
    // batch, which holds the store since): they are not looked for.
    const QString sinPrevias = nombres.isEmpty() || LOC.PREVIO ? QString() : nombres.constFirst();
    // A "NAME" line inside a section changes the report of the declarations after it.
    for (const PENDIENTE &p : pendientes)
        if (!nombres.contains(p.FILA.NOMBRELISTADO.clip()))
            nombres.append(p.FILA.NOMBRELISTADO.clip());
    QStringList hechos;
    for (const QString &nombre : nombres) {
        const QString clave = nombre.toCaseFolded();
        if (hechos.contains(clave) || m_almacenRoto)
            continue;
        hechos.append(clave);
        const bool sinPreviasAqui = !sinPrevias.isEmpty() && nombre == sinPrevias;
        if (nombres.size() == 1) { // every declaration read is of this report
            EMPAREJOLISTADO(nombre, pendientes, sinPreviasAqui);
        } else {
            QList<PENDIENTE> estos;
            estos.reserve(pendientes.size());
            for (PENDIENTE &p : pendientes)
                if (p.LISTADO == clave)
                    estos.append(std::move(p));
            EMPAREJOLISTADO(nombre, estos, sinPreviasAqui);
        }
        ANOTOVERSION(nombre);
    }
    pendientes.clear(); // keeps its room
    LOC.PENDIENTES.swap(pendientes);
}

void PROCESOTXA::EMPAREJOLISTADO(const QString &nombre, QList<PENDIENTE> &pendientes, bool sinPrevias)
{
    RESUMENLISTADO &res = RESUMENDE(nombre);
    // A designer that loaded the report before this write will not save over it.
    if (const int rc = store::marcoVersion(m_dic.DVLISTVERSIONES, nombre); rc != files::NoError) {
        RECHAZADO(rc, m_dic.DVLISTVERSIONES.errorText());
        return;
    }
    m_leidas.nombre = nombre;
    sueltoLeidas();
    if (sinPrevias) {
        LOC.PREVIAS.clear();
    } else {
        if (m_guardoFilas) // about as many rows as the section declares
            m_leidas.filas.reserve(size_t(pendientes.size()));
        if (!LEOPREVIAS(nombre))
            return;
    }
    auto &previas = LOC.PREVIAS;
    const bool hayPrevias = !previas.isEmpty();
    if (hayPrevias) // the rows this run wrote are not the report's only ones
        m_filasNuevas.remove(claveListado(nombre));

    // 1. By text.  A report without earlier rows has nothing to match.
    bool quedan = false;
    if (hayPrevias) {
        // The earlier rows by their line, each line's in number order.
        QHash<QString, QList<qsizetype>> porLinea;
        porLinea.reserve(previas.size());
        for (qsizetype i = 0; i < previas.size(); ++i)
            if (!previas[i].TOMADO)
                porLinea[previas[i].LINE].append(i);
        for (PENDIENTE &p : pendientes) {
            p.USO = p.FILA.USE.clip().toCaseFolded();
            const auto cadena = porLinea.find(p.FILA.LINE.clip());
            bool tomada = false;
            if (cadena != porLinea.end()) {
                const QString &nombreFila = p.FILA.NOMBRELISTADO.clip();
                for (qsizetype i : std::as_const(*cadena)) {
                    QDVLO &anterior = previas[i];
                    if (anterior.TOMADO || anterior.NOMBRE != nombreFila)
                        continue;
                    p.COMO = PENDIENTE::PORTEXTO;
                    p.ANTERIOR = i;
                    anterior.TOMADO = true;
                    tomada = true;
                    break;
                }
            }
            if (!tomada && !p.USO.isEmpty())
                quedan = true;
        }
    }

    // 2. By use name, unique on both sides.
    if (quedan) {
        QHash<QString, int> declaradas;
        for (const PENDIENTE &p : pendientes)
            if (!p.USO.isEmpty())
                ++declaradas[claveUso(p.SECCION, p.USO)];
        QHash<QString, qsizetype> anteriores; // -1 when the band holds the name twice
        for (qsizetype i = 0; i < previas.size(); ++i) {
            QDVLO &anterior = previas[i];
            const QString &uso = USODE(anterior);
            if (uso.isEmpty())
                continue;
            const QString k = claveUso(anterior.SECCION, uso);
            if (declaradas.value(k) != 1)
                continue;
            auto it = anteriores.find(k);
            if (it == anteriores.end())
                anteriores.insert(k, i);
            else
                *it = -1;
        }
        for (PENDIENTE &p : pendientes) {
            if (p.COMO != PENDIENTE::NUEVO || p.USO.isEmpty())
                continue;
            const qsizetype i = anteriores.value(claveUso(p.SECCION, p.USO), -1);
            if (i < 0 || previas[i].TOMADO)
                continue;
            p.COMO = PENDIENTE::PORUSO;
            p.ANTERIOR = i;
            previas[i].TOMADO = true;
        }
    }

    // 3. Rows in declaration order, so that a first import numbers its rows as it reads them.
    // A report the store has no row of can meet none: its rows may go to the store
    // together (the file checks them against one another), where that is faster.
    const bool juntas = !LOC.PREVIO && !hayPrevias;
    if (juntas) // rows held back are checked only when they go
        sueltoLeidas();
    auto &archivo = m_dic.DVLISTCOMPONENTES.core();
    archivo.deferInserts(juntas);
    for (PENDIENTE &p : pendientes) {
        if (m_almacenRoto)
            break;
        GUARDOPENDIENTE(p, res);
    }
    // Rows held back go to the store with the batch, or before anything reads or
    // writes their table (a failure there fails the batch).
    archivo.deferInserts(false);
    if (m_almacenRoto)
        return;

    // 4. Orphans.
    if (hayPrevias) {
        HUERFANOS(res);
        MARCOPREVIAS(nombre);
    }
    previas.clear();
}

void PROCESOTXA::anotoEnLeidas(qsizetype fila)
{
    if (!m_leidas.valen)
        return;
    const store::DvlicoRecord &DVLICO = m_dic.DVLICO;
    // A row of another spelling of the name may be in another group than the one read.
    if (DVLICO.NOMBRELISTADO.clip() != m_leidas.nombre) {
        sueltoLeidas();
        return;
    }
    std::vector<store::DvlicoRecord> &filas = m_leidas.filas;
    if (fila < 0) {
        // A new row is numbered above every stored one; the order is the key's still.
        if (!filas.empty() && filas.back().IDLISTADOFINAL >= DVLICO.IDLISTADOFINAL)
            sueltoLeidas();
        else
            filas.push_back(DVLICO);
    } else if (fila < qsizetype(filas.size()) &&
               filas[size_t(fila)].IDLISTADOFINAL == DVLICO.IDLISTADOFINAL) {
        filas[size_t(fila)] = DVLICO;
    } else {
        sueltoLeidas();
    }
}

bool PROCESOTXA::LEOANTERIOR(const QDVLO &anterior)
{
    // The row is read afresh rather than copied from the list, so a designer save made
    // while the import runs is not undone.
    auto &archivo = m_dic.DVLISTCOMPONENTES;
    archivo.clear();
    m_dic.DVLICO.IDLISTADOFINAL = anterior.IDLISTADOFINAL;
    const int rc = archivo.fetch(m_dic.DVLICO.KEY01);
    if (rc == files::NoError)
        return true;
    sueltoLeidas();
    if (rc == files::RecordNotFound || rc == files::RecordNotAvailable)
        m_observador.AVISO(archivo.errorText());
    else
        RECHAZADO(rc, archivo.errorText());
    return false;
}

void PROCESOTXA::GUARDOPENDIENTE(PENDIENTE &p, RESUMENLISTADO &res)
{
    auto &DVLICO = m_dic.DVLICO;
    if (p.COMO == PENDIENTE::NUEVO) {
        DVLICO = std::move(p.FILA); // every field; the declaration is not read again
        if (AGREGOCOMPONENTE()) {
            ++res.nuevos;
            anotoEnLeidas(-1);
            marcoCambio(DVLICO.NOMBRELISTADO.clip());
            if (store::FilasEmpacadas *f = filasParaVersion(DVLICO.NOMBRELISTADO.clip()))
                f->agregoControl(DVLICO);
        }
        return;
    }
    QDVLO &anterior = LOC.PREVIAS[p.ANTERIOR];
    if (p.COMO == PENDIENTE::PORUSO) {
        FUSIONOCOMPONENTE(p, anterior, res);
        return;
    }

    // Found by its text: the declaration is as it was.  When the application moved it
    // to another band, the row moves with it, keeping its layout.
    const int16_t idseccion = p.FILA.IDSECCION;
    const bool otraBanda = anterior.SECCION != p.SECCION;
    Resultado resultado = SINCAMBIOS;
    if (otraBanda || anterior.IDSECCION != idseccion) {
        if (!LEOANTERIOR(anterior))
            return;
        DVLICO.IDSECCION = idseccion;
        if (otraBanda) {
            DVLICO.NOMBRESECCION = p.FILA.NOMBRESECCION;
            DVLICO.TIPOSECCION = p.FILA.TIPOSECCION;
            DVLICO.SECTOR = p.FILA.SECTOR;
            resultado = CAMBIOUSUARIO(p.FILA, DVLICO) ? CONSERVADO : CAMBIADO;
        }
        const int rc = m_dic.DVLISTCOMPONENTES.tryUpdate();
        if (rc != files::NoError) {
            sueltoLeidas();
            if (rc == files::RecordNotFound || rc == files::RecordNotAvailable || rc == files::DuplicateKey)
                m_observador.AVISO(m_dic.DVLISTCOMPONENTES.errorText());
            else
                RECHAZADO(rc, m_dic.DVLISTCOMPONENTES.errorText());
            return;
        }
        anotoEnLeidas(anterior.FILA);
        marcoCambio(DVLICO.NOMBRELISTADO.clip());
        anterior.IDSECCION = idseccion;
        anterior.SECCION = p.SECCION;
    }
    ++m_resumen.coincidentes;
    CUENTO(anterior, p, resultado == SINCAMBIOS ? 0 : resultado == CAMBIADO ? 1 : 2, res);
}

void PROCESOTXA::FUSIONOCOMPONENTE(PENDIENTE &p, QDVLO &anterior, RESUMENLISTADO &res)
{
    if (!LEOANTERIOR(anterior))
        return;
    auto &DVLICO = m_dic.DVLICO;
    store::DvlicoRecord base;
    LEODECLARACION(DVLICO.LINE.clip(), base);
    const FUSION f = FUSIONO(base, DVLICO, p.FILA);
    // The use name is the designer's too ("Nombre:"); a renamed one stays.
    if (DVLICO.USE == base.USE)
        DVLICO.USE = p.FILA.USE;
    DVLICO.LINE = p.FILA.LINE;
    DVLICO.TIPODATO = p.FILA.TIPODATO;
    DVLICO.IDSECCION = p.FILA.IDSECCION;
    const int rc = m_dic.DVLISTCOMPONENTES.tryUpdate();
    if (rc != files::NoError) {
        sueltoLeidas();
        if (rc == files::RecordNotFound || rc == files::RecordNotAvailable || rc == files::DuplicateKey)
            m_observador.AVISO(m_dic.DVLISTCOMPONENTES.errorText());
        else
            RECHAZADO(rc, m_dic.DVLISTCOMPONENTES.errorText());
        return;
    }
    anotoEnLeidas(anterior.FILA);
    marcoCambio(DVLICO.NOMBRELISTADO.clip());
    anterior.IDSECCION = p.FILA.IDSECCION;
    anterior.LINE = p.FILA.LINE.clip();
    anterior.USO = p.USO;
    anterior.USOLEIDO = true;
    LOC.USOSFUSIONADOS.insert(anterior.IDLISTADOFINAL, p.USO);
    ++m_resumen.coincidentes;
    res.conflictos += f.conflictos;
    CUENTO(anterior, p, f.usuario ? 2 : 1, res);
}

void PROCESOTXA::CUENTO(QDVLO &anterior, const PENDIENTE &p, int resultado, RESUMENLISTADO &res)
{
    const CONTROLRESUMEN control{p.FILA.NOMBRESECCION.clip(), p.FILA.USE.clip()};
    if (anterior.HUERFANOAHORA) {
        // Made an orphan by an earlier section of the same report in this run: it was
        // never one for the user.
        anterior.HUERFANOAHORA = false;
        --res.huerfanos;
        for (qsizetype i = 0; i < res.listaHuerfanos.size(); ++i)
            if (res.listaHuerfanos[i].control == p.FILA.USE.clip()) {
                res.listaHuerfanos.removeAt(i);
                break;
            }
    } else if (anterior.HUERFANO) {
        anterior.HUERFANO = false;
        ++res.recuperados;
        res.listaRecuperados.append(control);
        return;
    }
    if (resultado == 0) {
        ++res.sinCambios;
    } else if (resultado == 1) {
        ++res.cambiados;
        res.listaCambiados.append(control);
    } else {
        ++res.conservados;
        res.listaConservados.append(control);
    }
}

void PROCESOTXA::HUERFANOS(RESUMENLISTADO &res)
{
    auto &DVLICO = m_dic.DVLICO;
    for (QDVLO &anterior : LOC.PREVIAS) {
        if (anterior.TOMADO || anterior.IDSECCION < 0)
            continue;
        if (m_almacenRoto || !LEOANTERIOR(anterior))
            return;
        DVLICO.IDSECCION = -1;
        const int rc = m_dic.DVLISTCOMPONENTES.tryUpdate();
        if (rc != files::NoError) {
            sueltoLeidas();
            if (!RECHAZADO(rc, m_dic.DVLISTCOMPONENTES.errorText()))
                return;
            m_observador.AVISO(m_dic.DVLISTCOMPONENTES.errorText());
            continue;
        }
        anotoEnLeidas(anterior.FILA);
        marcoCambio(DVLICO.NOMBRELISTADO.clip());
        anterior.IDSECCION = -1;
        anterior.HUERFANOAHORA = true;
        ++res.huerfanos;
        res.listaHuerfanos.append(CONTROLRESUMEN{DVLICO.NOMBRESECCION.clip(), DVLICO.USE.clip()});
    }
}

} // namespace dorvel::import
