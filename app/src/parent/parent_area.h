#pragma once

#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariantList>
#include <memory>
#include <vector>

#include "backup.h"
#include "platform_services.h"

namespace mindwick {

class AppState;
class PackLibrary;

// The texts of the grown-ups' screen that depend on the household.
namespace parent_area {

// "{n} test level(s) on this device. …"
QString packsCountText(int available);
// "Imported 1 new child, 0 updated children, 1 new answer and 2 practice tests."
QString importNotice(const ImportResult& result);
// The speed slider's label: "Slower", "Normal" or "Faster".
QString speedLabel(double rate);

// One downloaded pack, as its row shows it.
struct InstalledRow {
    QString slug;
    QString title;
    QString subtitle;
    bool operator==(const InstalledRow&) const = default;
};
// The library's downloaded packs in slug order.
std::vector<InstalledRow> installedRows(const PackLibrary& library);

// A policy page of the website ("privacy" or "terms"): its address, with the path "/{page}/",
// and the row's subtitle "Opens {host}/{page} in your browser".
QUrl policyAddress(const QUrl& site, const QString& page);
QString policySubtitle(const QUrl& site, const QString& page);

inline const QString kExported = QStringLiteral("Progress exported.");
inline const QString kExportFailed = QStringLiteral("Couldn't export the file. Please try again.");

}  // namespace parent_area

// What the grown-ups' screen shows and does beyond the app state's own settings: the packs on
// this computer, the backup's export and import, deleting everything and the policy pages.
// Results that the screen shows for a moment arrive as notice(text).
class ParentArea : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(mindwick::AppState* state READ state WRITE setState NOTIFY changed)
    Q_PROPERTY(QString packsText READ packsText NOTIFY changed)
    // Each row: slug, title, subtitle.
    Q_PROPERTY(QVariantList installed READ installed NOTIFY changed)
    // The "How to help at home" row shows while the chosen child's pack is loaded.
    Q_PROPERTY(bool helpAtHome READ helpAtHome NOTIFY changed)
    Q_PROPERTY(QString helpAtHomeSubtitle READ helpAtHomeSubtitle NOTIFY changed)
    Q_PROPERTY(QString privacySubtitle READ privacySubtitle NOTIFY changed)
    Q_PROPERTY(QString termsSubtitle READ termsSubtitle NOTIFY changed)
    // An export or import is under way.
    Q_PROPERTY(bool busy READ busy NOTIFY changed)

  public:
    using QObject::QObject;

    AppState* state() const { return m_state; }
    void setState(AppState* state);
    // Tests choose the dialogs and the browser; otherwise the engine's platform services.
    void setFileChooser(std::shared_ptr<platform::FileChooser> chooser) {
        m_chooser = std::move(chooser);
    }
    void setUrlLauncher(std::shared_ptr<platform::UrlLauncher> launcher) {
        m_launcher = std::move(launcher);
    }

    const QString& packsText() const { return m_packsText; }
    QVariantList installed() const;
    bool helpAtHome() const;
    QString helpAtHomeSubtitle() const;
    QString privacySubtitle() const;
    QString termsSubtitle() const;
    bool busy() const { return m_busy; }

    Q_INVOKABLE QString speedLabel(double rate) const { return parent_area::speedLabel(rate); }
    // A child row's first line: "Grade 3 · CogAT®".
    Q_INVOKABLE static QString childLine(const QString& grade, const QString& test);
    Q_INVOKABLE void exportBackup();
    Q_INVOKABLE void importBackup();
    // Deletes every child and all practice; deletedAll() follows.
    Q_INVOKABLE void deleteAll();
    Q_INVOKABLE void removePack(const QString& slug);
    // "privacy" or "terms", in the browser; a page that cannot be opened does nothing.
    Q_INVOKABLE void openPolicy(const QString& page);

    QCoro::Task<void> exportTask();
    QCoro::Task<void> importTask();
    QCoro::Task<void> deleteAllTask();

  signals:
    void changed();
    void notice(const QString& text);
    void deletedAll();

  private:
    void rebuild();
    QUrl site() const;
    std::shared_ptr<platform::FileChooser> fileChooser() const;
    std::shared_ptr<platform::UrlLauncher> urlLauncher() const;

    QPointer<AppState> m_state;
    std::shared_ptr<platform::FileChooser> m_chooser;
    std::shared_ptr<platform::UrlLauncher> m_launcher;
    QString m_packsText;
    std::vector<parent_area::InstalledRow> m_installed;
    bool m_busy = false;
};

}  // namespace mindwick
