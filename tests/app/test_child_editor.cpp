/*
 * Exercises ChildEditor, which adds, edits and deletes a child, and MonthGrid, which picks a day
 * by key or cell. An editor test opens a Household on a clock fixed at one moment, builds an
 * editor with an empty id for a new child or a stored id for an existing one, changes fields and
 * then waits for save(), remove() or pickPhoto(). Results are read back from the editor, its
 * signals, the AppState and the store beneath it. Changed fields stay inside the editor until
 * save(). The MonthGrid tests need no household and set their range as ISO date text.
 */
#include <QFile>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "child_editor.h"
#include "fake_file_chooser.h"
#include "month_grid.h"
#include "state_fixture.h"
#include "wait.h"

using namespace mindwick;
using namespace mindwick::testing;

namespace {

// Saturday 7 March 2026, at noon local time.
const QDateTime kNow(QDate(2026, 3, 7), QTime(12, 0));

// A plain function to hand to setClock. It gives the same stamp at each call, so creation times
// can be compared exactly and today is 7 March 2026 on whatever day the tests run.
Timestamp nowStamp() {
    return Timestamp::fromDateTime(kNow);
}

// A household with no packs on the device, its clock at kNow.
struct Household {
    StateFixture fixture;
    AppState* state = nullptr;

    Household() {
        state = &fixture.open({});
        state->setClock(nowStamp);
    }
    // Ada: grade 3, OLSAT, with a photo text, a test date and a creation time in 2025.
    ChildProfile addAda() {
        // The creation time lies well before the clock, so an edit that stamped the profile anew
        // would show up as a difference.
        const ChildProfile ada{.id = newId(),
                               .nickname = QStringLiteral("Ada"),
                               .avatar = QStringLiteral("fox"),
                               .photo = QStringLiteral("cGhvdG8="),
                               .grade = QStringLiteral("3"),
                               .test = QStringLiteral("olsat"),
                               .testDate = QDate(2026, 5, 2),
                               .createdAt = Timestamp::fromDateTime(
                                   QDateTime(QDate(2025, 9, 1), QTime(8, 30), Qt::UTC))};
        // The profile is written to the store directly, not through the state, so the household is
        // loaded again before anything looks for Ada in it.
        state->store().saveChild(ada);
        testing::wait(state->loadHousehold());
        return ada;
    }
};

// A folder with picture files to choose from.
struct Pictures {
    // Removes the folder and its files when it goes, so a Pictures must outlive the picking of its
    // files.
    QTemporaryDir dir;

    QString png() const {
        // Neither square nor as large as the stored photo: 40 x 30 has to become 256 x 256, so the
        // size check proves that the picture was really reworked.
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(QColor(40, 120, 200));
        const QString path = dir.filePath(QStringLiteral("beach.png"));
        image.save(path);
        return path;
    }
    // Only the name says picture; the content is text, so decoding has to fail however well the
    // extension fits.
    QString textNamedJpg() const {
        const QString path = dir.filePath(QStringLiteral("notes.jpg"));
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write("Shopping: milk, bread, crayons.\n");
        return path;
    }
    QString missing() const { return dir.filePath(QStringLiteral("gone.jpg")); }
};

}  // namespace

class TestChildEditor : public QObject {
    Q_OBJECT

  private slots:
    // A new child starts from the defaults; an existing one from its profile.
    void startingValues() {
        Household h;
        const ChildProfile ada = h.addAda();
        ChildEditor fresh(h.state, QString());
        QVERIFY(fresh.isNew());
        QCOMPARE(fresh.title(), QStringLiteral("Add a child"));
        QCOMPARE(fresh.nickname(), QString());
        QCOMPARE(fresh.avatar(), QStringLiteral("owl"));
        QVERIFY(!fresh.hasPhoto());
        QCOMPARE(fresh.grade(), QStringLiteral("2"));
        QCOMPARE(fresh.test(), QStringLiteral("cogat"));
        QCOMPARE(fresh.dateText(), QStringLiteral("Not set"));
        QCOMPARE(fresh.error(), QString());

        ChildEditor edit(h.state, ada.id);
        QVERIFY(!edit.isNew());
        QCOMPARE(edit.title(), QStringLiteral("Edit Ada"));
        QCOMPARE(edit.deleteTitle(), QStringLiteral("Delete Ada?"));
        QCOMPARE(edit.nickname(), QStringLiteral("Ada"));
        QCOMPARE(edit.avatar(), QStringLiteral("fox"));
        QCOMPARE(edit.photoText(), QStringLiteral("cGhvdG8="));
        QCOMPARE(edit.grade(), QStringLiteral("3"));
        QCOMPARE(edit.test(), QStringLiteral("olsat"));
        QCOMPARE(edit.testDate(), std::optional<QDate>(QDate(2026, 5, 2)));
        // The title keeps the stored nickname while another is typed.
        edit.setNickname(QStringLiteral("Ada Lou"));
        QCOMPARE(edit.title(), QStringLiteral("Edit Ada"));
    }

    void choicesAndTheirLabels() {
        QStringList grades;
        for (const QVariant& g : ChildEditor::grades()) {
            grades.append(g.toMap().value(QStringLiteral("label")).toString());
        }
        QCOMPARE(grades, QStringList({"Kindergarten", "Grade 1", "Grade 2", "Grade 3", "Grade 4",
                                      "Grade 5", "Grade 6", "Grade 7", "Grade 8"}));
        QStringList tests;
        for (const QVariant& t : ChildEditor::tests()) {
            // Value and label are joined so that one comparison covers both the pairing and the
            // order; setTestIndex() counts in this same order.
            tests.append(t.toMap().value(QStringLiteral("value")).toString() + u'=' +
                         t.toMap().value(QStringLiteral("label")).toString());
        }
        QCOMPARE(tests, QStringList({"cogat=CogAT®", "olsat=OLSAT®", "nnat=NNAT®", "ccat=CCAT"}));
        QCOMPARE(ChildEditor::avatars(),
                 QStringList({"owl", "fox", "rocket", "star", "cat", "dino", "robot", "flower"}));
        QVERIFY(!ChildEditor(nullptr, QString()).canTakePhoto());
    }

    // What typing a nickname and saving does: the trimmed name is stored, or the nickname's
    // message is shown and nothing is stored.
    void saveRules_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("stored");
        const QString empty = QStringLiteral("Please enter a nickname");
        const QString tooLong = QStringLiteral("Keep it to 20 characters");
        const QString numbers = QStringLiteral("Just a nickname, please (no emails or numbers)");
        QTest::newRow("spaces around") << "  Ada  "
                                       << ""
                                       << "Ada";
        QTest::newRow("empty") << "" << empty << "";
        QTest::newRow("spaces only") << "    " << empty << "";
        // Twenty characters is the longest nickname taken and 21 is one too many.
        QTest::newRow("20 letters") << QString(20, u'a') << "" << QString(20, u'a');
        QTest::newRow("21 letters") << QString(21, u'a') << tooLong << "";
        QTest::newRow("an e-mail address") << "ada@example.org" << numbers << "";
        // Four digits in a row are refused while the three in the next row pass, so the limit lies
        // between them.
        QTest::newRow("a year") << "Ada 2019" << numbers << "";
        QTest::newRow("three digits") << "Ada 123"
                                      << ""
                                      << "Ada 123";
    }
    void saveRules() {
        QFETCH(QString, typed);
        QFETCH(QString, error);
        QFETCH(QString, stored);
        Household h;
        ChildEditor editor(h.state, QString());
        QSignalSpy saved(&editor, &ChildEditor::saved);
        editor.setNickname(typed);
        testing::wait(editor.save());
        QCOMPARE(editor.error(), error);
        // A refused save emits nothing and adds no child. The test then saves a good nickname with
        // the same editor, which clears the message and joins the path of the rows that passed at
        // once.
        if (!error.isEmpty()) {
            QCOMPARE(saved.count(), 0);
            QVERIFY(h.state->children().empty());
            // The message stays while the grown-up types, until the next save.
            editor.setNickname(QStringLiteral("Ada"));
            QCOMPARE(editor.error(), error);
            testing::wait(editor.save());
            QCOMPARE(editor.error(), QString());
            // From here the expected nickname is the corrected one, so the checks below serve both
            // paths; one saved signal is right for both because the refused save sent none.
            stored = QStringLiteral("Ada");
        }
        QCOMPARE(saved.count(), 1);
        QCOMPARE(saved.first().first().toMap().value(QStringLiteral("nickname")).toString(),
                 stored);
        QCOMPARE(h.state->children().size(), std::size_t(1));
        QCOMPARE(h.state->children().front().nickname, stored);
        // Looks in the store as well, since a child that was only in memory would be lost at the
        // next start.
        QCOMPARE(h.fixture.state->store().children().front().nickname, stored);
    }

    // A new child gets a new id and the time now, and is not chosen.
    void aNewChildIsAddedNotChosen() {
        Household h;
        ChildEditor editor(h.state, QString());
        editor.setNickname(QStringLiteral("Ben"));
        editor.chooseAvatar(QStringLiteral("rocket"));
        // Index 0 is Kindergarten, stored as K, and index 3 is the fourth test, ccat; the profile
        // holds the values, not the places or labels.
        editor.setGradeIndex(0);
        editor.setTestIndex(3);
        editor.setTestDate(QDate(2026, 11, 20));
        QSignalSpy saved(&editor, &ChildEditor::saved);
        testing::wait(editor.save());
        QCOMPARE(saved.count(), 1);
        const ChildProfile ben = *editor.savedProfile();
        QVERIFY(looksLikeId(ben.id));
        QCOMPARE(ben.createdAt, nowStamp());
        // The id is made afresh and cannot be known ahead, so it is copied from the result;
        // everything else is spelled out.
        const ChildProfile expected{.id = ben.id,
                                    .nickname = QStringLiteral("Ben"),
                                    .avatar = QStringLiteral("rocket"),
                                    .photo = std::nullopt,
                                    .grade = QStringLiteral("K"),
                                    .test = QStringLiteral("ccat"),
                                    .testDate = QDate(2026, 11, 20),
                                    .createdAt = nowStamp()};
        QCOMPARE(ben, expected);
        QCOMPARE(h.state->children().size(), std::size_t(1));
        QCOMPARE(h.state->children().front(), expected);
        QVERIFY(!h.state->child());
        QCOMPARE(saved.first().first().toMap(), toVariant(expected));
        // Two new children never share an id.
        ChildEditor another(h.state, QString());
        another.setNickname(QStringLiteral("Cy"));
        testing::wait(another.save());
        QVERIFY(another.savedProfile()->id != ben.id);
    }

    // Editing keeps the id and the creation time; the chosen child is chosen again with its
    // new values.
    void anEditKeepsIdAndCreationTime() {
        Household h;
        const ChildProfile ada = h.addAda();
        // Ada has to be the chosen child before the edit, as the last checks are about the choice
        // following her new values.
        testing::wait(h.state->choose(ada));
        ChildEditor editor(h.state, ada.id);
        editor.setNickname(QStringLiteral(" Ada Lou "));
        editor.setGrade(QStringLiteral("4"));
        editor.clearTestDate();
        testing::wait(editor.save());
        const ChildProfile saved = *editor.savedProfile();
        QCOMPARE(saved.id, ada.id);
        QCOMPARE(saved.createdAt, ada.createdAt);
        QCOMPARE(saved.nickname, QStringLiteral("Ada Lou"));
        // The editor was given no new photo, so the one already there has to come through the save
        // unchanged.
        QCOMPARE(saved.photo, ada.photo);
        QCOMPARE(saved.testDate, std::optional<QDate>());
        QCOMPARE(h.state->children().size(), std::size_t(1));
        QCOMPARE(h.state->children().front(), saved);
        QVERIFY(h.state->child());
        // Ada was chosen with grade 3; a 4 here shows that the chosen child was renewed along with
        // the list.
        QCOMPARE(h.state->child()->grade, QStringLiteral("4"));
    }

    // Deleting removes the child with its answers, tests and saved questions; a chosen child
    // is chosen no more.
    void deletingRemovesTheChildAndItsHistory() {
        Household h;
        const ChildProfile ada = h.addAda();
        const ChildProfile ben = h.fixture.addChild(QStringLiteral("Ben"), "cogat", "1");
        // Ada gets a saved question and an answer under her id, so that the empty results after
        // the removal mean something; without them those checks would pass even if nothing were
        // deleted.
        h.state->store().setSaved(ada.id, {QStringLiteral("q1")});
        h.state->store().addAttempt(Attempt{.id = newId(),
                                            .childId = ada.id,
                                            .pack = QStringLiteral("olsat-b"),
                                            .itemId = QStringLiteral("q1"),
                                            .section = QStringLiteral("verbal"),
                                            .chosen = QStringLiteral("A"),
                                            .correct = true,
                                            .ms = 1200,
                                            .answeredAt = nowStamp()});
        testing::wait(h.state->choose(ada));
        ChildEditor editor(h.state, ada.id);
        QSignalSpy deleted(&editor, &ChildEditor::deleted);
        testing::wait(editor.remove());
        QCOMPARE(deleted.count(), 1);
        QCOMPARE(h.state->children().size(), std::size_t(1));
        QCOMPARE(h.state->children().front().id, ben.id);
        QVERIFY(!h.state->child());
        QVERIFY(h.state->store().attempts(ada.id).empty());
        QVERIFY(h.state->store().saved(ada.id).isEmpty());
        // A new child has nothing to delete.
        ChildEditor fresh(h.state, QString());
        QSignalSpy none(&fresh, &ChildEditor::deleted);
        testing::wait(fresh.remove());
        QCOMPARE(none.count(), 0);
        QCOMPARE(h.state->children().size(), std::size_t(1));
    }

    // Choosing an avatar removes the photo; removing the photo shows the avatar chosen before.
    void avatarsAndThePhoto() {
        Household h;
        const ChildProfile ada = h.addAda();
        ChildEditor editor(h.state, ada.id);
        QVERIFY(editor.hasPhoto());
        // The avatar was there under the photo the whole time, so fox needs no setting again.
        editor.removePhoto();
        QVERIFY(!editor.hasPhoto());
        QCOMPARE(editor.avatar(), QStringLiteral("fox"));
        editor.chooseAvatar(QStringLiteral("dino"));
        QCOMPARE(editor.avatar(), QStringLiteral("dino"));
        editor.chooseAvatar(QStringLiteral("dragon"));  // no such avatar
        QCOMPARE(editor.avatar(), QStringLiteral("dino"));

        Pictures pictures;
        // Shared between the test and the editor, so an answer set here is the one the editor
        // gets, and both calls of pickPhoto() below use it.
        auto chooser = std::make_shared<FakeFileChooser>();
        chooser->answer = pictures.png();
        editor.setFileChooser(chooser);
        testing::wait(editor.pickPhoto());
        QVERIFY(editor.hasPhoto());
        QCOMPARE(editor.avatar(), QStringLiteral("dino"));  // kept for when the photo goes
        // This drops the photo, and cat replaces dino as the avatar kept beneath; the next pick
        // and removal bring back cat.
        editor.chooseAvatar(QStringLiteral("cat"));
        QVERIFY(!editor.hasPhoto());
        testing::wait(editor.pickPhoto());
        editor.removePhoto();
        QCOMPARE(editor.avatar(), QStringLiteral("cat"));
    }

    // Picking a photo: a picture becomes a 256 x 256 JPEG photo; anything else leaves the photo
    // as it was with the notice; cancelling does nothing at all.
    void pickingAPhoto_data() {
        QTest::addColumn<QString>("file");  // "" for cancelling
        QTest::addColumn<bool>("taken");
        QTest::addColumn<bool>("notice");
        QTest::newRow("a picture") << "png" << true << false;
        QTest::newRow("a text file named .jpg") << "text" << false << true;
        QTest::newRow("a file that is gone") << "missing" << false << true;
        // No branch of the test matches this, so the chooser keeps its default answer, which
        // stands for cancelling.
        QTest::newRow("cancelled") << "" << false << false;
    }
    void pickingAPhoto() {
        QFETCH(QString, file);
        QFETCH(bool, taken);
        QFETCH(bool, notice);
        Household h;
        const ChildProfile ada = h.addAda();
        Pictures pictures;
        auto chooser = std::make_shared<FakeFileChooser>();
        // The rows hold a word rather than a path because the temporary folder exists only once
        // the test body runs.
        if (file == u"png") {
            chooser->answer = pictures.png();
        } else if (file == u"text") {
            chooser->answer = pictures.textNamedJpg();
        } else if (file == u"missing") {
            chooser->answer = pictures.missing();
        }
        ChildEditor editor(h.state, ada.id);
        editor.setFileChooser(chooser);
        QSignalSpy notices(&editor, &ChildEditor::notice);
        testing::wait(editor.pickPhoto());
        // Checked in the cancelled row too, as the types are offered before the user decides.
        QCOMPARE(chooser->lastTypes.extensions.contains(QStringLiteral("jpg")), true);
        QCOMPARE(chooser->lastTypes.extensions.contains(QStringLiteral("png")), true);
        QCOMPARE(notices.count(), notice ? 1 : 0);
        if (notice) {
            QCOMPARE(notices.first().first().toString(),
                     QStringLiteral("Couldn't open that picture. Please choose another."));
        }
        if (taken) {
            // The photo is kept as Base64 text, so it is turned back into bytes and decoded before
            // its size can be read.
            const QImage photo =
                QImage::fromData(QByteArray::fromBase64(editor.photoText().toLatin1()));
            QCOMPARE(photo.size(), QSize(256, 256));
        } else {
            QCOMPARE(editor.photo(), ada.photo);
        }
        // The busy mark has to be gone on each way out, or the editor would look occupied for good
        // after a bad file or a cancel.
        QVERIFY(!editor.busyWithPhoto());
        // Nothing is stored before "Save".
        QCOMPARE(h.state->children().front(), ada);
    }

    // An editor that went away while its photo was being made is left alone.
    void aPhotoForAnEditorThatWentAway() {
        Household h;
        Pictures pictures;
        auto chooser = std::make_shared<FakeFileChooser>();
        chooser->answer = pictures.png();
        auto editor = std::make_unique<ChildEditor>(h.state, QString());
        editor->setFileChooser(chooser);
        // pickPhoto() runs up to its first suspension before it returns, so the editor is already
        // busy and can be destroyed with the work half done. Waiting for the task afterwards
        // checks that it still comes to its end with the editor gone.
        QCoro::Task<void> picking = editor->pickPhoto();
        QVERIFY(editor->busyWithPhoto());
        editor.reset();
        testing::wait(std::move(picking));
        QVERIFY(h.state->children().empty());
    }

    // The date: its text, and the days the picker offers (today to 1 January of the year after
    // next) and where it starts.
    void theTestDate_data() {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("start");
        QTest::newRow("none") << QDate() << "Not set" << QDate(2026, 3, 7);
        QTest::newRow("today") << QDate(2026, 3, 7) << "Sat, Mar 7" << QDate(2026, 3, 7);
        QTest::newRow("ahead") << QDate(2027, 10, 14) << "Thu, Oct 14" << QDate(2027, 10, 14);
        // Text and picker part ways here: a past date is still shown as it is, but the picker
        // starts at the first day that can be picked.
        QTest::newRow("passed: the picker starts today")
            << QDate(2025, 12, 1) << "Mon, Dec 1" << QDate(2026, 3, 7);
        QTest::newRow("the last day offered")
            << QDate(2028, 1, 1) << "Sat, Jan 1" << QDate(2028, 1, 1);
        // Later than the range, so the start is drawn back to 1 January 2028 while the text keeps
        // 1 June.
        QTest::newRow("beyond it") << QDate(2029, 6, 1) << "Fri, Jun 1" << QDate(2028, 1, 1);
    }
    void theTestDate() {
        QFETCH(QDate, date);
        QFETCH(QString, text);
        QFETCH(QDate, start);
        Household h;
        ChildEditor editor(h.state, QString());
        // Both ends follow from the clock: today is 7 March 2026, and the year after next is 2028.
        QCOMPARE(editor.firstDate(), QStringLiteral("2026-03-07"));
        QCOMPARE(editor.lastDate(), QStringLiteral("2028-01-01"));
        // An invalid QDate in the row stands for no date and is turned into an empty optional,
        // which is what the editor takes for none.
        editor.setTestDate(date.isValid() ? std::optional<QDate>(date) : std::nullopt);
        QCOMPARE(editor.dateText(), text);
        QCOMPARE(editor.hasTestDate(), date.isValid());
        QCOMPARE(editor.pickerStartDay(), start);
        // The text form is ISO, and it replaces whatever date the row had set.
        editor.setTestDateText(QStringLiteral("2026-12-24"));
        QCOMPARE(editor.dateText(), QStringLiteral("Thu, Dec 24"));
        editor.clearTestDate();
        QCOMPARE(editor.dateText(), QStringLiteral("Not set"));
    }

    // The month grid: the keys move the picked day, never out of the allowed days.
    void monthGridKeys_data() {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<int>("key");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<bool>("used");
        // Allowed: 7 March 2026 to 1 January 2028.
        QTest::newRow("right") << QDate(2026, 6, 10) << int(Qt::Key_Right) << QDate(2026, 6, 11)
                               << true;
        QTest::newRow("left") << QDate(2026, 6, 10) << int(Qt::Key_Left) << QDate(2026, 6, 9)
                              << true;
        // 28 June plus seven days is 5 July, so the page turns with the day.
        QTest::newRow("down a week")
            << QDate(2026, 6, 28) << int(Qt::Key_Down) << QDate(2026, 7, 5) << true;
        QTest::newRow("up a week")
            << QDate(2026, 6, 3) << int(Qt::Key_Up) << QDate(2026, 5, 27) << true;
        QTest::newRow("next month")
            << QDate(2026, 6, 10) << int(Qt::Key_PageDown) << QDate(2026, 7, 10) << true;
        // February 2027 has 28 days, so the 31st becomes the last day there is rather than running
        // on into March.
        QTest::newRow("31 January, next month")
            << QDate(2027, 1, 31) << int(Qt::Key_PageDown) << QDate(2027, 2, 28) << true;
        QTest::newRow("previous month")
            << QDate(2026, 6, 10) << int(Qt::Key_PageUp) << QDate(2026, 5, 10) << true;
        // 10 June 2026 is a Wednesday and weeks begin on Sunday: Home goes back three days to the
        // 7th, End goes on three to the 13th.
        QTest::newRow("start of the week")
            << QDate(2026, 6, 10) << int(Qt::Key_Home) << QDate(2026, 6, 7) << true;
        QTest::newRow("end of the week")
            << QDate(2026, 6, 10) << int(Qt::Key_End) << QDate(2026, 6, 13) << true;
        // The day cannot move, yet the key counts as used, so a caller can tell this from a key
        // that means nothing to the grid.
        QTest::newRow("not before the first day")
            << QDate(2026, 3, 7) << int(Qt::Key_Left) << QDate(2026, 3, 7) << true;
        // A month back would be 2 March, five days too early, so the result is held at 7 March.
        QTest::newRow("a month back stops at the first day")
            << QDate(2026, 4, 2) << int(Qt::Key_PageUp) << QDate(2026, 3, 7) << true;
        QTest::newRow("not after the last day")
            << QDate(2027, 12, 29) << int(Qt::Key_Down) << QDate(2028, 1, 1) << true;
        QTest::newRow("a letter") << QDate(2026, 6, 10) << int(Qt::Key_A) << QDate(2026, 6, 10)
                                  << false;
    }
    void monthGridKeys() {
        QFETCH(QDate, from);
        QFETCH(int, key);
        QFETCH(QDate, to);
        QFETCH(bool, used);
        MonthGrid grid;
        // The first day, the last day and the picked day go in together, so the limits are in
        // place before a key is handled.
        grid.reset(QStringLiteral("2026-03-07"), QStringLiteral("2028-01-01"), isoDateText(from));
        QCOMPARE(grid.selected(), from);
        QCOMPARE(grid.handleKey(key), used);
        QCOMPARE(grid.selected(), to);
        QCOMPARE(grid.month(), QDate(to.year(), to.month(), 1));
    }

    // The page of a month: six weeks from a Sunday, the days outside the range not to be picked,
    // each named in full, and the month buttons only where there are days to pick.
    void monthGridPage() {
        MonthGrid grid;
        grid.reset(QStringLiteral("2026-03-07"), QStringLiteral("2028-01-01"),
                   QStringLiteral("2026-03-07"));
        QCOMPARE(grid.title(), QStringLiteral("March 2026"));
        QCOMPARE(grid.selectedLabel(), QStringLiteral("Sat, Mar 7"));
        const QVariantList days = grid.days();
        // Six rows of seven even though March 2026 would fit in five, so cell numbers run from 0
        // to 41 on this page.
        QCOMPARE(days.size(), 42);
        const QVariantMap first = days.front().toMap();
        QCOMPARE(first.value("date").toString(), QStringLiteral("2026-03-01"));  // a Sunday
        QVERIFY(first.value("inMonth").toBool());
        QVERIFY(!first.value("enabled").toBool());  // before the first day
        // 1 March is cell 0, so in this month day n sits in cell n - 1 and the 7th is cell 6.
        const QVariantMap seventh = days.at(6).toMap();
        QVERIFY(seventh.value("enabled").toBool());
        QVERIFY(seventh.value("selected").toBool());
        QCOMPARE(seventh.value("name").toString(), QStringLiteral("Saturday, March 7, 2026"));
        QCOMPARE(grid.selectedCell(), 6);
        QVERIFY(!days.at(31).toMap().value("inMonth").toBool());  // 1 April
        QVERIFY(!grid.pick(3));                                   // 4 March: before the first day
        QVERIFY(grid.pick(20));                                   // 21 March
        QCOMPARE(grid.selected(), QDate(2026, 3, 21));
        // The whole of February lies before the first day, so there is nothing to go back to.
        QVERIFY(!grid.canGoBack());
        QVERIFY(grid.canGoForward());
        // Picking a day elsewhere turns the page to January 2028. That month begins on a Saturday,
        // so its first row starts on Sunday 26 December 2027.
        grid.select(QDate(2028, 1, 1));
        QVERIFY(grid.canGoBack());
        QVERIFY(!grid.canGoForward());
        QCOMPARE(grid.days().front().toMap().value("date").toString(),
                 QStringLiteral("2027-12-26"));
        QCOMPARE(grid.weekdays().front().toMap().value("name").toString(),
                 QStringLiteral("Sunday"));
    }
};

QTEST_MAIN(TestChildEditor)
#include "test_child_editor.moc"
