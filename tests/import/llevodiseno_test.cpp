// Carrying a report's layout between stores: export, the layout file, import-layout.
#include "import/archivodiseno.h"
#include "import/llevodiseno.h"
#include "platform/datafolder.h"
#include "platform/files/errors.h"
#include "store.h"
#include "store/guardia.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>
#include <functional>
#include <gtest/gtest.h>

using namespace dorvel;
using dorvel::test::Store;

namespace {

// NAME comes right after [PROCEDURE] because the scanner takes a name from that position; with
// another header between them the report would keep the name read before.
QStringList seccion(const QStringList &declaraciones, const QString &nombre)
{
    return QStringList{"[PROCEDURE]", "NAME " + nombre, "[REPORT]"} + declaraciones + QStringList{"[END]"};
}

// Two reports; the first one is carried.
QStringList exportacion(const QStringList &cambios = {})
{
    // Three bands and seven controls inside them make the ten control rows the tests count.
    // Several tests look these lines up by their whole text, leading blanks included, so a change
    // here has to be made there too.
    QStringList rep = {
        "Report REPORT,AT(1000,1500,6000,9000),PRE(RPT),PAPER(PAPER:A4),FONT('Arial',10,,),THOUS",
        "  HEADER,AT(1000,500,6000,1000),USE(?Header)",
        "    STRING('Listado'),AT(2000,100,3000,250),USE(?Titulo),CENTER",
        "    STRING(@s40),AT(100,300,3000,200),USE(CLI:RAZONSOCIAL)",
        "  END",
        "  Detalle DETAIL,AT(,,6000,300),USE(?Detalle)",
        "    STRING(@n8),AT(0,0,800,200),USE(CLI:INTERNO)",
        "    STRING(@s30),AT(900,0,3000,200),USE(CLI:DOMICILIO)",
        "    STRING('x'),AT(4000,0,100,200),USE(?Marca)",
        "    STRING('x'),AT(4200,0,100,200),USE(?Marca2)",
        "  END",
        "  FOOTER,AT(1000,10000,6000,300),USE(?Footer)",
        "    STRING('Fin'),AT(0,0,800,200),USE(?Fin)",
        "  END",
        "END",
    };
    // Each change: "old line=>new line", or "old line=>" to remove it, or "=>new line"
    // to add one after the first detail control.
    for (const QString &c : cambios) {
        // The old line is the part before the first "=>"; the new one is all that follows it, even
        // if it holds another "=>".
        const QString viejo = c.section(QStringLiteral("=>"), 0, 0),
                      nuevo = c.section(QStringLiteral("=>"), 1);
        if (viejo.isEmpty()) {
            // The place is found by the full text of the CLI:INTERNO line, so the added control
            // lands between it and CLI:DOMICILIO.
            rep.insert(rep.indexOf("    STRING(@n8),AT(0,0,800,200),USE(CLI:INTERNO)") + 1, nuevo);
            continue;
        }
        const qsizetype i = rep.indexOf(viejo);
        EXPECT_GE(i, 0) << viejo.toStdString();
        if (nuevo.isEmpty())
            rep.removeAt(i);
        else
            rep[i] = nuevo;
    }
    // "Otro" is in each export but is not carried, so a test can see that importing the layout of
    // "Rep" leaves a second report alone.
    return seccion(rep, "Rep") +
           seccion({"Report REPORT,AT(0,0,6000,9000),THOUS", "  Linea DETAIL,AT(,,6000,300),USE(?Linea)",
                    "    STRING(@s10),AT(0,0,800,200),USE(CLI:CUIT)", "  END", "END"},
                   "Otro");
}

// The store's rows of report `nombre` for one field, by use name.
store::DvlicoRecord fila(const Store &s, const QString &uso, const QString &nombre = QStringLiteral("Rep"))
{
    // Gives a copy of the first row with that use name. Changing the copy does nothing to the
    // store until it is passed to rewrite.
    for (const store::DvlicoRecord &r : s.controls(nombre))
        if (r.USE.clip() == uso)
            return r;
    // ADD_FAILURE marks the test as failed without ending it, so the caller goes on with a blank
    // record.
    ADD_FAILURE() << "no row " << uso.toStdString();
    return {};
}

// Work done in the designer on report "Rep": controls moved, restyled, retyped and
// hidden; the page turned and resized; a band made taller.
void disenoEn(Store &s)
{
    // Five control rows change here: ?Titulo, CLI:INTERNO, CLI:DOMICILIO, ?Marca and ?Detalle.
    // That is the "5 cambiados" expected when the file goes into an undesigned store.
    store::DvlicoRecord r = fila(s, "?Titulo");
    r.X = 2500;
    r.Y = 150;
    r.LETRA = "Courier New";
    r.CUERPO = 14;
    r.ESTILO = "FONT:bold";
    r.COLOR = "COLOR:Red";
    r.ALINEADO = "LEFT";
    s.rewrite(r);
    r = fila(s, "CLI:INTERNO");
    r.LARGO = 1200;
    r.ALTO = 250;
    r.PICTURE = "@n10";
    r.ALINEADO = "RIGHT";
    r.OFFSET = 3;
    s.rewrite(r);
    r = fila(s, "CLI:DOMICILIO");
    r.OCULTA = 1;
    // The use name changes in the row but not in its declaration text. The row can still be
    // matched by that text, while reports of unmatched rows call it "Domicilio".
    r.USE = "Domicilio";
    s.rewrite(r);
    r = fila(s, "?Marca");
    r.IMAGEN = "logo.wmf";
    s.rewrite(r);
    // The height of a band is held twice, in its control row and in DVLISTSECTORES, so 450 is
    // written here and again below.
    r = fila(s, "?Detalle");
    r.ALTO = 450;
    s.rewrite(r);

    platform::files::Context ctx(s.folder());
    store::Dictionary d(ctx);
    d.DVLISTNOMBRES.clear();
    d.DVLINO.NOMBRELISTADO = "Rep";
    // The fetch loads the record that update writes back, so the fields not set below keep their
    // values. A failed ASSERT leaves this helper only, and it needs a function that returns void.
    ASSERT_EQ(d.DVLISTNOMBRES.fetch(d.DVLINO.KEY01), platform::files::NoError);
    d.DVLINO.APAIZADO = 1;
    d.DVLINO.PAPEL = "PAPER:LETTER";
    d.DVLINO.ALTO = 8500;
    d.DVLINO.LARGO = 11000;
    d.DVLINO.LETRA = "Times New Roman";
    ASSERT_EQ(d.DVLISTNOMBRES.update(), platform::files::NoError);
    d.DVLISTSECTORES.clear();
    d.DVLISE.NOMBRELISTADO = "Rep";
    // A section is looked up by report and section name together, so both are set before the
    // fetch.
    d.DVLISE.NOMBRESECCION = "Detalle";
    ASSERT_EQ(d.DVLISTSECTORES.fetch(d.DVLISE.KEY01), platform::files::NoError);
    d.DVLISE.ALTO = 450;
    ASSERT_EQ(d.DVLISTSECTORES.update(), platform::files::NoError);
}

// The two outputs are kept apart so that a failing command can be checked for silence on the
// normal one.
struct Salida {
    int rc = 0;
    QString out, err;
};

// The commands as `dorvel --data FOLDER ...` runs them.
Salida exporto(const Store &s, const QString &nombre, const QString &archivo)
{
    Salida r;
    QTextStream out(&r.out), err(&r.err);
    // The command is not told which store to use; it finds it through this setting. It is cleared
    // after the run so that it does not outlast the call and point a later step at this store.
    platform::setDataFolder(s.folder());
    r.rc = import::runExportCommand(nombre, archivo, out, err);
    platform::setDataFolder(QString());
    // QTextStream buffers what it writes. The streams are destroyed after the return value is
    // made, so without the flush the strings could come back short.
    out.flush();
    err.flush();
    return r;
}

// With json set the summary is a JSON object, whose counts and lists can be checked one by one;
// otherwise it is the text a person reads.
Salida importo(const Store &s, const QString &archivo, bool json = false)
{
    Salida r;
    QTextStream out(&r.out), err(&r.err);
    platform::setDataFolder(s.folder());
    r.rc = import::runImportLayoutCommand(archivo, out, err, json);
    platform::setDataFolder(QString());
    out.flush();
    err.flush();
    return r;
}

QStringList nombres(const QList<import::CONTROLRESUMEN> &l)
{
    QStringList n;
    for (const auto &c : l)
        n << c.seccion + QLatin1Char(' ') + c.control;
    return n;
}

// Each test starts with origen imported, designed and exported to archivo. destino is left empty,
// because the tests differ in which version of the export they import into it.
class LlevoDiseno : public ::testing::Test {
  protected:
    Store origen, destino;
    QString archivo;

    void SetUp() override
    {
        // The order matters: the design is made on rows that the import creates, and the export
        // must come after it to hold the design.
        ASSERT_TRUE(origen.importTxa(origen.txa(exportacion())).exito());
        disenoEn(origen);
        archivo = origen.dir.filePath("Rep.json");
        const Salida e = exporto(origen, "rep", archivo); // the name in any case
        ASSERT_EQ(e.rc, 0) << e.err.toStdString();
    }
};

} // namespace

TEST_F(LlevoDiseno, IntoTheSameExportReproducesEveryRow)
{
    ASSERT_TRUE(destino.importTxa(destino.txa(exportacion())).exito());
    // The two stores must differ at first, or the comparison after the import would prove nothing.
    ASSERT_NE(destino.dump(), origen.dump());
    const Salida r = importo(destino, archivo);
    ASSERT_EQ(r.rc, 0) << r.err.toStdString();
    EXPECT_EQ(Store::changed(origen.dump(), destino.dump()), QStringList());
    // Ten is three bands and seven controls, all matched; five of them differ from the file. Of
    // the four sections only Detalle changes, its height going from 300 to 450.
    EXPECT_EQ(r.out.trimmed().toStdString(),
              "Rep: 10 controles con el diseño del archivo, 5 cambiados; página "
              "cambiada; secciones: 1 cambiada, 3 iguales");

    // The same file again finds everything in place and writes nothing, not even the
    // report's version (a designer open on it may still save).
    const QStringList antes = destino.dump();
    // Opens a new Context at each call, so the second reading comes from the store and not from
    // the first one's records.
    const auto version = [&] {
        platform::files::Context ctx(destino.folder());
        store::Dictionary d(ctx);
        int rc = 0;
        return store::leoVersion(d.DVLISTVERSIONES, "Rep", &rc).numero;
    };
    const int32_t versionAntes = version();
    const Salida otra = importo(destino, archivo, true);
    ASSERT_EQ(otra.rc, 0);
    const QJsonObject o = QJsonDocument::fromJson(otra.out.toUtf8()).object();
    EXPECT_EQ(o.value("escrito"), false);
    // Matched and changed are counted apart: ten rows are found by text again, yet none differs
    // and nothing is written.
    EXPECT_EQ(o.value("porTexto"), 10);
    EXPECT_EQ(o.value("cambiados"), 0);
    EXPECT_EQ(destino.dump(), antes);
    EXPECT_EQ(version(), versionAntes);
}

TEST_F(LlevoDiseno, TheFileHoldsEveryFieldOfEveryRowOfTheReport)
{
    QFile f(archivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray texto = f.readAll();
    const QJsonObject o = QJsonDocument::fromJson(texto).object();
    EXPECT_EQ(o.value("formato"), "dorvel-diseno");
    EXPECT_EQ(o.value("version"), 1);
    EXPECT_EQ(o.value("listado"), "Rep");
    // 14 here and 25 below are the numbers of fields in a page and in a control row of the file. A
    // field added to either has to be counted here.
    EXPECT_EQ(o.value("pagina").toObject().size(), 14);
    EXPECT_EQ(o.value("secciones").toArray().size(), origen.bands("Rep").size());
    ASSERT_EQ(o.value("controles").toArray().size(), origen.controls("Rep").size());
    for (const QJsonValue &c : o.value("controles").toArray())
        EXPECT_EQ(c.toObject().size(), 25);
    // Fields in the record's order, as people read the store.
    EXPECT_LT(texto.indexOf("\"IDLISTADOFINAL\""),
              texto.indexOf("\"NOMBRELISTADO\": \"Rep\",\n      \"TIPOSECCION\""));

    import::ArchivoDiseno leido;
    QString motivo;
    ASSERT_TRUE(import::leoDiseno(texto, leido, motivo)) << motivo.toStdString();
    // Writing what was read gives the same bytes, so the reader drops nothing the writer puts in
    // the file.
    EXPECT_EQ(import::escriboDiseno(leido), texto);
    const QList<store::DvlicoRecord> filas = origen.controls("Rep");
    // The loop uses one index for both lists, so their sizes must be equal before it starts. It
    // also checks that the file keeps the rows in the store's order.
    ASSERT_EQ(leido.controles.size(), filas.size());
    for (qsizetype i = 0; i < filas.size(); ++i) {
        EXPECT_EQ(leido.controles[i].IDLISTADOFINAL, filas[i].IDLISTADOFINAL);
        EXPECT_EQ(leido.controles[i].LINE, filas[i].LINE);
        EXPECT_EQ(leido.controles[i].X, filas[i].X);
        EXPECT_EQ(leido.controles[i].IMAGEN, filas[i].IMAGEN);
    }
}

TEST_F(LlevoDiseno, IntoAChangedExportCarriesWhatMatchesAndNamesTheRest)
{
    // One entry of each kind: replace, remove and add. The first is two literals with no comma
    // between them, which the compiler joins into a single "old=>new" string.
    const QStringList cambios = {
        // The application's new title text: found by its use name.
        "    STRING('Listado'),AT(2000,100,3000,250),USE(?Titulo),CENTER=>"
        "    STRING('Clientes'),AT(2000,100,3000,250),USE(?Titulo),CENTER",
        // Gone from the application.
        "    STRING(@s30),AT(900,0,3000,200),USE(CLI:DOMICILIO)=>",
        // New in the application.
        "=>    STRING(@s20),AT(900,0,2000,200),USE(CLI:LOCALIDAD)",
    };
    ASSERT_TRUE(destino.importTxa(destino.txa(exportacion(cambios))).exito());
    // Copies taken before the import, to compare with the rows that should stay as they are.
    const store::DvlicoRecord nuevoAntes = fila(destino, "CLI:LOCALIDAD");
    const store::DvlicoRecord otroAntes = fila(destino, "CLI:CUIT", "Otro");

    const Salida r = importo(destino, archivo, true);
    ASSERT_EQ(r.rc, 0) << r.err.toStdString();
    const QJsonObject o = QJsonDocument::fromJson(r.out.toUtf8()).object();
    // The file's ten rows split into eight by text, one by use name and one without a partner. The
    // store also has ten, of which CLI:LOCALIDAD is left without a layout.
    EXPECT_EQ(o.value("porTexto"), 8);
    EXPECT_EQ(o.value("porUso"), 1);
    EXPECT_EQ(o.value("listaPorUso"),
              QJsonArray({QJsonObject{{"seccion", "HEADER"}, {"control", "?Titulo"}}}));
    // The row is named by the use name the designer gave it, not by the CLI:DOMICILIO of its
    // declaration.
    EXPECT_EQ(o.value("sinControl"),
              QJsonArray({QJsonObject{{"seccion", "Detalle"}, {"control", "Domicilio"}}}));
    EXPECT_EQ(o.value("sinDiseno"),
              QJsonArray({QJsonObject{{"seccion", "Detalle"}, {"control", "CLI:LOCALIDAD"}}}));

    // Found by its use name: what the designer changed comes along, the text the
    // application now declares stays.
    const store::DvlicoRecord titulo = fila(destino, "?Titulo");
    EXPECT_EQ(titulo.X, 2500);
    EXPECT_EQ(titulo.Y, 150);
    EXPECT_EQ(titulo.LETRA, "Courier New");
    EXPECT_EQ(titulo.CUERPO, 14);
    EXPECT_EQ(titulo.ALINEADO, "LEFT");
    // PICTURE holds the text of this control. Found by use name, it keeps what the store's export
    // declares; CLI:INTERNO below, found by text, takes PICTURE from the file.
    EXPECT_EQ(titulo.PICTURE, "Clientes");
    EXPECT_EQ(titulo.LARGO, 3000);
    EXPECT_TRUE(titulo.LINE.clip().contains("'Clientes'"));
    // Found by text: every layout field.
    const store::DvlicoRecord interno = fila(destino, "CLI:INTERNO"), suyo = fila(origen, "CLI:INTERNO");
    EXPECT_EQ(interno.LARGO, 1200);
    EXPECT_EQ(interno.PICTURE, "@n10");
    EXPECT_EQ(interno.OFFSET, 3);
    EXPECT_EQ(interno.IDLISTADOFINAL, suyo.IDLISTADOFINAL);
    EXPECT_EQ(fila(destino, "?Marca").IMAGEN, "logo.wmf");
    // Left as they were: the control the file has no row for, and the other report.
    EXPECT_EQ(fila(destino, "CLI:LOCALIDAD").LINE, nuevoAntes.LINE);
    EXPECT_EQ(fila(destino, "CLI:LOCALIDAD").X, nuevoAntes.X);
    EXPECT_EQ(fila(destino, "CLI:CUIT", "Otro").X, otroAntes.X);
    // The page is carried even though some controls found no partner.
    EXPECT_EQ(destino.page("Rep")->APAIZADO, 1);

    // The text summary names them too.
    const Salida t = importo(destino, archivo);
    // The lists tell how rows pair up, not what was written, so a second run over the same store
    // still prints them.
    EXPECT_TRUE(t.out.contains("  sin control en el almacén: Detalle Domicilio\n")) << t.out.toStdString();
    EXPECT_TRUE(t.out.contains("  sin diseño en el archivo: Detalle CLI:LOCALIDAD\n")) << t.out.toStdString();
    EXPECT_TRUE(t.out.contains("  por su nombre: HEADER ?Titulo\n")) << t.out.toStdString();
}

// For each row of the file, the result gives the index of its partner in the store, or -1, and how
// it was found. In "text first, then the use name" file row 1 takes store row 0 by equal text; row
// 0 has no equal text and then finds ?A in store row 1, which gives {1, 0}. A use name found twice
// in a band, on either side, is not used, as there is no telling which control is meant.
TEST(EmparejoControles, AsAReimportMatches)
{
    // Only the band and the declaration are set. USE stays blank, so the use name that pairs two
    // rows has to come from the declaration text.
    const auto c = [](const char *banda, const char *linea) {
        store::DvlicoRecord r;
        r.NOMBRESECCION = banda;
        r.LINE = linea;
        return r;
    };
    using P = import::PAREJAS;
    const struct {
        const char *que;
        QList<store::DvlicoRecord> archivo, almacen;
        QList<qsizetype> esperado;
        QList<P::COMO> como;
    } casos[] = {
        {"equal lines take the store's rows in order",
         {c("D", "STRING('x'),USE(?A)"), c("D", "STRING('x'),USE(?A)")},
         {c("D", "STRING('y'),USE(?B)"), c("D", "STRING('x'),USE(?A)"), c("D", "STRING('x'),USE(?A)")},
         {1, 2},
         {P::PORTEXTO, P::PORTEXTO}},
        {"text first, then the use name",
         {c("D", "STRING('z'),USE(?A)"), c("D", "STRING('y'),USE(?B)")},
         {c("D", "STRING('y'),USE(?B)"), c("D", "STRING('x'),USE(?A)")},
         {1, 0},
         {P::PORUSO, P::PORTEXTO}},
        {"a use name in another band is another control",
         {c("H", "STRING('z'),USE(?A)")},
         {c("D", "STRING('x'),USE(?A)")},
         {-1},
         {P::NINGUNO}},
        {"a use name twice in the store's band matches neither",
         {c("D", "STRING('z'),USE(?A)")},
         {c("D", "STRING('x'),USE(?A)"), c("D", "STRING('y'),USE(?A)")},
         {-1},
         {P::NINGUNO}},
        {"a use name twice in the file's band matches neither",
         {c("D", "STRING('z'),USE(?A)"), c("D", "STRING('w'),USE(?A)")},
         {c("D", "STRING('x'),USE(?A)")},
         {-1, -1},
         {P::NINGUNO, P::NINGUNO}},
        {"the use name's case and the band's do not count",
         {c("detalle", "STRING('z'),USE(?a)")},
         {c("DETALLE", "STRING('x'),USE(?A)")},
         {0},
         {P::PORUSO}},
        {"a row taken by text is not taken by name",
         {c("D", "STRING('x'),USE(?A)"), c("D", "STRING('q'),USE(?A)")},
         {c("D", "STRING('x'),USE(?A)")},
         {0, -1},
         {P::PORTEXTO, P::NINGUNO}},
        {"no use name, no second chance",
         {c("D", "BOX,AT(0,0,10,10)")},
         {c("D", "BOX,AT(0,0,20,10)")},
         {-1},
         {P::NINGUNO}},
    };
    for (const auto &k : casos) {
        const P p = import::emparejoControles(k.archivo, k.almacen);
        EXPECT_EQ(p.almacen, k.esperado) << k.que;
        EXPECT_EQ(p.como, k.como) << k.que;
    }
}

// Every bad input: a clear message, exit code 1, and the store as it was.
TEST_F(LlevoDiseno, BadInputSaysWhyAndWritesNothing)
{
    // This store has the export but not the design, so the good file would change it. A bad file
    // that got through would therefore show in the dump.
    ASSERT_TRUE(destino.importTxa(destino.txa(exportacion())).exito());
    QFile f(archivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bueno = f.readAll();
    f.close();
    const QJsonObject doc = QJsonDocument::fromJson(bueno).object();

    using Cambio = std::function<void(QJsonObject &)>;
    // Builds a change to one field of control row i. An undefined value stands for taking the
    // field out, which is how the missing field case is made.
    const auto enControl = [](int i, const char *campo, const QJsonValue &v) -> Cambio {
        // Captures by copy, because the returned function runs long after the parameters of this
        // call are gone.
        return [=](QJsonObject &o) {
            QJsonArray a = o.value("controles").toArray();
            QJsonObject c = a[i].toObject();
            if (v.isUndefined())
                c.remove(campo);
            else
                c.insert(campo, v);
            // toArray and toObject give copies, so the row goes back into the list and the list
            // into the document; otherwise the change would be lost.
            a[i] = c;
            o.insert("controles", a);
        };
    };
    // A case either alters a copy of the good document, leaving one thing wrong in it, or gives
    // raw bytes for input that is no such document. mensaje is a fragment that the error must
    // contain.
    const struct {
        const char *que;
        std::optional<Cambio> cambio; // on the good document, or
        QByteArray bytes;             // these bytes instead
        const char *mensaje;
    } casos[] = {
        {"a newer version", [](QJsonObject &o) { o.insert("version", 2); }, {}, "versión 2 del formato"},
        {"a version that is no number", [](QJsonObject &o) { o.insert("version", "1"); }, {}, "\"version\""},
        {"another format",
         [](QJsonObject &o) { o.insert("formato", "otro"); },
         {},
         "no es un archivo de diseño"},
        {"not JSON", std::nullopt, bueno.left(bueno.size() / 2), "no es JSON válido"},
        {"empty", std::nullopt, "\n", "vacío"},
        {"a list, not an object", std::nullopt, "[1, 2]", "no es un archivo de diseño"},
        {"a field missing", enControl(2, "ALTO", QJsonValue::Undefined), {}, "falta controles[2].ALTO"},
        {"a number as text", enControl(0, "X", "100"), {}, "controles[0].X debe ser un número entero"},
        {"a fraction", enControl(0, "X", 1.5), {}, "controles[0].X debe ser un número entero"},
        {"out of a SHORT",
         enControl(1, "Y", 40000),
         {},
         "controles[1].Y vale 40000, fuera de -32768 … 32767"},
        {"out of a BYTE", enControl(1, "OCULTA", -1), {}, "controles[1].OCULTA vale -1, fuera de 0 … 255"},
        {"text as a number", enControl(3, "LETRA", 7), {}, "controles[3].LETRA debe ser un texto"},
        {"text longer than its field",
         enControl(3, "USE", QString(501, 'u')),
         {},
         "USE tiene 501 caracteres"},
        {"a row of another report", enControl(3, "NOMBRELISTADO", "Otro"), {}, "controles[3].NOMBRELISTADO"},
        {"no rows", [](QJsonObject &o) { o.remove("controles"); }, {}, "falta controles"},
        {"rows not a list",
         [](QJsonObject &o) { o.insert("secciones", QJsonObject{}); },
         {},
         "secciones debe ser una lista"},
        {"a row not an object",
         [](QJsonObject &o) { o.insert("secciones", QJsonArray{3}); },
         {},
         "secciones[0] debe ser un objeto"},
        {"a band twice",
         [](QJsonObject &o) {
             // Entry 1 is the HEADER section, so adding it again gives the name that the message
             // quotes.
             QJsonArray a = o.value("secciones").toArray();
             a.append(a[1]);
             o.insert("secciones", a);
         },
         {},
         "repite la sección «HEADER»"},
        {"a report the store lacks",
         [](QJsonObject &o) {
             // The name is changed in the page and in every row as well. With the heading alone
             // changed, the rows would belong to another report, which is an error of its own, and
             // the lookup in the store would not be what is tested.
             o.insert("listado", "Ninguno");
             for (const char *m : {"pagina"}) {
                 QJsonObject p = o.value(m).toObject();
                 p.insert("NOMBRELISTADO", "Ninguno");
                 o.insert(m, p);
             }
             for (const char *m : {"secciones", "controles"}) {
                 QJsonArray a = o.value(m).toArray();
                 // Iterating gives reference objects into the array, so assigning to v changes the
                 // array itself; a plain QJsonValue copy would not.
                 for (auto &&v : a) {
                     QJsonObject r = v.toObject();
                     r.insert("NOMBRELISTADO", "Ninguno");
                     v = r;
                 }
                 o.insert(m, a);
             }
         },
         {},
         "no tiene el listado Ninguno"},
        {"another measure",
         [](QJsonObject &o) {
             // Measures are not converted: a page in MM is refused by a report kept in THOUS, and
             // the message names both.
             QJsonObject p = o.value("pagina").toObject();
             p.insert("MEDIDA", "MM");
             o.insert("pagina", p);
         },
         {},
         "está en la medida MM y el listado del almacén en THOUS"},
    };
    const QStringList antes = destino.dump();
    for (const auto &c : casos) {
        QByteArray bytes = c.bytes;
        if (c.cambio) {
            // Each case starts again from the good document, so one change does not carry over
            // into the next.
            QJsonObject o = doc;
            (*c.cambio)(o);
            bytes = QJsonDocument(o).toJson();
        }
        const QString malo = destino.file("malo.json", bytes);
        const Salida r = importo(destino, malo);
        EXPECT_EQ(r.rc, 1) << c.que;
        // The expected fragments are UTF-8 bytes with accents and quotation marks, so they are
        // decoded before the search.
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.mensaje))) << c.que << ": " << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty()) << c.que;
        // Compared after each case, so a write shows up under the case that caused it.
        EXPECT_EQ(destino.dump(), antes) << c.que;
    }

    // Files that cannot be read at all.
    const struct {
        // One path with nothing there and one that is a folder; each has its own message.
        QString archivo;
        const char *mensaje;
    } ilegibles[] = {
        {destino.dir.filePath("no-esta.json"), "no existe"},
        {destino.folder(), "es una carpeta"},
    };
    for (const auto &c : ilegibles) {
        const Salida r = importo(destino, c.archivo);
        EXPECT_EQ(r.rc, 1);
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.mensaje))) << r.err.toStdString();
        EXPECT_EQ(destino.dump(), antes);
    }
}

// The file written by SetUp is the target of the first failed export, so there is something to
// lose. The second fails later, on a folder that does not exist.
TEST_F(LlevoDiseno, AnExportThatCannotBeDoneLeavesTheFileAsItWas)
{
    const Salida sinListado = exporto(origen, "Ninguno", archivo);
    EXPECT_EQ(sinListado.rc, 1);
    EXPECT_TRUE(sinListado.err.contains("no tiene el listado Ninguno")) << sinListado.err.toStdString();
    const Salida sinCarpeta = exporto(origen, "Rep", origen.dir.filePath("no/hay/carpeta.json"));
    EXPECT_EQ(sinCarpeta.rc, 1);
    EXPECT_TRUE(sinCarpeta.err.contains("No se puede escribir")) << sinCarpeta.err.toStdString();
    // An emptied or half-written file would be refused by leoDiseno, so a successful read shows
    // that the earlier layout is still there.
    QFile f(archivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    import::ArchivoDiseno d;
    QString motivo;
    EXPECT_TRUE(import::leoDiseno(f.readAll(), d, motivo)) << motivo.toStdString();
    // No temporary file is left beside it.
    EXPECT_EQ(QDir(origen.folder()).entryList({"*.json*"}, QDir::Files), QStringList{"Rep.json"});
}

// An orphan is a row that stays in the store with IDSECCION -1 after an import no longer declares
// its control. Each side gets one here: CLI:DOMICILIO in destino and ?Marca in origen.
TEST_F(LlevoDiseno, OrphansOnEitherSideTakeNoPart)
{
    const QString domicilio = "    STRING(@s30),AT(900,0,3000,200),USE(CLI:DOMICILIO)=>";
    const QString marca = "    STRING('x'),AT(4000,0,100,200),USE(?Marca)=>";
    // The store's orphan: its declaration went with its export's last import.
    ASSERT_TRUE(destino.importTxa(destino.txa(exportacion())).exito());
    ASSERT_TRUE(destino.importTxa(destino.txa(exportacion({domicilio}), "segunda.txa")).exito());
    const store::DvlicoRecord huerfana = fila(destino, "CLI:DOMICILIO");
    // Makes sure that the second import left an orphan; without one the checks below would be
    // about an ordinary row.
    ASSERT_EQ(huerfana.IDSECCION, -1);
    // The file's orphan: ?Marca, with an image set before its declaration went.
    ASSERT_TRUE(origen.importTxa(origen.txa(exportacion({marca}), "sin-marca.txa")).exito());
    ASSERT_EQ(fila(origen, "?Marca").IDSECCION, -1);
    // Exports again over the file from SetUp, which was written while ?Marca still had its
    // declaration.
    ASSERT_EQ(exporto(origen, "Rep", archivo).rc, 0);

    const Salida r = importo(destino, archivo, true);
    ASSERT_EQ(r.rc, 0) << r.err.toStdString();
    const QJsonObject o = QJsonDocument::fromJson(r.out.toUtf8()).object();
    // destino still holds a row with this declaration, but as an orphan it is not offered as a
    // partner, so the file's row counts as unmatched.
    EXPECT_EQ(o.value("sinControl"),
              QJsonArray({QJsonObject{{"seccion", "Detalle"}, {"control", "Domicilio"}}}));
    // The other way round: destino declares ?Marca, yet the orphan in origen gives it no layout.
    EXPECT_EQ(o.value("sinDiseno"), QJsonArray({QJsonObject{{"seccion", "Detalle"}, {"control", "?Marca"}}}));
    const store::DvlicoRecord despues = fila(destino, "CLI:DOMICILIO");
    // The file has this control hidden, so an unchanged OCULTA shows that the orphan was not
    // written.
    EXPECT_EQ(despues.OCULTA, huerfana.OCULTA);
    EXPECT_EQ(despues.IDSECCION, -1);
    // "logo.wmf" was set on the row in origen before it became an orphan, and it must not arrive
    // here.
    EXPECT_EQ(fila(destino, "?Marca").IMAGEN, "");
    // Orphans do not hold up the rest: CLI:INTERNO still gets its designed width.
    EXPECT_EQ(fila(destino, "CLI:INTERNO").LARGO, 1200);
}
