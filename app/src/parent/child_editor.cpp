/*
 * Holds a working copy of one child's profile, changes it through checked setters, and writes it
 * to the app state on request. load fills the copy from the stored child or from defaults, and
 * runs again whenever the state or the child id changes. Setters emit changed just when a value
 * really differs, which keeps two-way QML bindings from looping. save, remove and pickPhoto are
 * coroutines: they copy what they need before waiting, then check that the editor still exists
 * before touching its members. save and remove share one busy flag, while photo picks are counted
 * apart because they may overlap.
 */
#include "child_editor.h"

#include <QImageReader>
#include <QLocale>
#include <QQmlEngine>
#include <algorithm>

#include "background.h"
#include "child_card.h"
#include "profile_photo.h"
#include "timestamp.h"

namespace mindwick {

namespace {

// The position in this list is the index the screen uses: "K" is 0, so grade "2" is 3. grades()
// and gradeIndex() both read it, which keeps the labels and the selection in step. The setters
// refuse values that are not listed.
const QStringList& gradeValues() {
    static const QStringList values{QStringLiteral("K"), QStringLiteral("1"), QStringLiteral("2"),
                                    QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("5"),
                                    QStringLiteral("6"), QStringLiteral("7"), QStringLiteral("8")};
    return values;
}

const QStringList& testValues() {
    static const QStringList values{QStringLiteral("cogat"), QStringLiteral("olsat"),
                                    QStringLiteral("nnat"), QStringLiteral("ccat")};
    return values;
}

QVariantList choices(const QStringList& values, QString (*label)(const QString&)) {
    QVariantList list;
    for (const QString& value : values) {
        list.append(
            QVariantMap{{QStringLiteral("value"), value}, {QStringLiteral("label"), label(value)}});
    }
    return list;
}

// The pictures the open dialog offers: the common photo formats this build can read.
platform::FileTypeGroup pictureTypes() {
    // Formats are filtered by what QImageReader reports, since some come from plugins: without a
    // WebP plugin, both the extension and the MIME type drop out. "jpg" and "jpeg" are listed
    // apart because each is matched as a file extension of its own.
    static const QList<QByteArray> formats{"jpg", "jpeg", "png", "gif", "bmp", "webp"};
    const QList<QByteArray> readable = QImageReader::supportedImageFormats();
    const QList<QByteArray> mimes = QImageReader::supportedMimeTypes();
    platform::FileTypeGroup types;
    types.label = QStringLiteral("Pictures");
    for (const QByteArray& format : formats) {
        if (readable.contains(format)) {
            types.extensions.append(QString::fromLatin1(format));
        }
    }
    for (const char* mime : {"image/jpeg", "image/png", "image/gif", "image/bmp", "image/webp"}) {
        if (mimes.contains(QByteArray(mime))) {
            types.mimeTypes.append(QString::fromLatin1(mime));
        }
    }
    return types;
}

}  // namespace

ChildEditor::ChildEditor(QObject* parent) : QObject(parent) {
    load();
}

ChildEditor::ChildEditor(AppState* state, const QString& childId, QObject* parent)
    : QObject(parent), m_state(state), m_childId(childId) {
    load();
}

void ChildEditor::setState(AppState* state) {
    if (state != m_state) {
        // The editor does not connect to AppState::changed, so a household update elsewhere cannot
        // overwrite what the grown-up is typing.
        m_state = state;
        load();
    }
}

void ChildEditor::setChildId(const QString& id) {
    if (id != m_childId) {
        m_childId = id;
        load();
    }
}

// QML may set the state and the id in either order. The first of the two calls then finds no child
// and fills in the defaults, and the second replaces them with the stored values.
void ChildEditor::load() {
    m_existing.reset();
    if (m_state && !m_childId.isEmpty()) {
        for (const ChildProfile& child : m_state->children()) {
            if (child.id == m_childId) {
                // This is a copy, so title, id and creation time stay as they were loaded,
                // whatever happens to the household's list afterwards.
                m_existing.emplace(child);
            }
        }
    }
    if (m_existing) {
        m_nickname = m_existing->nickname;
        m_avatar = m_existing->avatar;
        m_photo = m_existing->photo;
        m_grade = m_existing->grade;
        m_test = m_existing->test;
        m_testDate = m_existing->testDate;
    } else {
        m_nickname.clear();
        m_avatar = QStringLiteral("owl");
        m_photo.reset();
        m_grade = QStringLiteral("2");
        m_test = QStringLiteral("cogat");
        m_testDate.reset();
    }
    m_error.clear();
    emit changed();
}

QString ChildEditor::title() const {
    return m_existing ? QStringLiteral("Edit ") + m_existing->nickname
                      : QStringLiteral("Add a child");
}

QString ChildEditor::deleteTitle() const {
    return m_existing ? QStringLiteral("Delete %1?").arg(m_existing->nickname) : QString();
}

void ChildEditor::setNickname(const QString& text) {
    if (text != m_nickname) {
        m_nickname = text;
        emit changed();
    }
}

void ChildEditor::setGrade(const QString& grade) {
    if (grade != m_grade && gradeValues().contains(grade)) {
        m_grade = grade;
        emit changed();
    }
}

void ChildEditor::setTest(const QString& test) {
    if (test != m_test && testValues().contains(test)) {
        m_test = test;
        emit changed();
    }
}

int ChildEditor::gradeIndex() const {
    // Gives -1 for a stored grade that is not in the list, because load takes stored values over
    // without checking them.
    return int(gradeValues().indexOf(m_grade));
}

void ChildEditor::setGradeIndex(int index) {
    if (index >= 0 && index < gradeValues().size()) {
        setGrade(gradeValues()[index]);
    }
}

int ChildEditor::testIndex() const {
    return int(testValues().indexOf(m_test));
}

void ChildEditor::setTestIndex(int index) {
    if (index >= 0 && index < testValues().size()) {
        setTest(testValues()[index]);
    }
}

void ChildEditor::setTestDate(std::optional<QDate> date) {
    // An invalid date becomes "no date", so there is a single form of unset and hasTestDate never
    // reports a date that cannot be shown.
    if (date && !date->isValid()) {
        date.reset();
    }
    if (date != m_testDate) {
        m_testDate = date;
        emit changed();
    }
}

QString ChildEditor::testDateText() const {
    return m_testDate ? isoDateText(*m_testDate) : QString();
}

void ChildEditor::setTestDateText(const QString& text) {
    setTestDate(parseIsoDate(text));
}

QString ChildEditor::dateText() const {
    return m_testDate ? shortDate(*m_testDate) : QStringLiteral("Not set");
}

QDate ChildEditor::today() const {
    const Timestamp now = m_state ? m_state->now() : Timestamp::now();
    // The day is taken in local time because the date can differ from UTC: 02:00 UTC on 8 March is
    // still 7 March in a zone five hours behind.
    return now.toDateTime().toLocalTime().date();
}

QDate ChildEditor::pickerStartDay() const {
    // A test date that has passed lies before the first day offered: the picker starts today.
    return std::clamp(m_testDate.value_or(today()), firstDay(), lastDay());
}

QString ChildEditor::pickerStart() const {
    return isoDateText(pickerStartDay());
}

QString ChildEditor::firstDate() const {
    return isoDateText(firstDay());
}

QString ChildEditor::lastDate() const {
    return isoDateText(lastDay());
}

QVariantList ChildEditor::grades() {
    return choices(gradeValues(), &ChildEditor::gradeLabel);
}

QVariantList ChildEditor::tests() {
    return choices(testValues(), &ChildEditor::testLabel);
}

QString ChildEditor::gradeLabel(const QString& grade) {
    // The namespace is needed: a plain gradeLabel would find this member first and call itself
    // without end.
    return mindwick::gradeLabel(grade);
}

QString ChildEditor::avatarLabel(const QString& name) const {
    return name.isEmpty() ? name : name.left(1).toUpper() + name.mid(1);
}

QString ChildEditor::testLabel(const QString& test) {
    return testDisplayName(test);
}

QString ChildEditor::shortDate(QDate date) {
    // A fixed locale keeps the day and month names English, like the rest of the text, whatever
    // language the computer uses.
    static const QLocale english(QLocale::English, QLocale::UnitedStates);
    return english.toString(date, QStringLiteral("ddd, MMM d"));
}

void ChildEditor::chooseAvatar(const QString& name) {
    // Choosing the avatar that is already set does nothing unless a photo covers it; then the tap
    // still has to go through, to remove the photo.
    if (!avatarNames().contains(name) || (name == m_avatar && !m_photo)) {
        return;
    }
    m_avatar = name;
    m_photo.reset();
    emit changed();
}

void ChildEditor::removePhoto() {
    if (m_photo) {
        m_photo.reset();
        emit changed();
    }
}

QCoro::Task<void> ChildEditor::save() {
    if (!m_state || m_saving) {
        co_return;
    }
    // The check runs before the busy flag is set, so a refused nickname leaves the form ready for
    // another try.
    if (const std::optional<QString> message = ChildProfile::checkNickname(m_nickname)) {
        m_error = *message;
        emit changed();
        co_return;
    }
    m_error.clear();
    // An existing child keeps its id and creation time, so the save refers to the same child; a
    // new one gets both here. The profile is a local value, so edits made during the wait do not
    // change what is being saved.
    const ChildProfile profile{.id = m_existing ? m_existing->id : newId(),
                               .nickname = m_nickname.trimmed(),
                               .avatar = m_avatar,
                               .photo = m_photo,
                               .grade = m_grade,
                               .test = m_test,
                               .testDate = m_testDate,
                               .createdAt = m_existing ? m_existing->createdAt : m_state->now()};
    const QPointer<ChildEditor> self(this);
    const QPointer<AppState> state = m_state;
    m_saving = true;
    emit changed();
    // The exception is kept rather than passed on at once, so that the check for a vanished editor
    // and the reset of m_saving happen on success and failure alike.
    std::exception_ptr failure;
    try {
        co_await state->saveChild(profile);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) {
        co_return;  // the screen went away meanwhile; the household has the profile anyway
    }
    m_saving = false;
    if (failure) {
        // The form is released and redrawn before the error goes to the caller; otherwise the
        // editor would stay busy after a failed save.
        emit changed();
        std::rethrow_exception(failure);
    }
    // Set before the signal, so that a handler of saved already finds this profile in
    // savedProfile().
    m_saved.emplace(profile);
    emit changed();
    emit saved(toVariant(profile));
}

QCoro::Task<void> ChildEditor::remove() {
    if (!m_state || !m_existing || m_saving) {
        co_return;
    }
    // Copied because load may reset m_existing during the wait, for example when the screen
    // switches to another child.
    const QString id = m_existing->id;
    const QPointer<ChildEditor> self(this);
    const QPointer<AppState> state = m_state;
    m_saving = true;
    emit changed();
    std::exception_ptr failure;
    try {
        co_await state->deleteChild(id);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) {
        co_return;
    }
    m_saving = false;
    emit changed();
    if (failure) {
        std::rethrow_exception(failure);
    }
    emit deleted();
}

// A chooser that was set explicitly wins over the platform's. The result may be null, which
// pickPhoto treats like a dialog that failed.
std::shared_ptr<platform::FileChooser> ChildEditor::fileChooser() const {
    if (m_chooser) {
        return m_chooser;
    }
    const platform::PlatformServices* services = platform::PlatformServices::of(qmlEngine(this));
    return services ? services->fileChooser : nullptr;
}

QCoro::Task<void> ChildEditor::pickPhoto() {
    const QPointer<ChildEditor> self(this);
    // This shared pointer keeps the chooser alive while its dialog is open, even if the editor
    // goes away or gets another chooser.
    const std::shared_ptr<platform::FileChooser> chooser = fileChooser();
    std::optional<QString> path;
    bool failed = !chooser;
    if (chooser) {
        try {
            platform::FileTypeGroup types = pictureTypes();
            path = co_await chooser->chooseFileToOpen(std::move(types));
        } catch (...) {
            failed = true;
        }
    }
    if (!self) {
        co_return;
    }
    if (failed) {
        emit notice(kPictureNotice);
        co_return;
    }
    if (!path) {
        co_return;  // cancelled
    }
    // The number is taken once a file is chosen, not when the dialog opens. If pick 1 is still
    // being converted when pick 2 arrives, m_picks is 2, so pick 1 sees 1 != 2 at its end and
    // drops its picture, whichever finishes first.
    const quint64 pick = ++m_picks;
    ++m_photoRuns;
    emit changed();
    std::optional<QString> photo;
    try {
        QString file = *path;
        photo = co_await squareJpegBase64OfFile(std::move(file));
    } catch (...) {
        // Unreadable, damaged or no picture: the grown-up is asked for another one.
    }
    if (!self) {
        co_return;
    }
    // Counted down before any of the returns below, so busyWithPhoto ends with the last run,
    // whether that run succeeded, failed or was overtaken.
    --m_photoRuns;
    if (pick != m_picks) {
        emit changed();  // a later pick decides the photo
        co_return;
    }
    if (!photo) {
        // An overtaken pick never gets this far, so its failure shows no notice; the latest one
        // reports its own.
        emit changed();
        emit notice(kPictureNotice);
        co_return;
    }
    m_photo = std::move(photo);
    emit changed();
}

void ChildEditor::saveLater() {
    // save rethrows a store failure after releasing the form, so the task is handed over with a
    // label instead of being dropped. A refused nickname is no failure here: it shows through
    // error.
    runInBackground(save(), QStringLiteral("Saving a child"));
}

void ChildEditor::removeLater() {
    runInBackground(remove(), QStringLiteral("Deleting a child"));
}

void ChildEditor::pickPhotoLater() {
    runInBackground(pickPhoto(), QStringLiteral("Choosing a photo"));
}

}  // namespace mindwick
