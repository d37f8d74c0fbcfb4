/*
 * Drives the file dialogs of QuickFileChooser in a real Qt Quick window with clicks and keys, as a
 * user would. A test starts a request, keeps the returned task while the event loop brings up the
 * dialog, works the dialog through items found in the visual tree, and then waits for the task's
 * result. A path means a choice and an empty optional means a cancel. Most tests share a Fixture,
 * on which open() has to succeed before the chooser or the window is used.
 */
#include <QDir>
#include <QFile>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

#include "file_dialogs.h"
#include "screen_harness.h"
#include "wait.h"

using namespace mindwick;
using mindwick::host::QuickFileChooser;
using mindwick::platform::FileTypeGroup;

namespace {

// The json extension becomes the filter *.json, which is what hides notes.txt in the fixture's
// folder.
const FileTypeGroup kProgress{
    QStringLiteral("Mindwick progress"), {"application/json"}, {"public.json"}, {"json"}};

// The first visible item in the window, depth first through the visual tree (a dialog drawn in
// the window lives in its overlay, which QObject children do not reach), that `fits`.
QQuickItem* findItem(QQuickWindow* window, const std::function<bool(QQuickItem*)>& fits) {
    QList<QQuickItem*> queue{window->contentItem()};
    // Items are taken from the front and their children added at the back, so an item near the
    // root is tested before deeper ones. When several fit, the first one met is returned; null
    // means that none did.
    while (!queue.isEmpty()) {
        QQuickItem* item = queue.takeFirst();
        if (item->isVisible() && fits(item)) {
            return item;
        }
        queue.append(item->childItems());
    }
    return nullptr;
}

QQuickItem* button(QQuickWindow* window, const QString& text) {
    // The class is matched by name, so Qt's private header for it is not needed. The text has to
    // match exactly, in the language the dialog is shown in.
    return findItem(window, [&](QQuickItem* item) {
        return item->inherits("QQuickAbstractButton") && item->property("text").toString() == text;
    });
}

// The dialog's line for a file.
QQuickItem* entry(QQuickWindow* window, const QString& fileName) {
    // An item without a fileName property gives an empty string here and so does not match a real
    // name.
    return findItem(window, [&](QQuickItem* item) {
        return item->inherits("QQuickAbstractButton") &&
               item->property("fileName").toString() == fileName;
    });
}

QQuickItem* named(QQuickWindow* window, const QString& name) {
    // The names the tests pass, such as fileDialogListView, belong to the items of Qt's own
    // dialog, so they depend on how Qt builds it.
    return findItem(window, [&](QQuickItem* item) { return item->objectName() == name; });
}

void click(QQuickWindow* window, QQuickItem* item) {
    // Mouse events need window coordinates, while an item's own position is relative to its
    // parent. The item must not be null, so callers wait for it or check it first where it may not
    // be there yet.
    const QPointF middle = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, middle.toPoint());
}

// A window like the program's with a folder holding a progress file and another file.
struct Fixture {
    QTemporaryDir folder;
    testing::ScreenHarness harness;
    // Declared last and so destroyed first, before the harness whose engine and window it was
    // given.
    std::unique_ptr<QuickFileChooser> chooser;

    // Both files are closed, and so fully written, when the QFile objects go out of scope at the
    // end of the constructor, before a dialog can list the folder.
    Fixture() {
        QFile progress(folder.filePath(QStringLiteral("progress.json")));
        progress.open(QIODevice::WriteOnly);
        progress.write("{}");
        QFile notes(folder.filePath(QStringLiteral("notes.txt")));
        notes.open(QIODevice::WriteOnly);
        notes.write("notes");
    }

    // Loading comes first, since the chooser is built from the harness's engine and window. It
    // returns a bool so that the test function itself can stop with QVERIFY; on false the chooser
    // is still null.
    bool open() {
        if (!harness.load("import QtQuick\nRectangle { color: \"white\" }\n")) {
            return false;
        }
        chooser =
            std::make_unique<QuickFileChooser>(harness.engine(), harness.window(), folder.path());
        return true;
    }

    QQuickWindow* window() const { return harness.window(); }
};

}  // namespace

class TestFileChooser : public QObject {
    Q_OBJECT

  private slots:
    // Extensions become patterns with or without their leading dot. Types are turned into
    // extensions when none are given, missing labels are replaced by the patterns, and a group
    // that yields no extension accepts every file. The backup row names JSON in both ways and
    // still gets the pattern once.
    void nameFilters_data() {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QStringList>("mimeTypes");
        QTest::addColumn<QStringList>("extensions");
        QTest::addColumn<QString>("filter");
        QTest::newRow("backup") << "Mindwick progress" << QStringList{"application/json"}
                                << QStringList{"json"} << "Mindwick progress (*.json)";
        QTest::newRow("dotted extensions")
            << "Pictures" << QStringList{} << QStringList{".jpg", "png"}
            << "Pictures (*.jpg *.png)";
        QTest::newRow("types only") << "Progress" << QStringList{"application/json"}
                                    << QStringList{} << "Progress (*.json)";
        QTest::newRow("no label") << "" << QStringList{} << QStringList{"json"}
                                  << "*.json (*.json)";
        QTest::newRow("nothing named")
            << "Anything" << QStringList{"no/such-type"} << QStringList{} << "Anything (*)";
    }

    void nameFilters() {
        QFETCH(QString, label);
        QFETCH(QStringList, mimeTypes);
        QFETCH(QStringList, extensions);
        QFETCH(QString, filter);
        QCOMPARE(QuickFileChooser::nameFilter(FileTypeGroup{label, mimeTypes, {}, extensions}),
                 filter);
    }

    void anOpenDialogOffersTheGroupsFilesAndGivesTheChosenOne() {
        Fixture f;
        QVERIFY(f.open());
        QVERIFY(f.chooser->isAvailable());
        // The task is kept and not waited for yet: waiting here would block the clicks that are to
        // finish it.
        QCoro::Task<std::optional<QString>> choice = f.chooser->chooseFileToOpen(kProgress);
        // The dialog comes up through the event loop, so this keeps processing events until it is
        // there.
        QTRY_VERIFY(f.chooser->openDialog());
        QCOMPARE(f.chooser->openDialog()->property("nameFilters").toStringList(),
                 QStringList{"Mindwick progress (*.json)"});
        // Drawn in the program's window, listing only the progress file of the folder.
        QTRY_VERIFY(entry(f.window(), QStringLiteral("progress.json")));
        QQuickItem* list = named(f.window(), QStringLiteral("fileDialogListView"));
        QVERIFY(list);
        // The folder is listed in the background, so the count is retried. Once it has settled at
        // one, the check for notes.txt needs no retry.
        QTRY_COMPARE(list->property("count").toInt(), 1);
        QVERIFY(!entry(f.window(), QStringLiteral("notes.txt")));

        // A single click only selects the file; the Open button accepts it.
        click(f.window(), entry(f.window(), QStringLiteral("progress.json")));
        QQuickItem* openButton = button(f.window(), QStringLiteral("Open"));
        QVERIFY(openButton);
        click(f.window(), openButton);
        // The task is moved into wait. The expected value is a plain local path, not a file URL.
        QCOMPARE(testing::wait(std::move(choice)),
                 std::optional<QString>(f.folder.filePath(QStringLiteral("progress.json"))));
        QTRY_VERIFY(!named(f.window(), QStringLiteral("fileDialogListView")));
        // QML reports mistakes as warnings and carries on, so a dialog that seems to work can
        // still have failed in part.
        QVERIFY2(f.harness.warnings().isEmpty(), qPrintable(f.harness.warnings().join(u'\n')));
    }

    void aSaveDialogSuggestsTheName_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("saved");
        // An empty typed means that the suggested name is left alone.
        QTest::newRow("as suggested") << ""
                                      << "mindwick-progress-2025-03-05.json";
        QTest::newRow("renamed") << "spring.json"
                                 << "spring.json";
    }

    void aSaveDialogSuggestsTheName() {
        QFETCH(QString, typed);
        QFETCH(QString, saved);
        Fixture f;
        QVERIFY(f.open());
        QCoro::Task<std::optional<QString>> choice =
            f.chooser->chooseFileToSave(QStringLiteral("mindwick-progress-2025-03-05.json"));
        QQuickItem* name = nullptr;
        // The assignment is repeated with each try until the field appears, which leaves the found
        // item in name. The inner parentheses mark it as an assignment, not a mistyped comparison.
        QTRY_VERIFY((name = named(f.window(), QStringLiteral("fileNameTextField"))));
        QCOMPARE(name->property("text").toString(),
                 QStringLiteral("mindwick-progress-2025-03-05.json"));
        if (!typed.isEmpty()) {
            // The click gives the field the focus, and selecting everything lets the first key
            // replace the suggestion instead of adding to it.
            click(f.window(), name);
            QTest::keySequence(f.window(), QKeySequence::SelectAll);
            for (const QChar c : typed) {
                // toLatin1 limits the typed names in the table to Latin-1 characters.
                QTest::keyClick(f.window(), c.toLatin1());
            }
            QCOMPARE(name->property("text").toString(), typed);
        }
        QQuickItem* saveButton = button(f.window(), QStringLiteral("Save"));
        QVERIFY(saveButton);
        click(f.window(), saveButton);
        QCOMPARE(testing::wait(std::move(choice)),
                 std::optional<QString>(f.folder.filePath(saved)));
        QVERIFY2(f.harness.warnings().isEmpty(), qPrintable(f.harness.warnings().join(u'\n')));
    }

    void aCancelStaysACancel_data() {
        QTest::addColumn<bool>("save");
        QTest::addColumn<bool>("escape");
        QTest::newRow("open, Cancel") << false << false;
        QTest::newRow("save, Cancel") << true << false;
        QTest::newRow("open, Escape") << false << true;
    }

    void aCancelStaysACancel() {
        QFETCH(bool, save);
        QFETCH(bool, escape);
        Fixture f;
        QVERIFY(f.open());
        QCoro::Task<std::optional<QString>> choice =
            save ? f.chooser->chooseFileToSave(QStringLiteral("x.json"))
                 : f.chooser->chooseFileToOpen(kProgress);
        // A listed file shows that the dialog is up and can take input. The save dialog lists the
        // folder as well, so this works for both kinds.
        QTRY_VERIFY(entry(f.window(), QStringLiteral("progress.json")));
        if (escape) {
            QTest::keyClick(f.window(), Qt::Key_Escape);
        } else {
            click(f.window(), button(f.window(), QStringLiteral("Cancel")));
        }
        // A cancel gives an empty optional, not an empty string.
        QCOMPARE(testing::wait(std::move(choice)), std::optional<QString>());
        // The next request opens a dialog again.
        QCoro::Task<std::optional<QString>> again = f.chooser->chooseFileToOpen(kProgress);
        QTRY_VERIFY(f.chooser->openDialog());
        click(f.window(), button(f.window(), QStringLiteral("Cancel")));
        QCOMPARE(testing::wait(std::move(again)), std::optional<QString>());
        QVERIFY2(f.harness.warnings().isEmpty(), qPrintable(f.harness.warnings().join(u'\n')));
    }

    void aSecondRequestWhileOneIsOpenIsACancel() {
        Fixture f;
        QVERIFY(f.open());
        QCoro::Task<std::optional<QString>> first = f.chooser->chooseFileToOpen(kProgress);
        QTRY_VERIFY(f.chooser->openDialog());
        // The second request ends at once with no choice and leaves the first dialog open, as the
        // Cancel button clicked below shows.
        QCOMPARE(testing::wait(f.chooser->chooseFileToSave(QStringLiteral("x.json"))),
                 std::optional<QString>());
        click(f.window(), button(f.window(), QStringLiteral("Cancel")));
        QCOMPARE(testing::wait(std::move(first)), std::optional<QString>());
    }

    void aWindowThatGoesAwayCancels() {
        QTemporaryDir folder;
        // No Fixture here: the harness has to go while the chooser lives on, so it is held by a
        // pointer of its own.
        auto harness = std::make_unique<testing::ScreenHarness>();
        QVERIFY(harness->load("import QtQuick\nItem {}\n"));
        QuickFileChooser chooser(harness->engine(), harness->window(), folder.path());
        QCoro::Task<std::optional<QString>> choice = chooser.chooseFileToOpen(kProgress);
        QTRY_VERIFY(chooser.openDialog());
        // Destroys the engine and the window with the dialog still open. The pending task must end
        // by itself, or the wait below would have nothing to wake it.
        harness.reset();
        QCOMPARE(testing::wait(std::move(choice)), std::optional<QString>());
        QVERIFY(!chooser.isAvailable());
        QCOMPARE(testing::wait(chooser.chooseFileToOpen(kProgress)), std::optional<QString>());
    }
};

// The dialogs need a window and input events, so this takes the GUI main and not the guiless one.
QTEST_MAIN(TestFileChooser)
#include "test_file_chooser.moc"
