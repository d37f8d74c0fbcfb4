/*
 * Checks that reminder times are read strictly from JSON and written back in one form, and that
 * the reminders used on this platform refuse to schedule. The reading test feeds a table of JSON
 * texts to parseReminder(), which gives a time or nothing, and the round trip runs each minute of
 * the day through both directions.
 */
#include <QTest>

#include "reminders.h"
#include "wait.h"

using namespace mindwick;

class TestReminders : public QObject {
    Q_OBJECT

  private slots:
    // An hour may have one or two digits, minutes need exactly two, and nothing may stand around
    // them. The doubled backslashes leave the escapes to the JSON parser, so the function sees a
    // real newline or a non-ASCII digit.
    void reading_data() {
        QTest::addColumn<QByteArray>("json");  // empty: the key is missing
        QTest::addColumn<int>("hour");         // -1: none
        QTest::addColumn<int>("minute");
        QTest::newRow("7:05") << QByteArray("\"7:05\"") << 7 << 5;
        QTest::newRow("07:05") << QByteArray("\"07:05\"") << 7 << 5;
        QTest::newRow("23:59") << QByteArray("\"23:59\"") << 23 << 59;
        QTest::newRow("00:00") << QByteArray("\"00:00\"") << 0 << 0;
        QTest::newRow("24:00") << QByteArray("\"24:00\"") << -1 << 0;
        QTest::newRow("12:60") << QByteArray("\"12:60\"") << -1 << 0;
        QTest::newRow("7:5") << QByteArray("\"7:5\"") << -1 << 0;
        QTest::newRow("123:00") << QByteArray("\"123:00\"") << -1 << 0;
        QTest::newRow("spaces") << QByteArray("\" 07:05 \"") << -1 << 0;
        QTest::newRow("trailing newline") << QByteArray("\"07:05\\n\"") << -1 << 0;
        QTest::newRow("other digits") << QByteArray("\"\\u0667:05\"") << -1 << 0;
        QTest::newRow("a number") << QByteArray("7.05") << -1 << 0;
        QTest::newRow("null") << QByteArray("null") << -1 << 0;
        QTest::newRow("missing") << QByteArray() << -1 << 0;
    }

    void reading() {
        QFETCH(QByteArray, json);
        QFETCH(int, hour);
        QFETCH(int, minute);
        const Json value = json.isEmpty() ? Json() : Json::parse(json.toStdString());
        // A missing key is passed as a null pointer, whereas the "null" row passes a pointer to a
        // JSON null. Both must give no time.
        const auto time = parseReminder(json.isEmpty() ? nullptr : &value);
        if (hour < 0) {
            QVERIFY(!time);
        } else {
            QVERIFY(time);
            // The extra parentheses keep the macro from splitting its arguments at the comma
            // inside the braces.
            QCOMPARE(*time, (ReminderTime{hour, minute}));
        }
    }

    void everyTimeRoundTrips() {
        for (int h = 0; h < 24; ++h) {
            for (int m = 0; m < 60; ++m) {
                const Json text = formatReminder({h, m}).toStdString();
                QCOMPARE(parseReminder(&text), std::optional<ReminderTime>(ReminderTime{h, m}));
            }
        }
        QCOMPARE(formatReminder({7, 5}), QStringLiteral("07:05"));
        QCOMPARE(formatReminder({16, 15}), QStringLiteral("16:15"));
    }

    void thisPlatformSchedulesNothing() {
        NoReminders reminders;
        QVERIFY(!reminders.supported());
        QVERIFY(!testing::wait(reminders.schedule({7, 5})));
        testing::wait(reminders.cancel());
    }
};

QTEST_GUILESS_MAIN(TestReminders)
#include "test_reminders.moc"
