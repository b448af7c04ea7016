#include "platform/report/declaration.h"
#include "platform/report/txasection.h"

#include <gtest/gtest.h>

using namespace dorvel::platform::report;

TEST(Declaration, ReadsLabelKeywordAndAttributesWithNestedArguments)
{
    const Declaration d = parseDeclaration(
        QStringLiteral("Detail DETAIL,AT(,,198,7),FONT('Arial',9,,FONT:bold+FONT:italic),USE(?DETAIL),"
                       "TALLY(?DETAIL,?Other),#ORIG(?Det),COLOR(0FF00FFH),TRN"));
    ASSERT_TRUE(d.error.isEmpty()) << d.error.toStdString();
    EXPECT_EQ(d.label, "Detail");
    EXPECT_EQ(d.keyword(), "DETAIL");
    ASSERT_EQ(d.attrs.size(), 7);
    const Attribute *at = d.find("AT");
    ASSERT_TRUE(at);
    EXPECT_TRUE(at->arg(0).isEmpty());
    EXPECT_EQ(at->arg(2).value, "198");
    EXPECT_EQ(d.find("FONT")->arg(0).value, "Arial");
    EXPECT_TRUE(d.find("FONT")->arg(0).quoted);
    EXPECT_EQ(d.find("FONT")->arg(3).value, "FONT:bold+FONT:italic");
    EXPECT_EQ(d.find("TALLY")->args.size(), 2);
    EXPECT_TRUE(d.has("#ORIG"));
    EXPECT_TRUE(d.has("TRN"));
    EXPECT_FALSE(d.find("TRN")->hasParens);
}

TEST(Declaration, QuotedTextsKeepTheirCommasParenthesesAndEscapes)
{
    struct Case {
        const char *line;
        const char *text;
    } cases[] = {
        {"STRING('Total (pesos), final'),AT(1,2,3,4)", "Total (pesos), final"},
        {"STRING('It''s'),AT(1,2,3,4)", "It's"},
        {"STRING('<<-- Date Stamp -->'),AT(1,2,3,4)", "<-- Date Stamp -->"},
        {"STRING('Ora Razon ' & 'Social'),AT(1,2,3,4)", "Ora Razon Social"},
        {"STRING('a{{b}'),AT(1,2,3,4)", "a{b}"},
        {"STRING('-{5}'),AT(1,2,3,4)", "-----"},
    };
    for (const Case &c : cases) {
        const Declaration d = parseDeclaration(QString::fromUtf8(c.line));
        EXPECT_TRUE(d.error.isEmpty()) << c.line;
        EXPECT_EQ(d.head.arg(0).value, QString::fromUtf8(c.text)) << c.line;
        EXPECT_EQ(d.find("AT")->arg(3).value, "4") << c.line;
    }
}

TEST(Declaration, PicturesAreOneToken)
{
    struct Case {
        const char *line;
        const char *picture;
    } cases[] = {
        {"STRING(@n-10.2),AT(1,2,3,4)", "@n-10.2"},
        {"STRING(@pPage <<#p),AT(1,2,3,4),PAGENO", "@pPage <<#p"},
        {"STRING(@P(###) ###-####P),AT(1,2,3,4)", "@P(###) ###-####P"},
        {"STRING(@s40),AT(1,2,3,4)", "@s40"},
    };
    for (const Case &c : cases) {
        const Declaration d = parseDeclaration(QString::fromUtf8(c.line));
        EXPECT_TRUE(d.error.isEmpty()) << c.line;
        EXPECT_EQ(d.head.arg(0).raw, QString::fromUtf8(c.picture)) << c.line;
        EXPECT_EQ(d.find("AT")->arg(0).value, "1") << c.line;
    }
}

TEST(Declaration, BrokenTextIsReportedNotFatal)
{
    const Declaration d = parseDeclaration(QStringLiteral("STRING('open,AT(1,2,3,4)"));
    EXPECT_FALSE(d.error.isEmpty());
    EXPECT_EQ(d.keyword(), "STRING");
}

TEST(Declaration, NumbersInDecimalAndHexadecimal)
{
    bool ok = false;
    EXPECT_EQ(parseNumber("0FF0000H", &ok), 0xFF0000);
    EXPECT_TRUE(ok);
    EXPECT_EQ(parseNumber("-25", &ok), -25);
    EXPECT_TRUE(ok);
    parseNumber("COLOR:Red", &ok);
    EXPECT_FALSE(ok);
}

TEST(TxaSection, FindsTheProcedureReportAndJoinsContinuations)
{
    const QString txa =
        QStringLiteral("[PROCEDURE]\nNAME Other\n[REPORT]\nR REPORT,AT(1,1,1,1)\n[END]\n"
                       "[PROCEDURE]\nNAME LClientes\n[COMMON]\n[REPORT]\n"
                       "Report REPORT('x'),AT(1,28,213,229), |\n   MM\n"
                       "  STRING('Ora ' &|\n   'Razon'),AT(1,2,3,4)\n  END\n[WINDOW]\nW WINDOW\n");
    const QList<SourceLine> lines = reportSection(txa, QStringLiteral("lclientes"));
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0].text, "Report REPORT('x'),AT(1,28,213,229), MM");
    EXPECT_EQ(lines[0].line, 10);
    EXPECT_EQ(parseDeclaration(lines[1].text).head.arg(0).value, "Ora Razon");
    EXPECT_EQ(lines[2].text, "END");
    EXPECT_TRUE(reportSection(txa, QStringLiteral("Missing")).isEmpty());
}
