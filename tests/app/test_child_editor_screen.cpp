#include <QFile>
#include <QImage>
#include <QJSValue>
#include <QQmlContext>
#include <QQmlExpression>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "app_state.h"
#include "fake_file_chooser.h"
#include "screen_harness.h"
#include "state_fixture.h"
#include "wait.h"

using namespace mindwick;
using namespace mindwick::testing;

namespace {

// The editor over a fixture household, for a new child or the child `id`, with the fake file
// chooser. The host item counts how the screen closed and keeps what it gave.
struct EditorOnScreen {
    StateFixture fixture;
    AppState* state = nullptr;
    std::shared_ptr<FakeFileChooser> chooser = std::make_shared<FakeFileChooser>();
    QTemporaryDir pictures;
    ScreenHarness harness;

    EditorOnScreen() { state = &fixture.open({}); }

    bool open(const QString& id = {}, QSize size = QSize(1280, 720)) {
        harness.services.registerFileChooser(chooser);
        harness.engine()->rootContext()->setContextProperty(QStringLiteral("fixtureState"), state);
        harness.engine()->rootContext()->setContextProperty(QStringLiteral("fixtureChild"), id);
        if (!harness.load(
                "import QtQuick\nimport Mindwick\nItem {\n"
                "  id: host\n"
                "  objectName: 'host'\n"
                "  property int closings: 0\n"
                "  property var closedWith: undefined\n"
                "  Binding { target: AppScope; property: 'state'; value: fixtureState }\n"
                "  ChildEditorScreen {\n"
                "    anchors.fill: parent\n"
                "    childId: fixtureChild\n"
                "    onClosed: (profile) => { host.closedWith = profile; ++host.closings }\n"
                "  }\n"
                "}\n")) {
            return false;
        }
        harness.window()->resize(size);
        return QTest::qWaitFor([&] { return focused() == u"nickname"; });
    }

    QQuickItem* host() const { return harness.find(QStringLiteral("host")); }
    int closings() const { return host()->property("closings").toInt(); }
    QVariant closedWith() const {
        QVariant value = host()->property("closedWith");
        if (value.canConvert<QJSValue>()) {
            value = value.value<QJSValue>().toVariant();
        }
        return value;
    }
    bool visible(const QString& key) const {
        QQuickItem* item = harness.find(key);
        return item && item->isVisible();
    }
    QString text(const QString& key) const {
        QQuickItem* item = harness.find(key);
        return item ? item->property("text").toString() : QString();
    }
    QString focused() const {
        QQuickItem* item = harness.window()->activeFocusItem();
        return item ? item->objectName() : QString();
    }
    void press(Qt::Key key) { QTest::keyClick(harness.window(), key); }
    // Types text into the focused control, one key after another.
    void type(const QString& text) {
        for (QChar c : text) {
            QTest::keyClick(harness.window(), c.toLatin1());
        }
    }
    // Tab until the control with this key has the focus; false when it never does.
    bool tabTo(const QString& key) {
        for (int i = 0; i < 40 && focused() != key; ++i) {
            press(Qt::Key_Tab);
        }
        return focused() == key;
    }
    // Brings a control into sight the way the keyboard does (the page scrolls to it), then
    // clicks it.
    bool click(const QString& key) {
        if (QQuickItem* item = harness.find(key); item && item->activeFocusOnTab()) {
            item->forceActiveFocus(Qt::TabFocusReason);
        }
        return harness.click(key);
    }
    QString writePicture() {
        QImage image(640, 480, QImage::Format_RGB32);
        image.fill(QColor(250, 120, 60));
        const QString path = pictures.filePath(QStringLiteral("kite.jpg"));
        image.save(path, "jpeg");
        return path;
    }
    bool noWarnings() const { return harness.warnings().isEmpty(); }
    QString warnings() const { return harness.warnings().join(u'\n'); }
};

// What QML says of an element, e.g. "Accessible.name".
QVariant said(QQuickItem* item, const QString& expression) {
    QQmlExpression e(qmlContext(item), item, expression);
    const QVariant value = e.evaluate();
    return e.hasError() ? QVariant() : value;
}

}  // namespace

class TestChildEditorScreen : public QObject {
    Q_OBJECT

  private slots:
    // A grown-up adds a child: types a nickname, picks a photo from a file, a grade by keys,
    // and saves; the household has the child and the screen closes with the profile.
    void addingAChild() {
        EditorOnScreen s;
        QVERIFY(s.open());
        s.chooser->answer = s.writePicture();
        QCOMPARE(s.text(QStringLiteral("editor-title")), QStringLiteral("Add a child"));
        QVERIFY(!s.visible(QStringLiteral("delete-child")));
        QVERIFY(!s.harness.find(QStringLiteral("take-photo")));
        QCOMPARE(s.text(QStringLiteral("test-date")), QStringLiteral("Not set"));
        QVERIFY(!s.visible(QStringLiteral("clear-test-date")));

        s.type(QStringLiteral("  Ada  "));
        QCOMPARE(s.text(QStringLiteral("nickname-counter")), QStringLiteral("7/20"));

        QVERIFY(!s.visible(QStringLiteral("avatar-photo")));
        QVERIFY(s.click(QStringLiteral("choose-photo")));
        QTRY_VERIFY(s.visible(QStringLiteral("avatar-photo")));
        QVERIFY(s.visible(QStringLiteral("remove-photo")));
        QVERIFY(!s.harness.find(QStringLiteral("avatar-owl"))->property("chosen").toBool());

        // Grade 3 by keys: Space opens the list, Down moves, Enter chooses.
        QVERIFY(s.tabTo(QStringLiteral("grade")));
        s.press(Qt::Key_Space);
        QTRY_VERIFY(s.harness.find(QStringLiteral("grade"))
                        ->property("popup")
                        .value<QObject*>()
                        ->property("opened")
                        .toBool());
        s.press(Qt::Key_Down);
        s.press(Qt::Key_Return);
        QTRY_COMPARE(s.harness.find(QStringLiteral("grade"))->property("displayText").toString(),
                     QStringLiteral("Grade 3"));

        QVERIFY(s.click(QStringLiteral("save-child")));
        QTRY_COMPARE(s.closings(), 1);
        const QVariantMap profile = s.closedWith().toMap();
        QCOMPARE(profile.value(QStringLiteral("nickname")).toString(), QStringLiteral("Ada"));
        QCOMPARE(s.state->children().size(), std::size_t(1));
        const ChildProfile& ada = s.state->children().front();
        QCOMPARE(profile.value(QStringLiteral("id")).toString(), ada.id);
        QCOMPARE(ada.nickname, QStringLiteral("Ada"));
        QCOMPARE(ada.grade, QStringLiteral("3"));
        QCOMPARE(ada.test, QStringLiteral("cogat"));
        QVERIFY(ada.photo);
        QCOMPARE(QImage::fromData(QByteArray::fromBase64(ada.photo->toLatin1())).size(),
                 QSize(256, 256));
        QVERIFY(!s.state->child());
        QVERIFY2(s.noWarnings(), qPrintable(s.warnings()));
    }

    // A nickname that cannot be used shows its message under the field and saves nothing.
    void aNicknameErrorShowsUnderTheField() {
        EditorOnScreen s;
        QVERIFY(s.open());
        QVERIFY(s.visible(QStringLiteral("nickname-hint")));
        s.type(QStringLiteral("ada@home"));
        QVERIFY(s.click(QStringLiteral("save-child")));
        QTRY_VERIFY(s.visible(QStringLiteral("nickname-error")));
        QCOMPARE(s.text(QStringLiteral("nickname-error")),
                 QStringLiteral("Just a nickname, please (no emails or numbers)"));
        QVERIFY(!s.visible(QStringLiteral("nickname-hint")));
        QCOMPARE(s.closings(), 0);
        QVERIFY(s.state->children().empty());
        // At most 20 characters can be typed.
        QVERIFY(s.click(QStringLiteral("nickname")));
        s.type(QString(30, u'x'));
        QCOMPARE(s.text(QStringLiteral("nickname")).size(), 20);
        QCOMPARE(s.text(QStringLiteral("nickname-counter")), QStringLiteral("20/20"));
        QVERIFY2(s.noWarnings(), qPrintable(s.warnings()));
    }

    // A picture that cannot be used gives the notice and keeps the avatar.
    void aFileThatIsNoPicture() {
        EditorOnScreen s;
        QVERIFY(s.open());
        const QString path = s.pictures.filePath(QStringLiteral("recipe.jpg"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("Pancakes: flour, eggs, milk.\n");
        file.close();
        s.chooser->answer = path;
        QVERIFY(s.click(QStringLiteral("choose-photo")));
        QTRY_VERIFY(s.visible(QStringLiteral("short-notice-text")));
        QCOMPARE(s.text(QStringLiteral("short-notice-text")),
                 QStringLiteral("Couldn't open that picture. Please choose another."));
        QVERIFY(!s.visible(QStringLiteral("avatar-photo")));
        QVERIFY(s.harness.find(QStringLiteral("avatar-owl"))->property("chosen").toBool());
        QVERIFY2(s.noWarnings(), qPrintable(s.warnings()));
    }

    // Editing: the title names the child; deleting asks first, and only "Delete" deletes.
    void deletingAChild() {
        EditorOnScreen s;
        const ChildProfile ada = s.fixture.addChild(QStringLiteral("Ada"), "cogat", "3");
        QVERIFY(s.open(ada.id));
        QCOMPARE(s.text(QStringLiteral("editor-title")), QStringLiteral("Edit Ada"));
        QCOMPARE(s.text(QStringLiteral("nickname")), QStringLiteral("Ada"));
        QVERIFY(s.click(QStringLiteral("delete-child")));
        QTRY_VERIFY(s.visible(QStringLiteral("delete-title")));
        QCOMPARE(s.text(QStringLiteral("delete-title")), QStringLiteral("Delete Ada?"));
        QCOMPARE(s.text(QStringLiteral("delete-text")),
                 QStringLiteral("This removes the profile and all of its practice history from "
                                "this device."));
        QTRY_COMPARE(s.focused(), QStringLiteral("delete-cancel"));
        // Escape is the dialog's, not the screen's: it deletes nothing and stays.
        s.press(Qt::Key_Escape);
        QTRY_VERIFY(!s.visible(QStringLiteral("delete-title")));
        QCOMPARE(s.closings(), 0);
        QVERIFY(s.click(QStringLiteral("delete-child")));
        QTRY_VERIFY(s.visible(QStringLiteral("delete-cancel")));
        QVERIFY(s.harness.click(QStringLiteral("delete-cancel")));
        QTRY_VERIFY(!s.visible(QStringLiteral("delete-title")));
        QCOMPARE(s.state->children().size(), std::size_t(1));
        QVERIFY(s.click(QStringLiteral("delete-child")));
        QTRY_VERIFY(s.visible(QStringLiteral("delete-confirm")));
        QVERIFY(s.harness.click(QStringLiteral("delete-confirm")));
        QTRY_COMPARE(s.closings(), 1);
        QVERIFY(s.closedWith().isNull());
        QVERIFY(s.state->children().empty());
        QVERIFY2(s.noWarnings(), qPrintable(s.warnings()));
    }

    // Going back, by the button or Escape, closes with nothing and stores nothing.
    void goingBack_data() {
        QTest::addColumn<bool>("escape");
        QTest::newRow("the back button") << false;
        QTest::newRow("Escape") << true;
    }
    void goingBack() {
        QFETCH(bool, escape);
        EditorOnScreen s;
        QVERIFY(s.open());
        s.type(QStringLiteral("Ada"));
        if (escape) {
            s.press(Qt::Key_Escape);
        } else {
            QVERIFY(s.harness.click(QStringLiteral("editor-back")));
        }
        QTRY_COMPARE(s.closings(), 1);
        QVERIFY(s.closedWith().isNull());
        QVERIFY(s.state->children().empty());
        QVERIFY2(s.noWarnings(), qPrintable(s.warnings()));
    }

    // The test date by keys: the calendar button opens the picker on today; the arrows and
    // pages move, Enter takes the day; Escape leaves the date as it was; the clear button
    // removes it.
    void theTestDateByKeys() {
        EditorOnScreen s;
        s.state->setClock(
            [] { return Timestamp::fromDateTime(QDateTime(QDate(2026, 3, 7), QTime(12, 0))); });
        QVERIFY(s.open());
        QVERIFY(s.tabTo(QStringLiteral("pick-test-date")));
        s.press(Qt::Key_Return);
        QTRY_COMPARE(s.focused(), QStringLiteral("day-2026-03-07"));
        // Nothing before today can be picked.
        QVERIFY(!s.harness.find(QStringLiteral("day-2026-03-06"))->isEnabled());
        s.press(Qt::Key_Left);
        QCOMPARE(s.focused(), QStringLiteral("day-2026-03-07"));
        s.press(Qt::Key_Right);
        s.press(Qt::Key_PageDown);
        s.press(Qt::Key_Down);
        QCOMPARE(s.focused(), QStringLiteral("day-2026-04-15"));
        QCOMPARE(said(s.harness.find(s.focused()), QStringLiteral("Accessible.name")).toString(),
                 QStringLiteral("Wednesday, April 15, 2026"));
        s.press(Qt::Key_Return);
        QTRY_COMPARE(s.text(QStringLiteral("test-date")), QStringLiteral("Wed, Apr 15"));
        QTRY_COMPARE(s.focused(), QStringLiteral("pick-test-date"));

        // Escape leaves the picker (not the screen) and changes nothing.
        s.press(Qt::Key_Return);
        QTRY_COMPARE(s.focused(), QStringLiteral("day-2026-04-15"));
        // Tab goes round the picker's controls and stays in it; the picked day is its one stop
        // in the month.
        QStringList stops;
        for (int i = 0; i < 5; ++i) {
            s.press(Qt::Key_Tab);
            stops.append(s.focused());
        }
        QCOMPARE(stops, QStringList({"date-cancel", "date-ok", "previous-month", "next-month",
                                     "day-2026-04-15"}));
        s.press(Qt::Key_Right);
        s.press(Qt::Key_Escape);
        QTRY_COMPARE(s.focused(), QStringLiteral("pick-test-date"));
        QCOMPARE(s.text(QStringLiteral("test-date")), QStringLiteral("Wed, Apr 15"));
        QCOMPARE(s.closings(), 0);

        QVERIFY(s.visible(QStringLiteral("clear-test-date")));
        QVERIFY(s.harness.click(QStringLiteral("clear-test-date")));
        QTRY_COMPARE(s.text(QStringLiteral("test-date")), QStringLiteral("Not set"));
        QVERIFY2(s.noWarnings(), qPrintable(s.warnings()));
    }

    // At both window sizes, Tab reaches every control in order, each is in sight once it has
    // the focus (the page scrolls) and is named by its label (an icon-only one by its tooltip).
    void everyControlIsReachedAndNamed_data() {
        QTest::addColumn<QSize>("size");
        QTest::newRow("1280 x 720") << QSize(1280, 720);
        QTest::newRow("800 x 600") << QSize(800, 600);
    }
    void everyControlIsReachedAndNamed() {
        QFETCH(QSize, size);
        EditorOnScreen s;
        const ChildProfile ada = s.fixture.addChild(QStringLiteral("Ada"), "cogat", "3");
        {
            ChildProfile withDate{.id = ada.id,
                                  .nickname = ada.nickname,
                                  .avatar = ada.avatar,
                                  .photo = std::nullopt,
                                  .grade = ada.grade,
                                  .test = ada.test,
                                  .testDate = QDate(2030, 1, 1),
                                  .createdAt = ada.createdAt};
            s.state->store().saveChild(withDate);
            testing::wait(s.state->loadHousehold());
        }
        QVERIFY(s.open(ada.id, size));
        // From the nickname, where the focus starts, round to it again.
        const QStringList expected{
            "avatar-owl",  "avatar-fox",      "avatar-rocket",  "avatar-star",  "avatar-cat",
            "avatar-dino", "avatar-robot",    "avatar-flower",  "choose-photo", "grade",
            "test",        "clear-test-date", "pick-test-date", "save-child",   "delete-child",
            "editor-back", "nickname"};
        const QMap<QString, QString> labels{
            {"nickname", "Nickname"}, {"grade", "Grade"}, {"test", "Test"}};
        QStringList reached;
        for (int i = 0; i < expected.size(); ++i) {
            s.press(Qt::Key_Tab);
            QQuickItem* item = s.harness.window()->activeFocusItem();
            QVERIFY(item);
            reached.append(item->objectName());
            // In sight.
            QTRY_VERIFY2(
                QRectF(QPointF(0, 0), QSizeF(size))
                    .contains(item->mapRectToScene(QRectF(0, 0, item->width(), item->height()))),
                qPrintable(item->objectName()));
            // Named by its label.
            const QString name = said(item, QStringLiteral("Accessible.name")).toString();
            QString label = labels.value(item->objectName());
            if (label.isEmpty()) {
                label = item->property("text").toString();
            }
            if (label.isEmpty()) {
                label = said(item, QStringLiteral("ToolTip.text")).toString();
            }
            QVERIFY2(!name.isEmpty(), qPrintable(item->objectName() + " has no name"));
            QCOMPARE(name, label);
        }
        QCOMPARE(reached, expected);
        QVERIFY2(s.noWarnings(), qPrintable(s.warnings()));
    }
};

QTEST_MAIN(TestChildEditorScreen)
#include "test_child_editor_screen.moc"
