/*
 * Checks the lesson table through its two look-ups: lessonKeys lists the keys, and lessonFor turns
 * a key into an optional lesson. One test walks the whole list, one looks up single keys from a
 * data table, and one compares two keys that must give equal lessons.
 */
#include <QTest>

#include "lessons.h"

using namespace mindwick;

class TestLessons : public QObject {
    Q_OBJECT

  private slots:
    void everyLessonHasAHintAndThreeSteps() {
        const QStringList keys = lessonKeys();
        QCOMPARE(keys.size(), 30);
        QCOMPARE(keys.first(), QStringLiteral("picture_analogies"));
        for (const QString& key : keys) {
            const std::optional<Lesson> lesson = lessonFor(key);
            // The optional must hold a lesson before the lines below read through it; the key is
            // printed to show which entry failed.
            QVERIFY2(lesson, qPrintable(key));
            QVERIFY(!lesson->hint.isEmpty());
            QCOMPARE(lesson->steps.size(), 3);
        }
    }

    // An empty hint marks a key that must have no lesson. Keys match exactly: Number_Series finds
    // nothing although number_series does.
    void lookUp_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("hint");
        QTest::newRow("analogies")
            << "verbal_analogies"
            << "Make a sentence with the first two words, then try it with each answer.";
        QTest::newRow("series") << "number_series"
                                << "How much does it change from one to the next?";
        QTest::newRow("unknown") << "new_subtest" << QString();
        QTest::newRow("case matters") << "Number_Series" << QString();
        QTest::newRow("empty") << "" << QString();
    }

    void lookUp() {
        QFETCH(QString, key);
        QFETCH(QString, hint);
        const std::optional<Lesson> lesson = lessonFor(key);
        QCOMPARE(lesson.has_value(), !hint.isEmpty());
        if (lesson) {
            QCOMPARE(lesson->hint, hint);
        }
    }

    void paperFoldingSharesOneLesson() {
        QCOMPARE(lessonFor("paper_folding"), lessonFor("spatial_visualization"));
        QCOMPARE(lessonFor("paper_folding")->steps[1],
                 QStringLiteral("Every hole goes through all the folded layers."));
    }
};

QTEST_MAIN(TestLessons)
#include "test_lessons.moc"
