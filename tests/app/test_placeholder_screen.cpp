/*
 * Loads QML through ScreenHarness and checks that the default page's note changes its text when
 * the greeting is tapped, and that QML which cannot be built is reported.
 */
#include <QTest>

#include "screen_harness.h"

using mindwick::testing::ScreenHarness;

class TestPlaceholderScreen : public QObject {
    Q_OBJECT

  private slots:
    void greetsWhenTapped() {
        ScreenHarness harness;
        QVERIFY(harness.load());
        QVERIFY(harness.find(QStringLiteral("placeholder-page")));
        QQuickItem* note = harness.find(QStringLiteral("placeholder-note"));
        QVERIFY(note);
        QCOMPARE(note->property("text").toString(), QStringLiteral("Practice is on its way."));
        QVERIFY(harness.click(QStringLiteral("placeholder-hello")));
        QTRY_COMPARE(note->property("text").toString(), QStringLiteral("See you soon!"));
        QVERIFY2(harness.warnings().isEmpty(), qPrintable(harness.warnings().join(u'\n')));
    }

    void reportsBrokenQml() {
        ScreenHarness harness;
        // NoSuchScreen is not a type, so load must return false and leave a warning explaining
        // why.
        QVERIFY(!harness.load("import Mindwick\nNoSuchScreen {}\n"));
        QVERIFY(!harness.warnings().isEmpty());
    }
};

QTEST_MAIN(TestPlaceholderScreen)
#include "test_placeholder_screen.moc"
