#pragma once

#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>
#include <QDate>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <memory>
#include <optional>

#include "app_state.h"
#include "models.h"
#include "platform_services.h"

namespace mindwick {

// The child editor's working values and rules, for a new child or an existing one: what the
// grown-up types and picks lives here until "Save", which checks the nickname and stores the
// profile through the app state. Nothing is stored before that; leaving discards it all.
// The screen shows this object and forwards taps; it closes on `saved` and `deleted`.
class ChildEditor : public QObject {
    Q_OBJECT
    QML_ELEMENT

    // The app state, and the child to edit by id ("" or an unknown id: a new child). Setting
    // either starts the working values afresh.
    Q_PROPERTY(mindwick::AppState* state READ state WRITE setState NOTIFY changed)
    Q_PROPERTY(QString childId READ childId WRITE setChildId NOTIFY changed)

    Q_PROPERTY(bool isNew READ isNew NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    // The confirmation before deleting: "Delete {nickname}?" with the stored nickname.
    Q_PROPERTY(QString deleteTitle READ deleteTitle NOTIFY changed)
    Q_PROPERTY(QString nickname READ nickname WRITE setNickname NOTIFY changed)
    Q_PROPERTY(QString avatar READ avatar NOTIFY changed)
    // Base64 JPEG text; "" without a photo.
    Q_PROPERTY(QString photo READ photoText NOTIFY changed)
    Q_PROPERTY(bool hasPhoto READ hasPhoto NOTIFY changed)
    Q_PROPERTY(QString grade READ grade WRITE setGrade NOTIFY changed)
    Q_PROPERTY(QString test READ test WRITE setTest NOTIFY changed)
    Q_PROPERTY(int gradeIndex READ gradeIndex WRITE setGradeIndex NOTIFY changed)
    Q_PROPERTY(int testIndex READ testIndex WRITE setTestIndex NOTIFY changed)
    // "YYYY-MM-DD" or "" when not set.
    Q_PROPERTY(QString testDate READ testDateText WRITE setTestDateText NOTIFY changed)
    Q_PROPERTY(bool hasTestDate READ hasTestDate NOTIFY changed)
    // "Not set", or the date as "Sat, Mar 7".
    Q_PROPERTY(QString dateText READ dateText NOTIFY changed)
    // The date picker: where it starts and the days it offers ("YYYY-MM-DD").
    Q_PROPERTY(QString pickerStart READ pickerStart NOTIFY changed)
    Q_PROPERTY(QString firstDate READ firstDate NOTIFY changed)
    Q_PROPERTY(QString lastDate READ lastDate NOTIFY changed)
    // The nickname's error text; "" for none.
    Q_PROPERTY(QString error READ error NOTIFY changed)
    // A save, a deletion or a photo is under way.
    Q_PROPERTY(bool saving READ saving NOTIFY changed)
    Q_PROPERTY(bool busyWithPhoto READ busyWithPhoto NOTIFY changed)

    Q_PROPERTY(QStringList avatars READ avatars CONSTANT)
    // [{value, label}] in the order shown.
    Q_PROPERTY(QVariantList grades READ grades CONSTANT)
    Q_PROPERTY(QVariantList tests READ tests CONSTANT)
    // Whether a photo can be taken with a camera here: never on the desktop.
    Q_PROPERTY(bool canTakePhoto READ canTakePhoto CONSTANT)

  public:
    static constexpr int kMaxNickname = 20;
    static inline const QString kPictureNotice =
        QStringLiteral("Couldn't open that picture. Please choose another.");

    explicit ChildEditor(QObject* parent = nullptr);
    // For a new child when `childId` is empty.
    ChildEditor(AppState* state, const QString& childId, QObject* parent = nullptr);

    AppState* state() const { return m_state; }
    void setState(AppState* state);
    QString childId() const { return m_childId; }
    void setChildId(const QString& id);

    // The file chooser to pick photos with; by default the platform's, from the QML engine.
    void setFileChooser(std::shared_ptr<platform::FileChooser> chooser) {
        m_chooser = std::move(chooser);
    }

    bool isNew() const { return !m_existing.has_value(); }
    QString title() const;
    QString deleteTitle() const;
    QString nickname() const { return m_nickname; }
    void setNickname(const QString& text);
    QString avatar() const { return m_avatar; }
    const std::optional<QString>& photo() const { return m_photo; }
    QString photoText() const { return m_photo.value_or(QString()); }
    bool hasPhoto() const { return m_photo.has_value(); }
    QString grade() const { return m_grade; }
    void setGrade(const QString& grade);
    QString test() const { return m_test; }
    void setTest(const QString& test);
    int gradeIndex() const;
    void setGradeIndex(int index);
    int testIndex() const;
    void setTestIndex(int index);
    const std::optional<QDate>& testDate() const { return m_testDate; }
    void setTestDate(std::optional<QDate> date);
    QString testDateText() const;
    void setTestDateText(const QString& text);
    bool hasTestDate() const { return m_testDate.has_value(); }
    QString dateText() const;
    // Today, as the app state's clock says, in local time.
    QDate today() const;
    // The days the date picker offers: today up to 1 January of the year after next.
    QDate firstDay() const { return today(); }
    QDate lastDay() const { return QDate(today().year() + 2, 1, 1); }
    // The current test date, or today when none; within the offered days.
    QDate pickerStartDay() const;
    QString pickerStart() const;
    QString firstDate() const;
    QString lastDate() const;
    QString error() const { return m_error; }
    bool saving() const { return m_saving; }
    bool busyWithPhoto() const { return m_photoRuns > 0; }
    bool canTakePhoto() const { return false; }

    static const QStringList& avatars() { return avatarNames(); }
    static QVariantList grades();
    static QVariantList tests();
    // "Kindergarten" for "K", else "Grade {grade}".
    static QString gradeLabel(const QString& grade);
    // What an avatar is called where its picture is not seen: "Owl", "Fox", ...
    Q_INVOKABLE QString avatarLabel(const QString& name) const;
    // "CogAT®", "OLSAT®", "NNAT®", "CCAT".
    static QString testLabel(const QString& test);
    // "Sat, Mar 7".
    static QString shortDate(QDate date);

    // Chooses an avatar; a photo is removed.
    Q_INVOKABLE void chooseAvatar(const QString& name);
    // Removes the photo; the avatar chosen before shows again.
    Q_INVOKABLE void removePhoto();
    Q_INVOKABLE void clearTestDate() { setTestDate(std::nullopt); }

    // Checks the nickname and stores the profile; `saved` follows once the store has it and the
    // household was read again. An unacceptable nickname sets `error` and stores nothing.
    QCoro::Task<void> save();
    // Removes the child being edited and its history; `deleted` follows. Only after the
    // grown-up confirmed it (the screen asks).
    QCoro::Task<void> remove();
    // Asks the file chooser for a picture and makes it the photo, unless the editor is gone by
    // then or another pick overtook it. A picture that cannot be used leaves the photo as it was
    // and sends `notice`; cancelling changes nothing.
    QCoro::Task<void> pickPhoto();

    // The same for the screen, without waiting; failures are logged.
    Q_INVOKABLE void saveLater();
    Q_INVOKABLE void removeLater();
    Q_INVOKABLE void pickPhotoLater();

    // The last profile saved, for whoever waits on `saved` in C++.
    const std::optional<ChildProfile>& savedProfile() const { return m_saved; }

  signals:
    void changed();
    // The saved profile, as toVariant gives it.
    void saved(const QVariantMap& profile);
    void deleted();
    // A short notice for the bottom of the screen.
    void notice(const QString& text);

  private:
    void load();
    std::shared_ptr<platform::FileChooser> fileChooser() const;

    QPointer<AppState> m_state;
    QString m_childId;
    std::optional<ChildProfile> m_existing;
    std::shared_ptr<platform::FileChooser> m_chooser;

    QString m_nickname;
    QString m_avatar;
    std::optional<QString> m_photo;
    QString m_grade;
    QString m_test;
    std::optional<QDate> m_testDate;
    QString m_error;
    bool m_saving = false;
    // Photo picks under way, and a count that tells a pick whether a later one overtook it.
    int m_photoRuns = 0;
    quint64 m_picks = 0;
    std::optional<ChildProfile> m_saved;
};

}  // namespace mindwick
