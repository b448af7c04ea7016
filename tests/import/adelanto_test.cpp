#include "import/adelanto.h"

#include "import/lectortxa.h"
#include "platform/files/errors.h"
#include "store/dictionary.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace dorvel;
using import::LECTORTXA;

namespace {

// The lines come as the line file gives them and LIMPIOLINEA() leaves them, whether
// they were read ahead or not, and the end comes after the last one.  The names ahead
// are those of the sections that start in lines not given yet, as the import's
// scanner will name them, as many as asked and no further ahead than allowed.
TEST(Adelanto, GivesTheLinesInOrderAndNamesTheSectionsAhead)
{
    const QByteArray bytes = QByteArray("[PROCEDURE]\nNAME Uno\n[REPORT]\n  BOX,USE(?A)") + '\0' +
                             "x\n[END]\n[PROCEDURE]\n  END\nNAME Dos\n[REPORT]\n[WINDOW]\n[REPORT]\n"
                             "  STRING(@s1), |\n[PROCEDURE]\nNAME Tres\n[REPORT]\nEND\n";
    const QStringList esperadas = QString::fromLatin1(bytes).replace(QChar(0), QLatin1Char(' ')).split(u'\n');
    QTemporaryDir dir;
    QFile f(dir.filePath("adelanto.txa"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    for (const qsizetype lineas : {qsizetype(1000), qsizetype(3)}) {
        SCOPED_TRACE(lineas);
        store::LineFileManager archivo;
        ASSERT_EQ(archivo.open(f.fileName()), platform::files::NoError);
        import::Adelanto adelanto(archivo);
        adelanto.empiezo();
        LECTORTXA lector;
        QStringList dadas, nombres;
        QString linea;
        while (adelanto.leo(linea) == platform::files::NoError) {
            dadas << linea;
            const LECTORTXA::PASO paso = lector.TOMOLINEA(linea);
            if (paso == LECTORTXA::DECLARACION)
                lector.TERMINODECLARACION();
            else if (paso == LECTORTXA::INICIO)
                nombres << lector.NOMBRELISTADO.clip() + u':' +
                               adelanto.proximos(lector, 2, lineas).join(u',');
        }
        EXPECT_EQ(adelanto.leo(linea), platform::files::RecordNotAvailable);
        EXPECT_EQ(dadas, esperadas.mid(0, esperadas.size() - 1));
        if (lineas > 100)
            EXPECT_EQ(nombres, QStringList({"Uno:Dos,Dos", "Dos:Dos,Tres", "Dos:Tres", "Tres:"}));
        else // three lines past the one given
            EXPECT_EQ(nombres, QStringList({"Uno:", "Dos:Dos", "Dos:", "Tres:"}));
    }
}

} // namespace
