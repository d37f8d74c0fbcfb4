#include <QDir>
#include <QFile>
#include <QImage>
#include <QQuickItem>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "fake_file_chooser.h"
#include "gate_steps.h"
#include "pack_library.h"
#include "screen_harness.h"
#include "state_fixture.h"

using namespace mindwick;
using namespace mindwick::testing;

namespace {

bool shown(const ScreenHarness& harness, const QString& key) {
    QQuickItem* item = harness.find(key);
    return item && item->isVisible();
}

void type(ScreenHarness& harness, const QString& text) {
    for (const QChar c : text) {
        QTest::keyClick(harness.window(), c.toLatin1());
    }
}

// The child editor, filled in with a nickname and saved.
bool addChild(ScreenHarness& harness, const QString& nickname, bool photo) {
    if (!QTest::qWaitFor([&] { return shown(harness, QStringLiteral("nickname")); })) {
        return false;
    }
    harness.find(QStringLiteral("nickname"))->forceActiveFocus();
    type(harness, nickname);
    if (photo) {
        if (!harness.click(QStringLiteral("choose-photo")) ||
            !QTest::qWaitFor([&] { return shown(harness, QStringLiteral("avatar-photo")); })) {
            return false;
        }
    }
    const bool clicked = harness.click(QStringLiteral("save-child"));
    const bool gone =
        QTest::qWaitFor([&] { return !harness.find(QStringLiteral("child-editor")); });
    return clicked && gone;
}

// Every item shown in the window, walking the visual tree.
QList<QQuickItem*> allItems(const ScreenHarness& harness) {
    QList<QQuickItem*> all;
    QList<QQuickItem*> queue{harness.window()->contentItem()};
    while (!queue.isEmpty()) {
        QQuickItem* item = queue.takeFirst();
        all.append(item);
        queue.append(item->childItems());
    }
    return all;
}

// Taps the card of the child with this nickname and waits for their home.
bool openHomeOf(ScreenHarness& harness, const QString& nickname) {
    static const QRegularExpression cardKey(QStringLiteral("^profile-[0-9a-f-]{36}$"));
    QString key;
    const bool found = QTest::qWaitFor([&] {
        for (QQuickItem* item : allItems(harness)) {
            if (cardKey.match(item->objectName()).hasMatch() && item->isVisible() &&
                harness.find(QStringLiteral("profile-name-") + item->objectName().mid(8))
                        ->property("text")
                        .toString() == nickname) {
                key = item->objectName();
                return true;
            }
        }
        return false;
    });
    // By keyboard, as the card may lie below the window's edge: focus it and press Enter.
    if (!found) {
        return false;
    }
    harness.find(key)->forceActiveFocus(Qt::TabFocusReason);
    QTest::keyClick(harness.window(), Qt::Key_Return);
    // A shipped pack is read the first time its child is chosen, which takes a while on a busy
    // machine.
    return QTest::qWaitFor([&] { return shown(harness, QStringLiteral("home-greeting")); },
                           15000) &&
           harness.find(QStringLiteral("home-greeting"))->property("text").toString() ==
               QStringLiteral("Hi, %1!").arg(nickname);
}

// Back to the chooser from a home, by keyboard as the cards are opened. (On a loaded machine a
// mouse press on the greeting right after the home opened was seen not to reach the button,
// not yet understood.)
bool switchChild(ScreenHarness& harness) {
    if (!QTest::qWaitFor([&] { return shown(harness, QStringLiteral("switch-child")); })) {
        return false;
    }
    harness.find(QStringLiteral("switch-child"))->forceActiveFocus(Qt::TabFocusReason);
    QTest::keyClick(harness.window(), Qt::Key_Return);
    return QTest::qWaitFor([&] { return shown(harness, QStringLiteral("profiles-screen")); });
}

// The children keep the editor's test and grade; their pack is on the computer as if
// downloaded, so that each home opens whether or not this build shipped packs beside it.
bool installPack() {
    const QString slug = PackLibrary::slugFor(QStringLiteral("cogat"), QStringLiteral("2"));
    const QString folder =
        QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + "/packs/" + slug;
    writeSectionsPack(folder, slug,
                      {{QStringLiteral("verbal_analogies"), QStringLiteral("Verbal Analogies"),
                        QStringLiteral("verbal"), 3}},
                      true);
    QFile version(folder + QStringLiteral("/.version"));
    return version.open(QIODevice::WriteOnly) && version.write("1") == 1;
}

}  // namespace

// A new household's first hour, through the real start-up over a fresh application-support
// folder: the intro, the gate, the first child, the profile chooser, each child's home, a second
// child with a photo, and everything still there after the program is started again.
class TestFirstRun : public QObject {
    Q_OBJECT

  private slots:
    void init() {
        QStandardPaths::setTestModeEnabled(true);
        QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).removeRecursively();
    }
    void cleanup() {
        QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).removeRecursively();
    }

    void aFamilySetsUpTwoChildren() {
        QTemporaryDir dir;
        const QString picture = dir.filePath(QStringLiteral("kid.jpg"));
        QImage image(640, 480, QImage::Format_RGB32);
        image.fill(QColor(200, 120, 40));
        QVERIFY(image.save(picture, "JPEG"));
        auto chooser = std::make_shared<FakeFileChooser>();
        chooser->answer = picture;
        QVERIFY(installPack());
        {
            ScreenHarness harness;
            harness.services.registerFileChooser(chooser);
            QVERIFY(harness.load());
            QTRY_VERIFY_WITH_TIMEOUT(shown(harness, QStringLiteral("get-started")), 10000);
            QVERIFY(harness.click(QStringLiteral("get-started")));
            QVERIFY(answerGate(harness));
            QVERIFY(addChild(harness, QStringLiteral("Ada"), false));
            // The chooser is underneath; a new child is not chosen by itself.
            QTRY_VERIFY(shown(harness, QStringLiteral("profiles-screen")));
            QVERIFY(openHomeOf(harness, QStringLiteral("Ada")));
            QVERIFY(switchChild(harness));
            QTRY_VERIFY(shown(harness, QStringLiteral("picker-add-child")));
            QVERIFY(harness.click(QStringLiteral("picker-add-child")));
            QVERIFY(answerGate(harness));
            QVERIFY(addChild(harness, QStringLiteral("Ben"), true));
            QVERIFY(openHomeOf(harness, QStringLiteral("Ben")));
            QVERIFY2(harness.warnings().isEmpty(), qPrintable(harness.warnings().join(u'\n')));
        }
        // Started again: both children are there, Ben with his photo.
        ScreenHarness harness;
        QVERIFY(harness.load());
        QTRY_VERIFY_WITH_TIMEOUT(shown(harness, QStringLiteral("profiles-screen")), 10000);
        QVERIFY(openHomeOf(harness, QStringLiteral("Ben")));
        QVERIFY(switchChild(harness));
        QVERIFY(openHomeOf(harness, QStringLiteral("Ada")));
        QVERIFY2(harness.warnings().isEmpty(), qPrintable(harness.warnings().join(u'\n')));
    }
};

QTEST_MAIN(TestFirstRun)
#include "test_first_run.moc"
