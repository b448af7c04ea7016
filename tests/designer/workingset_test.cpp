// The queues' entry buffer and keyed reads.
#include "store/workingset/workingset.h"

#include <gtest/gtest.h>

using namespace dorvel::store;

TEST(WorkingSetQueue, KeyedReadByFieldNumbersIgnoresTrailingBlanks)
{
    QControles q;
    // A reference to the queue's own buffer: setting e prepares what add, put and a keyed get use,
    // and a successful get shows through it.
    auto &e = q.buffer;
    // Two rows share "D", so a read that matched on the first key alone would stop at entry 2
    // instead of 3.
    const std::pair<const char *, const char *> rows[] = {
        {"T", "HEADER"}, {"D", "DETAIL1"}, {"D", "DETAIL2"}};
    int id = 0;
    for (const auto &[k, band] : rows) {
        q.clearBuffer();
        e.IDLISTADOFINAL = ++id;
        e.TIPOCONTROL = k;
        e.NOMBRESECCION = band;
        q.add();
    }
    // After the last add the buffer still holds row 3; clearing it means the 3 expected below can
    // only come from the read.
    q.clearBuffer();
    e.TIPOCONTROL = "D";
    e.NOMBRESECCION = QStringLiteral("DETAIL2     ");
    ASSERT_EQ(q.get({qcont::TIPOCONTROL, qcont::NOMBRESECCION}), 0);
    EXPECT_EQ(e.IDLISTADOFINAL, 3);
    EXPECT_EQ(q.pointer(), 3);

    e.POSICIONX = 77;
    ASSERT_EQ(q.put(), 0);
    ASSERT_EQ(q.get(3), 0);
    EXPECT_EQ(e.POSICIONX, 77);

    q.clearBuffer();
    e.IDLISTADOFINAL = 99;
    EXPECT_EQ(q.get({qcont::IDLISTADOFINAL}), EntryNotFound);
    EXPECT_EQ(e.IDLISTADOFINAL, 99) << "a failed read leaves the buffer";
    EXPECT_EQ(q.pointer(), 3) << "and the position";
    EXPECT_FALSE(q.errorText().isEmpty());
    // One past the last of the three entries.
    EXPECT_EQ(q.get(4), EntryNotFound);

    // remove acts on the entry last read, so one is read first; afterwards no entry is current and
    // put has nothing to write to.
    ASSERT_EQ(q.get(1), 0);
    ASSERT_EQ(q.remove(), 0);
    EXPECT_EQ(q.records(), 2);
    EXPECT_EQ(q.put(), EntryNotFound) << "no entry read since the delete";
    q.free();
    EXPECT_EQ(q.records(), 0);
}

// The 30-character name is cut to 20 and the 150-character one to 100, on assignment and without
// an error.
TEST(WorkingSetQueue, FieldsCutToTheirWidths)
{
    QControlesEntry e;
    e.NOMBRESECCION = QStringLiteral("A_BAND_NAME_LONGER_THAN_TWENTY");
    e.NOMBRE = QString(150, QLatin1Char('n'));
    EXPECT_EQ(e.NOMBRESECCION.clip(), QStringLiteral("A_BAND_NAME_LONGER_T"));
    EXPECT_EQ(e.NOMBRE.clip().size(), 100);
}
