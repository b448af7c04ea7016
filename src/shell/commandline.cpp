/*
 * Reads the command line and runs the command it names. parseArguments() turns the arguments into
 * an Invocation; help, version and mistakes are answered there and come back as handled, with an
 * exit code that runCommand() returns before anything else. Otherwise runCommand() picks the
 * command by its first word and hands it to its module, apart from list and clientes, which are
 * done here. These two read platform::storeLocation() and platform::dataFolder(), so the dataDir
 * and store given must be in effect before runCommand() is called. Code 2 marks a wrong command
 * line, 1 a failure in the work of list or clientes.
 */
#include "shell/commandline.h"

#include "import/iniciotxa.h"
#include "import/llevodiseno.h"
#include "platform/application.h"
#include "platform/datafolder.h"
#include "platform/errors.h"
#include "platform/files/context.h"
#include "platform/files/errors.h"
#include "platform/files/storecopy.h"
#include "platform/storelocation.h"
#include "reports/printcommand.h"
#include "shell/clientescsv.h"
#include "shell/historialcommand.h"
#include "shell/storecommand.h"
#include "store/dictionary.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QTemporaryDir>
#include <QTextStream>

namespace dorvel::shell {

// Goes to out for --help and to err after a mistake. The options below carry no descriptions of
// their own, so a new command or option has to be written in here by hand.
QString usage()
{
    return QStringLiteral(
        "Uso: dorvel [OPCIONES] [ORDEN]\n"
        "\n"
        "Sin ORDEN abre la ventana principal.\n"
        "\n"
        "Órdenes:\n"
        "  list                          lista los listados guardados\n"
        "  import [--json] ARCHIVO.TXA   lee los listados de un TXA y resume lo hecho\n"
        "                                con cada listado (--json: el resumen en JSON)\n"
        "  print NOMBRE --pdf SALIDA.pdf imprime un listado a PDF\n"
        "  print NOMBRE --png CARPETA    imprime un listado, una imagen PNG por página\n"
        "    [--datos ARCHIVO.csv]       con una fila de detalle por fila del archivo (sin él,\n"
        "                                los listados importados salen con datos de muestra)\n"
        "  clientes --from ARCHIVO.csv   crea la tabla de clientes desde un CSV\n"
        "  store create LUGAR            crea las tablas de un almacén (carpeta o servidor)\n"
        "  store copy --from LUGAR --to LUGAR [--replace]\n"
        "                                copia un almacén entero, todo o nada\n"
        "  export NOMBRE -o ARCHIVO      escribe el diseño de un listado en un archivo\n"
        "                                (JSON; con -o -, la salida estándar)\n"
        "  import-layout [--json] ARCHIVO\n"
        "                                lleva el diseño de un archivo al listado del mismo\n"
        "                                nombre y resume lo llevado (--json: en JSON)\n"
        "  history [--json] NOMBRE       lista las versiones guardadas del diseño de un\n"
        "                                listado, la más nueva primero\n"
        "  history NOMBRE --diff A B     lo que cambió de la versión A a la B, campo a campo\n"
        "  restore NOMBRE VERSION        vuelve el diseño del listado al de esa versión\n"
        "                                (también el de un listado borrado)\n"
        "\n"
        "ARCHIVO puede ser - (la entrada estándar), una tubería o un FIFO.\n"
        "\n"
        "Opciones (antes o después de la orden):\n"
        "  --data CARPETA                carpeta de los datos (por omisión, la actual)\n"
        "  --store LUGAR                 almacén de listados: una carpeta o un servidor\n"
        "                                postgresql://USUARIO@SERVIDOR/BASE (por omisión,\n"
        "                                [Almacen] Servidor= de Dorvel.INI, o la carpeta)\n"
        "  -h, --help                    muestra esta ayuda\n"
        "  --version                     muestra la versión\n"
        "\n"
        "En una terminal, import y print muestran su avance en una línea.\n");
}

namespace {

Invocation handled(int exitCode)
{
    Invocation inv;
    inv.handled = true;
    inv.exitCode = exitCode;
    return inv;
}

Invocation mistake(QTextStream &err, const QString &text)
{
    err << "dorvel: " << text << "\n\n" << usage();
    return handled(2);
}

} // namespace

Invocation parseArguments(const QStringList &args, QTextStream &out, QTextStream &err)
{
    const QCommandLineOption data(QStringLiteral("data"), QString(), QStringLiteral("CARPETA"));
    const QCommandLineOption pdf(QStringLiteral("pdf"), QString(), QStringLiteral("SALIDA.pdf"));
    const QCommandLineOption png(QStringLiteral("png"), QString(), QStringLiteral("CARPETA"));
    const QCommandLineOption store(QStringLiteral("store"), QString(), QStringLiteral("LUGAR"));
    const QCommandLineOption from(QStringLiteral("from"), QString(), QStringLiteral("ARCHIVO.csv"));
    const QCommandLineOption to(QStringLiteral("to"), QString(), QStringLiteral("LUGAR"));
    const QCommandLineOption replace(QStringLiteral("replace"));
    const QCommandLineOption datos(QStringLiteral("datos"), QString(), QStringLiteral("ARCHIVO.csv"));
    const QCommandLineOption json(QStringLiteral("json"));
    // The first name is the one that messages show, so this option appears there as -o and not as
    // --salida.
    const QCommandLineOption salida(QStringList{QStringLiteral("o"), QStringLiteral("salida")}, QString(),
                                    QStringLiteral("ARCHIVO"));
    // A switch without a value: in history NOMBRE --diff A B the two versions stay positional
    // arguments, where runCommand() counts them.
    const QCommandLineOption diff(QStringLiteral("diff"));
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption version(QStringLiteral("version"));
    QCommandLineParser parser;
    parser.addOptions({data, store, pdf, png, from, to, replace, datos, json, salida, diff, help, version});
    // parse() takes the first entry as the program's name, hence the one put in front of args.
    // Unlike process(), it does not end the program on an error, so the messages below can go to
    // err.
    if (!parser.parse(QStringList{QStringLiteral("dorvel")} + args)) {
        if (!parser.unknownOptionNames().isEmpty()) {
            const QString name = parser.unknownOptionNames().constFirst();
            return mistake(err,
                           QStringLiteral("opción desconocida %1%2")
                               .arg(name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--"), name));
        }
        // The one other failure: an option that takes a value ends the line.
        return mistake(err, QStringLiteral("falta el valor de %1").arg(args.value(args.size() - 1)));
    }
    // Answered before the checks that follow: list --pdf X --help prints the usage although --pdf
    // does not belong to list. An unknown option is still refused first.
    if (parser.isSet(help)) {
        out << usage();
        return handled(0);
    }
    if (parser.isSet(version)) {
        out << "dorvel " << platform::programVersion() << "\n";
        return handled(0);
    }

    Invocation inv;
    // An option not given leaves an empty string here, and one given twice its last value. What a
    // command requires is not checked until runCommand().
    inv.command = parser.positionalArguments();
    inv.dataDir = parser.value(data);
    inv.pdf = parser.value(pdf);
    inv.png = parser.value(png);
    inv.store = parser.value(store);
    inv.from = parser.value(from);
    inv.to = parser.value(to);
    inv.replace = parser.isSet(replace);
    inv.datos = parser.value(datos);
    inv.json = parser.isSet(json);
    inv.salida = parser.value(salida);
    inv.diff = parser.isSet(diff);
    // No command word means the main window. runCommand() does not look at gui and would take an
    // empty command for an unknown one.
    inv.gui = inv.command.isEmpty();
    // Each option that belongs to some subcommands goes with those only; store's own
    // subcommand (create, copy) counts as part of its name.
    QString cmd = inv.command.value(0);
    // Joins the two words so that the table can tell store's subcommands apart: --from goes with
    // store copy and is refused with store create. A bare store keeps its name.
    if (cmd == QLatin1String("store") && inv.command.size() > 1)
        cmd += QLatin1Char(' ') + inv.command[1];
    // Of the options that get this far, --data and --store have no row and go with any command or
    // none. A new option meant for some commands needs its row here, or it is accepted with all of
    // them.
    const struct {
        const QCommandLineOption &option;
        QStringList commands;
    } own[] = {{pdf, {QStringLiteral("print")}},
               {png, {QStringLiteral("print")}},
               {datos, {QStringLiteral("print")}},
               {from, {QStringLiteral("clientes"), QStringLiteral("store copy")}},
               {to, {QStringLiteral("store copy")}},
               {replace, {QStringLiteral("store copy")}},
               {json, {QStringLiteral("import"), QStringLiteral("import-layout"), QStringLiteral("history")}},
               {diff, {QStringLiteral("history")}},
               {salida, {QStringLiteral("export")}}};
    // isSet() also counts an option given with an empty value. list --json stops here with "--json
    // va con import o import-layout o history, no con list"; without a command the text ends in
    // "no sin orden".
    for (const auto &o : own)
        if (parser.isSet(o.option) && !o.commands.contains(cmd))
            return mistake(
                err, QStringLiteral("%1%2 va con %3, no %4")
                         .arg(o.option.names().constFirst().size() == 1 ? QStringLiteral("-")
                                                                        : QStringLiteral("--"),
                              o.option.names().constFirst(), o.commands.join(QStringLiteral(" o ")),
                              cmd.isEmpty() ? QStringLiteral("sin orden") : QStringLiteral("con ") + cmd));
    // Checked only when a folder was given. The usage text is left out, as the form of the command
    // line is right, but the code is 2 all the same.
    if (!inv.dataDir.isEmpty() && !QFileInfo(inv.dataDir).isDir()) {
        err << "dorvel: la carpeta de datos " << inv.dataDir << " no existe\n";
        return handled(2);
    }
    return inv;
}

namespace {
// The counterpart of mistake() for runCommand() and its helpers: the same text, but the bare code,
// as they return no Invocation.
int bad(QTextStream &err, const QString &text)
{
    err << "dorvel: " << text << "\n\n" << usage();
    return 2;
}

// Both counts are gathered before the first report row is printed, as each row looks its own up by
// name. A failure after the heading leaves what was printed on out, and code 1 tells that the list
// is not complete.
int listReports(QTextStream &out, QTextStream &err)
{
    platform::files::Context ctx(platform::storeLocation());
    store::Dictionary dic(ctx);
    if (dic.openLayout() != platform::files::NoError) {
        err << "dorvel: no se puede abrir el almacén de listados (" << ctx.describe()
            << "): " << dic.DVLISTNOMBRES.errorText() << "\n";
        return 1;
    }
    out << "Almacén: " << ctx.describe() << "\n";
    int n = 0;
    // A negative width aligns to the left, a positive one to the right. Widths are minimums: a
    // name of over 30 characters pushes its row out and is not cut. The row format further down
    // uses the same widths and has to change with these.
    out << QStringLiteral("%1 %2 %3 %4 %5 %6\n")
               .arg(QStringLiteral("Listado"), -30)
               .arg(QStringLiteral("Medida"), -7)
               .arg(QStringLiteral("Papel"), -16)
               .arg(QStringLiteral("Orient."), -8)
               .arg(QStringLiteral("Bandas"), 6)
               .arg(QStringLiteral("Controles"), 9);
    // The bands and controls of every report, counted in one read of each file (a
    // report's rows are found by its name without regard to case, as its keys find them).
    QHash<QString, qint64> bandsOf, controlsOf;
    const auto count = [&](auto &file, int key, QHash<QString, qint64> &by) {
        QList<QPair<platform::files::Values, qint64>> groups;
        if (file.countGroups(key, 1, groups) != platform::files::NoError)
            return false; // said through the error manager
        // Added up, not assigned, because groups whose names differ only in case share one entry:
        // Ventas with 3 rows and VENTAS with 2 give 5 under ventas.
        for (const auto &[values, rows] : groups)
            by[values.value(0).toString().toCaseFolded()] += rows;
        return true;
    };
    if (!count(dic.DVLISTSECTORES, dic.DVLISE.PORIDSECCION, bandsOf) ||
        !count(dic.DVLISTCOMPONENTES, dic.DVLICO.KEY04, controlsOf))
        return 1;
    // The page rows, only the fields shown, in the order of their key.
    const int rc = dic.DVLISTNOMBRES.readColumns(
        dic.DVLINO.KEY01,
        {QStringLiteral("NOMBRELISTADO"), QStringLiteral("MEDIDA"), QStringLiteral("PAPEL"),
         QStringLiteral("APAIZADO")},
        [&](const platform::files::Values &v) {
            // The values are read in the order of the column list above: 0 the name, 1 MEDIDA, 2
            // PAPEL, 3 APAIZADO. A change to that list means a change to these indexes.
            const QString name = v[0].toString();
            // A report without bands or controls has no entry in the map, and value() then gives
            // 0. The name is folded just as in the counting; otherwise one with capitals would
            // show 0.
            out << QStringLiteral("%1 %2 %3 %4 %5 %6\n")
                       .arg(name.isEmpty() ? QStringLiteral("(sin nombre)") : name, -30)
                       .arg(v[1].toString(), -7)
                       .arg(v[2].toString(), -16)
                       .arg(v[3].toLongLong() ? QStringLiteral("apaisado") : QStringLiteral("vertical"), -8)
                       .arg(bandsOf.value(name.toCaseFolded()), 6)
                       .arg(controlsOf.value(name.toCaseFolded()), 9);
            ++n;
            return true;
        });
    if (rc != platform::files::NoError)
        return 1; // said through the error manager
    out << n << (n == 1 ? " listado guardado\n" : " listados guardados\n");
    return 0;
}

// For a server the table is built as a local file and then copied; otherwise it is built straight
// in the data folder. A missing or extra argument gives code 2 with the usage, a failure in the
// work code 1 with its reason alone.
int clientes(const Invocation &inv, QTextStream &out, QTextStream &err)
{
    if (inv.command.size() > 1)
        return bad(err, QStringLiteral("argumento inesperado para clientes: %1").arg(inv.command[1]));
    const QString &from = inv.from;
    if (from.isEmpty())
        return bad(err, QStringLiteral("clientes necesita --from ARCHIVO.csv"));
    platform::files::Context almacen(platform::storeLocation());
    if (almacen.isServer()) {
        // Built in a folder of its own, then copied to the server in one transaction.
        QTemporaryDir work;
        // Builds in a temporary folder that is deleted on return, so an error in the CSV ends the
        // command before anything is copied to the server.
        const CsvResult r = createClientes(from, work.path());
        if (!r.ok) {
            err << "dorvel: " << r.error << "\n";
            return 1;
        }
        platform::files::Context built(work.path());
        const platform::files::CopyResult c =
            platform::files::copyStore(built, almacen, {platform::files::describe<store::CliRecord>()}, true);
        if (!c.ok) {
            err << "dorvel: " << c.error << "\n";
            return 1;
        }
        out << "Tabla CLIENTES creada con " << r.rows << " clientes en el almacén (" << almacen.describe()
            << ")\n";
        return 0;
    }
    const CsvResult r = createClientes(from, platform::dataFolder());
    if (!r.ok) {
        err << "dorvel: " << r.error << "\n";
        return 1;
    }
    out << "clientes.sqlite creado con " << r.rows << " clientes en " << platform::dataFolder() << "\n";
    return 0;
}
} // namespace

int runCommand(const Invocation &inv, QTextStream &out, QTextStream &err)
{
    if (inv.handled)
        return inv.exitCode;
    const QStringList &args = inv.command;
    // value() gives an empty string when there is no command, where args[0] would be out of range.
    const QString cmd = args.value(0);
    if (cmd == QLatin1String("list")) {
        if (args.size() > 1)
            return bad(err, QStringLiteral("list no lleva argumentos"));
        return listReports(out, err);
    }
    if (cmd == QLatin1String("clientes"))
        return clientes(inv, out, err);
    // The words are passed on whole, store included, and are not counted here.
    if (cmd == QLatin1String("store"))
        return runStoreCommand(args, inv.from, inv.to, inv.replace, out, err);
    if (cmd == QLatin1String("import")) {
        if (args.size() > 2)
            return bad(err, QStringLiteral("argumento inesperado para import: %1").arg(args[2]));
        // "-" is standard input.
        const QString archivo = args.value(1);
        if (archivo.isEmpty())
            return bad(err, QStringLiteral("import necesita un único ARCHIVO.TXA"));
        return import::runImportCommand(archivo, out, err, inv.json);
    }
    if (cmd == QLatin1String("print")) {
        if (args.size() > 2)
            return bad(err, QStringLiteral("argumento inesperado para print: %1").arg(args[2]));
        const QString name = args.value(1);
        const QString &pdf = inv.pdf, &png = inv.png;
        // The two isEmpty() are equal when both outputs are given or neither is, so exactly one of
        // --pdf and --png gets through.
        if (name.isEmpty() || (pdf.isEmpty() == png.isEmpty()))
            return bad(err, QStringLiteral("print necesita NOMBRE y --pdf SALIDA.pdf o --png CARPETA"));
        return reports::runPrintCommand(name, pdf, png, out, err, inv.datos);
    }
    if (cmd == QLatin1String("export")) {
        // args counts the command itself, so 2 is export and one name; the output file comes
        // through -o and is not among them.
        if (args.size() != 2 || inv.salida.isEmpty())
            return bad(err, QStringLiteral("export necesita NOMBRE y -o ARCHIVO"));
        return import::runExportCommand(args[1], inv.salida, out, err);
    }
    if (cmd == QLatin1String("import-layout")) {
        if (args.size() != 2)
            return bad(err, QStringLiteral("import-layout necesita un único ARCHIVO"));
        return import::runImportLayoutCommand(args[1], out, err, inv.json);
    }
    if (cmd == QLatin1String("history")) {
        if (inv.diff) {
            // The command, the name and the two versions make 4; the switch itself is not in args.
            if (args.size() != 4)
                return bad(err, QStringLiteral("history --diff necesita NOMBRE y dos versiones, A y B"));
            return runHistoryDiffCommand(args[1], args[2], args[3], out, err, inv.json);
        }
        if (args.size() != 2)
            return bad(err, QStringLiteral("history necesita un único NOMBRE (o NOMBRE --diff A B)"));
        return runHistoryCommand(args[1], out, err, inv.json);
    }
    if (cmd == QLatin1String("restore")) {
        if (args.size() != 3)
            return bad(err, QStringLiteral("restore necesita NOMBRE y VERSION"));
        return runRestoreCommand(args[1], args[2], out, err);
    }
    // Reached by a word that matches no command. If it came with an option that belongs to some
    // command, parseArguments() has already refused it with its own message.
    return bad(err, QStringLiteral("orden desconocida: %1").arg(cmd));
}

} // namespace dorvel::shell
