#include <QTest>

#include "reports.h"

using namespace mindwick;

namespace {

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

    void rowsWithoutAnswersShowDashes() {
        const QVariantList rows = reports::tableRows({{QStringLiteral("Easier"), Tally{}}});
        QCOMPARE(rows.size(), 1);  // one row: no total
        const QVariantMap row = rows[0].toMap();
        for (const char* key : {"right", "wrong", "percent", "average"}) {
            QCOMPARE(row.value(key).toString(), QStringLiteral("\u2013"));
        }
        QCOMPARE(row.value("fill").toDouble(), 0.0);
    }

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
        QCOMPARE(rows[0].toMap().value("fill").toDouble(), 0.5);
    }
};

QTEST_MAIN(TestReports)
#include "test_reports.moc"
