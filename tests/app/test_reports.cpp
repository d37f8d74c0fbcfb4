/*
 * Checks how the reports turn tallies and tips into values for the screens. The first tests call
 * the functions directly and compare the finished strings, such as headers, percentages and
 * averages. The last one converts a tip for each kind, loads the real tile with it and looks up
 * its parts by name, so it covers the conversion and the QML together.
 */
#include <QFile>
#include <QQmlContext>
#include <QTest>

#include "reports.h"
#include "screen_harness.h"

using namespace mindwick;
using namespace mindwick::testing;

namespace {

// Builds a tally from the counts of right and wrong answers and their total time in milliseconds;
// other fields keep their defaults.
Tally tally(int right, int wrong, qint64 ms) {
    Tally t;
    t.right = right;
    t.wrong = wrong;
    t.ms = ms;
    return t;
}

}  // namespace

class TestReports : public QObject {
    Q_OBJECT

  private slots:
    // The header names what the rows are split by, with a capital first letter. A title without
    // "by" is used as it is, and an empty title must stay empty.
    void headers_data() {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("header");
        QTest::newRow("section") << "By section"
                                 << "Section";
        QTest::newRow("battery") << "Accuracy by battery"
                                 << "Battery";
        QTest::newRow("one word") << "difficulty"
                                  << "Difficulty";
        QTest::newRow("empty") << ""
                               << "";
    }

    void headers() {
        QFETCH(QString, title);
        QFETCH(QString, header);
        QCOMPARE(reports::headerOf(title), header);
    }

    // With no answers there is nothing to divide by, so the counts, percentage and average all
    // show an en dash and the bar is empty.
    void rowsWithoutAnswersShowDashes() {
        const QVariantList rows = reports::tableRows({{QStringLiteral("Easier"), Tally{}}});
        QCOMPARE(rows.size(), 1);  // one row: no total
        const QVariantMap row = rows[0].toMap();
        for (const char* key : {"right", "wrong", "percent", "average"}) {
            QCOMPARE(row.value(key).toString(), QStringLiteral("\u2013"));
        }
        QCOMPARE(row.value("fill").toDouble(), 0.0);
    }

    // The totals come to 3 right and 1 wrong, so 3/4 = 75%, and 60000 ms over 4 answers is 15 s.
    // The row without answers adds nothing but still has its own line, giving three rows plus the
    // total.
    void totalsSumTheRows() {
        const QVariantList rows =
            reports::tableRows({{QStringLiteral("Easier"), tally(1, 1, 20000)},
                                {QStringLiteral("Harder"), tally(2, 0, 40000)},
                                {QStringLiteral("Medium"), Tally{}}});
        QCOMPARE(rows.size(), 4);
        const QVariantMap total = rows.last().toMap();
        QCOMPARE(total.value("label").toString(), QStringLiteral("Total"));
        QCOMPARE(total.value("right").toString(), QStringLiteral("3"));
        QCOMPARE(total.value("wrong").toString(), QStringLiteral("1"));
        QCOMPARE(total.value("percent").toString(), QStringLiteral("75%"));
        QCOMPARE(total.value("average").toString(), QStringLiteral("15s"));
        // The bar shows the share of right answers, here 1 of 2.
        QCOMPARE(rows[0].toMap().value("fill").toDouble(), 0.5);
    }

    // The kind travels as an int, which QTest can store without a registered type, and is cast
    // back in the test.
    void tipTilesShowTheirKindsIcon_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("icon");
        QTest::newRow("focus") << int(TipKind::focus) << "flag";
        QTest::newRow("start") << int(TipKind::start) << "play_circle";
        QTest::newRow("strength") << int(TipKind::strength) << "trophy";
        QTest::newRow("habit") << int(TipKind::habit) << "event_repeat";
        QTest::newRow("pace") << int(TipKind::pace) << "speed";
        QTest::newRow("test day") << int(TipKind::testDay) << "event_available";
        QTest::newRow("confidence") << int(TipKind::confidence) << "favorite";
    }
    void tipTilesShowTheirKindsIcon() {
        QFETCH(int, kind);
        QFETCH(QString, icon);
        const Tip tip{TipKind(kind), QStringLiteral("Keep going"), QStringLiteral("A body.")};
        ScreenHarness harness;
        // The property has to exist before the load, because the QML refers to it by name while it
        // is being built and would otherwise log a warning, which the final check rejects.
        harness.engine()->rootContext()->setContextProperty(QStringLiteral("fixtureTip"),
                                                            reports::toVariant(tip));
        QVERIFY(harness.load("import Mindwick\nTipTile { width: 400; tip: fixtureTip }\n"));
        QVERIFY(harness.find(QStringLiteral("tip-icon-") + icon));
        // The icon file is packaged.
        QVERIFY(QFile::exists(QStringLiteral(MINDWICK_DATA_DIR "/assets/icons/") + icon +
                              QStringLiteral(".svg")));
        QCOMPARE(harness.find(QStringLiteral("tip-title"))->property("text").toString(),
                 QStringLiteral("Keep going"));
        QCOMPARE(harness.find(QStringLiteral("tip-body"))->property("text").toString(),
                 QStringLiteral("A body."));
        QVERIFY2(harness.warnings().isEmpty(), qPrintable(harness.warnings().join(u'\n')));
    }
};

QTEST_MAIN(TestReports)
#include "test_reports.moc"
