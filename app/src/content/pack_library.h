#pragma once

#include <qcoro/qcorotask.h>
#include <QFuture>
#include <QHash>
#include <QNetworkAccessManager>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

#include "content_pack.h"
#include "pack_info.h"
#include "pack_source.h"

namespace mindwick {

// A download failure as the family sees it; the message is shown unchanged.
class PackDownloadException : public std::runtime_error {
  public:
    static inline const QString kNotAvailable =
        QStringLiteral("This practice set is not available to download.");
    static inline const QString kNeedsNewerApp = QStringLiteral(
        "This practice set needs a newer version of Mindwick. Update the app, then try again.");
    static inline const QString kDamaged =
        QStringLiteral("The download was damaged. Please try again.");
    static inline const QString kNoConnection =
        QStringLiteral("Couldn't download. Check the internet connection and try again.");
    static QString failedWithStatus(int status) {
        return QStringLiteral("The download failed (%1). Please try again.").arg(status);
    }

    explicit PackDownloadException(const QString& message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString& message() const { return m_message; }

  private:
    QString m_message;
};

// "50% · 4 of 8 MB"; only the percentage when the size is unknown.
QString downloadProgressLabel(qint64 bytes, double fraction);

// Which content packs exist and where: packaged with the program, shipped beside it, installed
// by download, and listed in the website's catalogue. Loads each pack once, keeps installed
// packs up to date, installs and removes them. Listeners re-read what they need on changed().
class PackLibrary : public QObject {
    Q_OBJECT

  public:
    // Asked before an update is downloaded; false holds it back.
    using UpdatePolicy = std::function<QCoro::Task<bool>(PackInfo)>;

    // Reads the packaged index (throws when it is missing or unreadable), the shipped index
    // and the installed packs. `site` is the product website.
    static std::unique_ptr<PackLibrary> open(AssetReader assets, std::optional<QString> shippedDir,
                                             QString installedDir, QUrl site);
    ~PackLibrary() override;

    bool has(const QString& slug) const;
    // The slug of a child's pack; throws std::invalid_argument for an unknown test or grade.
    static QString slugFor(const QString& test, const QString& grade);
    std::optional<PackInfo> info(const QString& slug) const;
    // Present slugs: packaged, then shipped, then installed ones not yet listed.
    QStringList available() const;
    bool canDownload(const QString& slug) const;

    // One load per slug, remembered until the pack is installed anew or removed.
    QCoro::Task<PackPtr> load(QString slug);
    QCoro::Task<void> refresh();
    QCoro::Task<void> remove(QString slug);
    // One download per slug; throws PackDownloadException.
    QCoro::Task<void> download(QString slug);

    void setUpdatePolicy(UpdatePolicy policy) { m_updatePolicy = std::move(policy); }
    // How long a download may wait for its headers or its next data (30 s).
    void setInactivityTimeout(int milliseconds) { m_inactivityMs = milliseconds; }
    // Runs between the steps of putting a downloaded pack in place (unpacked, version written,
    // old copy moved aside, new copy moved in). A crash test pauses there so that its kills can
    // land between any two steps, however quick; the program sets none.
    void setInstallStepHook(std::function<void()> hook) { m_installStepHook = std::move(hook); }

    const Catalogue& catalogue() const { return m_catalogue; }
    const QHash<QString, QString>& installed() const { return m_installed; }
    const QHash<QString, double>& progress() const { return m_progress; }
    const QSet<QString>& heldBack() const { return m_heldBack; }
    const QSet<QString>& needsNewer() const { return m_needsNewer; }
    bool reached() const { return m_reached; }
    const QUrl& packsAddress() const { return m_packsAddress; }
    const QString& installedDir() const { return m_installedDir; }
    QNetworkAccessManager& client() { return m_client; }

  signals:
    void changed();

  private:
    PackLibrary(AssetReader assets, std::optional<QString> shippedDir, QString installedDir,
                QUrl site);

    std::optional<QString> localVersion(const QString& slug) const;
    std::shared_ptr<const PackSource> sourceFor(const QString& slug) const;
    QCoro::Task<bool> fetchCatalogue();
    void setCatalogue(const QByteArray& text);
    QCoro::Task<void> downloadWithRetry(QString slug);
    QCoro::Task<void> attempt(QString slug);
    QCoro::Task<QByteArray> fetchZip(QString slug, PackInfo entry);
    void install(const QString& slug, const PackInfo& entry, const QByteArray& zip);
    void cleanUpInstalledFolder();

    AssetReader m_assets;
    QNetworkAccessManager m_client;
    QUrl m_packsAddress;
    QString m_installedDir;
    Catalogue m_packaged;
    std::optional<QString> m_shippedDir;
    Catalogue m_shipped;
    Catalogue m_catalogue;
    bool m_reached = false;
    QHash<QString, QString> m_installed;
    QStringList m_installedOrder;
    QHash<QString, double> m_progress;
    UpdatePolicy m_updatePolicy;
    QSet<QString> m_heldBack;
    QSet<QString> m_needsNewer;
    QHash<QString, QFuture<PackPtr>> m_loads;
    QHash<QString, QFuture<void>> m_downloads;
    int m_inactivityMs = 30000;
    std::function<void()> m_installStepHook;
};

}  // namespace mindwick
