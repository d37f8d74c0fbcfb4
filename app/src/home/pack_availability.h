#pragma once

#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <optional>
#include <vector>

#include "models.h"
#include "pack_info.h"

namespace mindwick {

class AppState;
class PackLibrary;

// What the library knows of one pack, as the availability views need it.
struct PackState {
    std::optional<double> progress;  // a download of it runs, this far
    std::optional<PackInfo> info;    // its catalogue entry (or packaged or shipped one)
    bool present = false;            // on this computer
    bool canDownload = false;
    bool heldBack = false;  // an update of it waits for a connection that is not metered
    bool catalogueEmpty = true;
    bool reached = false;  // the website has answered at least once
};
PackState packState(const PackLibrary& library, const QString& slug);

// The missing-pack screen: what it says, and what it offers, for the chosen child's pack.
struct MissingPackView {
    QString icon;
    QString message;
    QString action;  // "Download", "Try again" or none
    bool downloading = false;
    double progress = 0;
    QString progressLabel;
    bool operator==(const MissingPackView&) const = default;
};
MissingPackView missingPackView(const PackState& pack);

// One row of the offline card: the children on one pack.
struct OfflineRow {
    QString slug;
    QString children;  // their nicknames, joined by ", "
    bool present = false;
    std::optional<double> progress;  // a download runs (only for a pack not yet present)
    QString subtitle;                // when no download runs
    bool operator==(const OfflineRow&) const = default;
};
struct OfflineView {
    std::vector<OfflineRow> rows;
    QStringList missing;  // slugs not present, in row order
    qint64 missingBytes = 0;
};
// `states` gives each slug's state; children whose test or grade names no pack are left out.
OfflineView offlineView(const std::vector<ChildProfile>& children,
                        const std::function<PackState(const QString&)>& states);
// The offline card's button.
QString downloadAllLabel(qint64 missingBytes, bool downloading);

// The screen that stands in for a child's home while the child's pack is not on this computer.
class MissingPackModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(mindwick::AppState* state READ state WRITE setState NOTIFY changed)
    Q_PROPERTY(QString nickname READ nickname NOTIFY changed)
    Q_PROPERTY(QString icon READ icon NOTIFY changed)
    Q_PROPERTY(QString message READ message NOTIFY changed)
    Q_PROPERTY(QString action READ action NOTIFY changed)
    Q_PROPERTY(bool downloading READ downloading NOTIFY changed)
    Q_PROPERTY(double progress READ progress NOTIFY changed)
    Q_PROPERTY(QString progressLabel READ progressLabel NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)

  public:
    using QObject::QObject;

    AppState* state() const { return m_state; }
    void setState(AppState* state);

    QString nickname() const;
    const QString& icon() const { return m_view.icon; }
    const QString& message() const { return m_view.message; }
    const QString& action() const { return m_view.action; }
    bool downloading() const { return m_view.downloading; }
    double progress() const { return m_view.progress; }
    const QString& progressLabel() const { return m_view.progressLabel; }
    const QString& error() const { return m_error; }

    // The action: "Download" fetches the pack, "Try again" asks the website again.
    Q_INVOKABLE void act();
    // Back to the profile chooser.
    Q_INVOKABLE void back();

  signals:
    void changed();

  private:
    void rebuild();
    QString slug() const;
    QCoro::Task<void> download(QString slug);
    QCoro::Task<void> tryAgain();

    QPointer<AppState> m_state;
    MissingPackView m_view;
    QString m_error;
};

// The parent area's card of the packs the household's children need, with a download of all
// that are missing, one after another.
class OfflineCardModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(mindwick::AppState* state READ state WRITE setState NOTIFY changed)
    // Each row: slug, title, present, downloading, progress, percent, subtitle.
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
    Q_PROPERTY(bool hasMissing READ hasMissing NOTIFY changed)
    Q_PROPERTY(QString buttonText READ buttonText NOTIFY changed)
    Q_PROPERTY(bool downloading READ downloading NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)

  public:
    using QObject::QObject;

    AppState* state() const { return m_state; }
    void setState(AppState* state);

    QVariantList rows() const;
    bool hasMissing() const { return !m_view.missing.isEmpty(); }
    QString buttonText() const { return downloadAllLabel(m_view.missingBytes, m_downloading); }
    bool downloading() const { return m_downloading; }
    const QString& error() const { return m_error; }

    Q_INVOKABLE void downloadAll();

  signals:
    void changed();

  private:
    void rebuild();
    QCoro::Task<void> fetchAll(QStringList slugs);

    QPointer<AppState> m_state;
    OfflineView m_view;
    bool m_downloading = false;
    QString m_error;
};

}  // namespace mindwick
