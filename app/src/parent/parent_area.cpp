/*
 * Supplies the texts, rows and actions of the grown-ups' screen from the app state and its pack
 * library. A changed signal from either leads to rebuild(), which caches the pack text and rows
 * and then tells QML to read every property again. Export, import and deletion are coroutines
 * started in the background, and they hold guarded pointers because this object or the state may
 * be destroyed while they wait. exportBackup() and importBackup() share m_busy so that they don't
 * overlap; the tasks set and clear that flag but don't test it themselves.
 */
#include "parent_area.h"

#include <QDate>
#include <QDebug>
#include <QQmlEngine>
#include <QVariantMap>
#include <algorithm>

#include "app_state.h"
#include "background.h"
#include "backup_files.h"
#include "child_card.h"
#include "content_pack.h"
#include "pack_library.h"

namespace mindwick {

namespace parent_area {

namespace {

// Only exactly 1 takes the singular, so zero reads "0 new children".
QString counted(int n, const char* one, const char* many) {
    return QStringLiteral("%1 %2").arg(n).arg(QLatin1String(n == 1 ? one : many));
}

}  // namespace

QString packsCountText(int available) {
    return QStringLiteral(
               "%1 test %2 on this device. Each child practises the level for their test and "
               "grade. Change a child's grade or test to move them to another level.")
        .arg(available)
        .arg(available == 1 ? QStringLiteral("level") : QStringLiteral("levels"));
}

QString importNotice(const ImportResult& result) {
    return QStringLiteral("Imported ") + counted(result.added, "new child", "new children") +
           QStringLiteral(", ") + counted(result.updated, "updated child", "updated children") +
           QStringLiteral(", ") + counted(result.attempts, "new answer", "new answers") +
           QStringLiteral(" and ") + counted(result.tests, "practice test", "practice tests") +
           QStringLiteral(".");
}

QString speedLabel(double rate) {
    // The slider moves in steps of 0.05, so its values carry binary noise: compare with a margin.
    constexpr double kEpsilon = 1e-9;
    // The margin makes 0.4 itself "Slower" even when the slider's sum lands a hair above it; 0.45
    // is then "Normal".
    if (rate <= 0.4 + kEpsilon) {
        return QStringLiteral("Slower");
    }
    // Here the margin is subtracted, so a 0.5 that arrives as 0.49999999999 still counts as
    // "Faster".
    if (rate < 0.5 - kEpsilon) {
        return QStringLiteral("Normal");
    }
    return QStringLiteral("Faster");
}

std::vector<InstalledRow> installedRows(const PackLibrary& library) {
    QStringList slugs = library.installed().keys();
    // Sorting here keeps the rows in a fixed order, whatever order the keys come in.
    std::sort(slugs.begin(), slugs.end());
    std::vector<InstalledRow> rows;
    for (const QString& slug : slugs) {
        const std::optional<PackInfo> info = library.info(slug);
        // Starts from the slug as title, so a pack without info, or with an empty title, still
        // gets a row that can be named and removed.
        InstalledRow row{slug, slug, QStringLiteral("Downloaded")};
        if (info) {
            if (!info->title.isEmpty()) {
                row.title = info->title;
            }
            // Without a positive byte count the subtitle stays plain "Downloaded".
            if (info->bytes > 0) {
                row.subtitle += QStringLiteral(" \u00b7 ") + info->size();
            }
        }
        rows.push_back(row);
    }
    return rows;
}

// Keeps the site's scheme, host and port but replaces its whole path, so a site path of "/packs"
// becomes "/privacy/" rather than "/packs/privacy/". The null strings remove any query and
// fragment.
QUrl policyAddress(const QUrl& site, const QString& page) {
    QUrl address = site;
    address.setPath(u'/' + page + u'/');
    address.setQuery(QString());
    address.setFragment(QString());
    return address;
}

QString policySubtitle(const QUrl& site, const QString& page) {
    return QStringLiteral("Opens %1/%2 in your browser").arg(site.host(), page);
}

}  // namespace parent_area

void ParentArea::setState(AppState* state) {
    if (m_state == state) {
        return;
    }
    if (m_state) {
        // The state and its library are separate senders, so both must be cut off; otherwise the
        // old ones would go on triggering rebuild().
        disconnect(m_state, nullptr, this, nullptr);
        disconnect(&m_state->library(), nullptr, this, nullptr);
    }
    m_state = state;
    if (m_state) {
        connect(m_state, &AppState::changed, this, &ParentArea::rebuild);
        connect(&m_state->library(), &PackLibrary::changed, this, &ParentArea::rebuild);
    }
    rebuild();
}

void ParentArea::rebuild() {
    if (m_state) {
        m_packsText = parent_area::packsCountText(int(m_state->library().available().size()));
        m_installed = parent_area::installedRows(m_state->library());
    } else {
        m_packsText.clear();
        m_installed.clear();
    }
    // Emitted even when the cached values are the same, because helpAtHome and the subtitles are
    // read straight from the state and may have changed.
    emit changed();
}

QString ParentArea::childLine(const QString& grade, const QString& test) {
    return gradeLabel(grade) + QStringLiteral(" \u00b7 ") + testDisplayName(test);
}

QVariantList ParentArea::installed() const {
    QVariantList rows;
    for (const parent_area::InstalledRow& row : m_installed) {
        rows.append(QVariantMap{{QStringLiteral("slug"), row.slug},
                                {QStringLiteral("title"), row.title},
                                {QStringLiteral("subtitle"), row.subtitle}});
    }
    return rows;
}

bool ParentArea::helpAtHome() const {
    return m_state && m_state->pack();
}

QString ParentArea::helpAtHomeSubtitle() const {
    // helpAtHome() is asked first so that neither a missing state nor a missing pack is
    // dereferenced.
    const QString title = helpAtHome() ? m_state->pack()->title() : QString();
    return QStringLiteral("What each %1 section measures, and activities to try").arg(title);
}

QUrl ParentArea::site() const {
    // The website the packs come from; its policy pages live beside them.
    return m_state ? m_state->library().packsAddress() : QUrl();
}

QString ParentArea::privacySubtitle() const {
    return parent_area::policySubtitle(site(), QStringLiteral("privacy"));
}

QString ParentArea::termsSubtitle() const {
    return parent_area::policySubtitle(site(), QStringLiteral("terms"));
}

// A chooser that was handed in wins over the engine's services, which are looked up on each call.
// The result may be null, so callers must check it.
std::shared_ptr<platform::FileChooser> ParentArea::fileChooser() const {
    if (m_chooser) {
        return m_chooser;
    }
    const platform::PlatformServices* services = platform::PlatformServices::of(qmlEngine(this));
    return services ? services->fileChooser : nullptr;
}

std::shared_ptr<platform::UrlLauncher> ParentArea::urlLauncher() const {
    if (m_launcher) {
        return m_launcher;
    }
    const platform::PlatformServices* services = platform::PlatformServices::of(qmlEngine(this));
    return services ? services->urlLauncher : nullptr;
}

void ParentArea::exportBackup() {
    // A QCoro task runs up to its first wait as soon as it is called, so m_busy is already set
    // when a second tap arrives.
    if (!m_busy) {
        runInBackground(exportTask(), QStringLiteral("The export"));
    }
}

void ParentArea::importBackup() {
    if (!m_busy) {
        runInBackground(importTask(), QStringLiteral("The import"));
    }
}

void ParentArea::deleteAll() {
    runInBackground(deleteAllTask(), QStringLiteral("Deleting all data"));
}

void ParentArea::removePack(const QString& slug) {
    if (m_state) {
        // The row isn't dropped here; the list is built again when the library signals a change.
        runInBackground(m_state->library().remove(slug), QStringLiteral("Removing a pack"));
    }
}

void ParentArea::openPolicy(const QString& page) {
    const std::shared_ptr<platform::UrlLauncher> launcher = urlLauncher();
    // Only these two page names are ever put into an address.
    if (launcher && m_state && (page == u"privacy" || page == u"terms")) {
        launcher->open(parent_area::policyAddress(site(), page));
    }
}

QCoro::Task<void> ParentArea::exportTask() {
    const QPointer<ParentArea> self(this);
    const QPointer<AppState> state(m_state);
    // Fetched before the first wait, while this object surely exists; the shared pointer keeps the
    // dialog alive until the task ends.
    const std::shared_ptr<platform::FileChooser> chooser = fileChooser();
    if (!state) {
        co_return;
    }
    m_busy = true;
    emit changed();
    QString notice;
    try {
        // A missing dialog counts as a failed export, whereas importTask() ends silently without
        // one.
        if (!chooser) {
            throw BackupFileError(QStringLiteral("no file dialog"));
        }
        const QString text = co_await state->exportProgress();
        const bool written =
            co_await saveBackupFile(*chooser, text, backupFileName(QDate::currentDate()));
        // When nothing was written the notice stays empty, so the screen shows no message.
        if (written) {
            notice = parent_area::kExported;
        }
    } catch (const std::exception& e) {
        qWarning().noquote() << "The export failed:" << e.what();
        notice = parent_area::kExportFailed;
    }
    // Members may be touched after the waits only if this object still exists.
    if (!self) {
        co_return;
    }
    m_busy = false;
    emit changed();
    if (!notice.isEmpty()) {
        emit this->notice(notice);
    }
}

QCoro::Task<void> ParentArea::importTask() {
    const QPointer<ParentArea> self(this);
    const QPointer<AppState> state(m_state);
    const std::shared_ptr<platform::FileChooser> chooser = fileChooser();
    if (!state || !chooser) {
        co_return;
    }
    m_busy = true;
    emit changed();
    QString notice;
    std::exception_ptr failure;
    try {
        const std::optional<QString> text = co_await pickBackupFile(*chooser);
        // The state is checked again because it may have gone while the dialog was open.
        if (text && state) {
            const ImportResult result = co_await state->importProgress(*text);
            notice = parent_area::importNotice(result);
        }
    } catch (const BackupFormatException& e) {
        notice = e.message();
    } catch (...) {
        // Kept for later so that m_busy is cleared first; rethrowing here would leave the screen
        // busy for good.
        failure = std::current_exception();
    }
    if (self) {
        m_busy = false;
        emit changed();
        if (!notice.isEmpty()) {
            emit this->notice(notice);
        }
    }
    // Passed on to whoever runs the task, even if this object has gone.
    if (failure) {
        std::rethrow_exception(failure);
    }
}

QCoro::Task<void> ParentArea::deleteAllTask() {
    const QPointer<ParentArea> self(this);
    const QPointer<AppState> state(m_state);
    if (!state) {
        co_return;
    }
    // If this throws, deletedAll() is not emitted.
    co_await state->deleteAll();
    if (self) {
        emit deletedAll();
    }
}

}  // namespace mindwick
