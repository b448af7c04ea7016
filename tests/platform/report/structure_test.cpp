/*
 * Turns report declarations into a Structure, a flat list of items numbered from 0 in declaration
 * order, and compares numbers, kinds and attributes with expected values. The text is either one
 * procedure's section of a sample file, cut out by reportSection, or lines joined by
 * joinDeclarations; both then go through buildStructure. A text without a report sets the error
 * string, while parts that are not printed leave it empty and are listed in the notes.
 */
#include "platform/report/structure.h"
#include "platform/report/txasection.h"
#include "platform/report/units.h"
#include "testsupport.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace dorvel::platform::report;

namespace {

// The checks are EXPECTs because an ASSERT returns without a value and would not compile here.
// After a failed open the parse still runs, on empty text, so callers assert the item count before
// they index.
Structure sampleStructure(const QString &procedure)
{
    QFile f(dorvel::test::samplePath("clientes.txa"));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    QString error;
    Structure s = buildStructure(reportSection(QString::fromUtf8(f.readAll()), procedure), &error);
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    return s;
}

} // namespace

TEST(Structure, SampleReportIsNumberedInDeclarationOrder)
{
    const Structure s = sampleStructure(QStringLiteral("LClientes"));
    ASSERT_EQ(s.count(), 25);
    // Numbers left out, such as 5 and 7, belong to items not compared here; a lost or extra item
    // would still shift the rows after it.
    struct Row {
        int number;
        ItemKind kind;
        const char *use;
    } rows[] = {
        {0, ItemKind::Report, ""},
        {1, ItemKind::Header, "?HEADER"},
        {2, ItemKind::Image, "?IMAGE2"},
        {3, ItemKind::String, "?STRING15"},
        {4, ItemKind::String, "?HEADERTITLE:1"},
        {6, ItemKind::String, "?HEADERTITLE:5"},
        {9, ItemKind::Line, "?LINE1"},
        {10, ItemKind::Detail, "?DETAIL"},
        {11, ItemKind::String, "CLI:INTERNO"},
        {15, ItemKind::Detail, "?DETAIL1"},
        {16, ItemKind::Line, "?LINE1:2"},
        {17, ItemKind::Footer, "?FOOTER"},
        {19, ItemKind::String, "?REPORTDATESTAMP"},
        {21, ItemKind::String, "?REPORTTIMESTAMP"},
        {22, ItemKind::String, "?PAGECOUNT"},
        {23, ItemKind::Form, "?FORM"},
        {24, ItemKind::Image, "?FORMIMAGE"},
    };
    for (const Row &r : rows) {
        EXPECT_EQ(s.items[r.number].number, r.number);
        EXPECT_EQ(s.items[r.number].kind, r.kind) << r.number;
        EXPECT_EQ(s.items[r.number].use, QString::fromUtf8(r.use)) << r.number;
    }
    EXPECT_EQ(s.measure, Measure::Millimetres);
    // Tenths of a millimetre: 8.5 inches × 254 = 2159 and 11 inches × 254 = 2794.
    EXPECT_EQ(s.paper, QSize(2159, 2794));
    const Item &report = s.items[0];
    EXPECT_EQ(QList<int>({report.x, report.y, report.width, report.height}), QList<int>({1, 28, 213, 229}));
    EXPECT_EQ(report.font.typeface, "MS Sans Serif");
    EXPECT_EQ(s.items[6].text, "Ora Razon Social");
    // band is the number of the enclosing band, so string 11 points back to detail 10.
    EXPECT_EQ(s.items[11].band, 10);
    EXPECT_EQ(s.items[11].alignment, Alignment::Right);
    EXPECT_TRUE(s.items[22].pageNumber);
    EXPECT_EQ(s.items[19].text, "<-- Date Stamp -->");
    EXPECT_EQ(s.items[10].font.typeface, "Arial");
    EXPECT_EQ(s.items[10].font.size, 9);
    EXPECT_FALSE(s.items[15].hasWidth);
    EXPECT_EQ(s.items[15].height, 4);
    EXPECT_EQ(s.items[24].band, 23);
    // The lookup ignores case and finds a band with or without the question mark.
    EXPECT_EQ(s.findBand("?detail1"), 15);
    EXPECT_EQ(s.findBand("Detail"), 10);
}

TEST(Structure, SecondSampleNumbersFromTheTitlesOnTwoLower)
{
    // Two items fewer precede the first detail, so 10, 15, 17, 19 and 21 of the other sample
    // become 8, 13, 15, 17 and 19.
    const Structure s = sampleStructure(QStringLiteral("LClientesMM"));
    ASSERT_EQ(s.count(), 23);
    EXPECT_EQ(s.items[8].kind, ItemKind::Detail);
    EXPECT_EQ(s.items[13].kind, ItemKind::Detail);
    EXPECT_EQ(s.items[13].height, 5);
    EXPECT_EQ(s.items[15].kind, ItemKind::Footer);
    EXPECT_EQ(s.items[17].use, "?REPORTDATESTAMP");
    EXPECT_EQ(s.items[19].use, "?REPORTTIMESTAMP");
}

TEST(Structure, WhatIsNotPrintedIsNumberedSkippedAndReported)
{
    // The report is 0, BREAK 1, the group header and its string 2 and 3, the detail 4 to 6, the
    // group footer 7 and 8, the page header 9 to 11.
    const QStringList text = {
        "Report REPORT,AT(1000,1000,6000,9000),PRE(RPT),FONT('Arial',10,,),THOUS,#FREEZE",
        "BREAK(CLI:VENDEDOR),USE(?BREAK1)",
        "  HEADER,AT(,,,300),USE(?GroupHeader)",
        "    STRING(@s3),AT(0,0,500,200),USE(CLI:VENDEDOR),#ORIG(CLI:VENDEDOR),#SEQ(3)",
        "  END",
        "Detail DETAIL,AT(,,6000,250),USE(?Detail)",
        "    CHECK('Activo'),AT(0,0,500,200),USE(CLI:IMPRIMO)",
        "    STRING(@n-12.2),AT(600,0,1000,200),USE(CLI:SALDO),SUM,RESET(?BREAK1),TRN,COLOR(0C0C0C0H)",
        "  END",
        "  FOOTER,AT(,,,300),USE(?GroupFooter)",
        "    STRING(@n9),AT(0,0,500,200),CNT,TALLY(?Detail),USE(?Count)",
        "  END",
        "END",
        "HEADER,AT(1000,500,6000,400),USE(?PageHeader)",
        "  STRING('Unterminated,AT(0,0,1,1),USE(?Broken)",
        "  BOX,AT(0,0,6000,400),USE(?Box1),COLOR(COLOR:Black),FILL(COLOR:Silver),LINEWIDTH(10)",
        "END",
        "END",
    };
    QString error;
    const Structure s = buildStructure(joinDeclarations(text), &error);
    EXPECT_TRUE(error.isEmpty());
    ASSERT_EQ(s.count(), 12);
    EXPECT_EQ(s.items[1].kind, ItemKind::Break);
    // grouped marks a header or footer inside a BREAK; the page header at 9 follows the BREAK's
    // END, so it is not grouped.
    EXPECT_TRUE(s.items[2].grouped);
    EXPECT_EQ(s.items[3].band, 2);
    // CHECK is not printed but keeps number 5 and its band, so later items do not move.
    EXPECT_EQ(s.items[5].kind, ItemKind::Other);
    EXPECT_EQ(s.items[5].band, 4);
    EXPECT_TRUE(s.items[6].transparent);
    EXPECT_TRUE(s.items[7].grouped);
    EXPECT_EQ(s.items[8].band, 7);
    EXPECT_FALSE(s.items[9].grouped);
    EXPECT_EQ(s.items[9].use, "?PAGEHEADER");
    // The string with the unclosed quote still holds number 10, which puts the box at 11.
    EXPECT_EQ(s.items[10].band, 9);
    EXPECT_EQ(s.items[11].kind, ItemKind::Box);
    EXPECT_EQ(s.items[11].lineWidth, 10);
    EXPECT_EQ(s.items[11].fill, QColor(192, 192, 192));
    const QString notes = s.notes.join(u'\n');
    EXPECT_TRUE(notes.contains("CHECK no se imprime")) << notes.toStdString();
    EXPECT_TRUE(notes.contains("SUM+RESET de CLI:SALDO")) << notes.toStdString();
    EXPECT_TRUE(notes.contains("CNT+TALLY de ?COUNT")) << notes.toStdString();
    EXPECT_TRUE(notes.contains("BREAK")) << notes.toStdString();
    EXPECT_TRUE(notes.contains("línea 15: texto sin cerrar")) << notes.toStdString();
}

TEST(Structure, ExportFormsOfPicturesPapersCommentsAndClosingPeriods)
{
    // A ! starts a comment, a | carries the declaration on to the next line, and a lone period
    // closes the band as END does.
    const QStringList text = {
        "Report REPORT,AT(500,500,7000,6000),PAPER(PAPER:USER,8500,7000),THOUS",
        "Detail DETAIL,AT(,,7000,250),USE(?Detail) ! the customer line",
        "    STRING(@N(10.2)),AT(60,0,900,200), | ! the balance",
        "      USE(CLI:SALDO),RIGHT",
        "    STRING('@ventas'),AT(1000,0,900,200),USE(?Constante)",
        "  .",
        "FOOTER,AT(500,6500,7000,300),USE(?Pie)",
        "    STRING(@n9),AT(0,0,500,200),USE(?Cuenta)",
        "END",
        "END",
    };
    QString error;
    const Structure s = buildStructure(joinDeclarations(text), &error);
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    ASSERT_EQ(s.count(), 6);
    // The sizes are thousandths of an inch: 8500 × 0.254 = 2159 and 7000 × 0.254 = 1778.
    EXPECT_EQ(s.paper, QSize(2159, 1778));
    const Item &saldo = s.items[2];
    EXPECT_EQ(saldo.use, "CLI:SALDO");
    EXPECT_EQ(QList<int>({saldo.x, saldo.y, saldo.width, saldo.height}), QList<int>({60, 0, 900, 200}));
    // The picture's parentheses enclose a negative amount, padded on the left to ten characters:
    // three spaces, then the seven of (12.50).
    EXPECT_EQ(saldo.picture.format(-12.5), "   (12.50)");
    EXPECT_FALSE(s.items[3].isPicture());
    EXPECT_EQ(s.items[3].text, "@ventas");
    EXPECT_EQ(s.items[4].kind, ItemKind::Footer);
    EXPECT_EQ(s.items[5].band, 4);
    // 8250 × 0.254 = 2095.5 and 11688 × 0.254 = 2968.75, each rounded to the nearest tenth of a
    // millimetre.
    EXPECT_EQ(paperSize(QStringLiteral("9")), QSize(2096, 2969)); // A4 of the paper table, 8250 × 11688
    EXPECT_EQ(paperSize(QStringLiteral("27")), QSize(1100, 2200));
    EXPECT_FALSE(paperSize(QStringLiteral("25")).isValid());
}

TEST(Structure, TextWithoutReportDeclarationIsAnError)
{
    QString error;
    buildStructure(joinDeclarations({"HEADER,AT(0,0,1,1)", "END"}), &error);
    EXPECT_FALSE(error.isEmpty());
}
