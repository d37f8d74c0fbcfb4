/*
 * Builds the texts and mailto: addresses with which a family writes to the makers or tells a
 * friend, and hands them to the platform's launcher or clipboard. The free functions hold no
 * state: they turn a kind, a version or a site address into strings and URLs, and Feedback
 * supplies those inputs from its AppState and the services. A call to write() goes from a kind's
 * name to a SuggestionKind, then to a mail address and the launcher, with the clipboard as
 * fallback. Services set on the object win over those attached to the QML engine, and either
 * source may give null.
 */
#include "suggestions.h"

#include <QQmlEngine>

#include "app_state.h"
#include "pack_library.h"

namespace mindwick {

namespace suggestions {

QString nameOf(SuggestionKind kind) {
    switch (kind) {
        case SuggestionKind::feature:
            return QStringLiteral("feature");
        case SuggestionKind::practice:
            return QStringLiteral("practice");
        case SuggestionKind::problem:
            return QStringLiteral("problem");
    }
    return QString();
}

// Compares with nameOf(), so the two directions cannot drift apart. The match is case-sensitive
// and an unknown name gives no kind. A new kind has to join this list as well as the one in
// Feedback::kinds().
std::optional<SuggestionKind> kindNamed(const QString& name) {
    for (const SuggestionKind kind :
         {SuggestionKind::feature, SuggestionKind::practice, SuggestionKind::problem}) {
        if (nameOf(kind) == name) {
            return kind;
        }
    }
    return std::nullopt;
}

QString labelOf(SuggestionKind kind) {
    switch (kind) {
        case SuggestionKind::feature:
            return QStringLiteral("A new feature");
        case SuggestionKind::practice:
            return QStringLiteral("More practice (a test, grade or question type)");
        case SuggestionKind::problem:
            return QStringLiteral("Something isn't working");
    }
    return QString();
}

QString subjectWordOf(SuggestionKind kind) {
    switch (kind) {
        case SuggestionKind::feature:
            return QStringLiteral("Feature idea");
        case SuggestionKind::practice:
            return QStringLiteral("Practice request");
        case SuggestionKind::problem:
            return QStringLiteral("Problem report");
    }
    return QString();
}

// The argument names the characters to leave alone besides the ones Qt keeps anyway. Encoding
// works on UTF-8 bytes, so "é" becomes %C3%A9, and the result is plain ASCII that fromLatin1
// carries over unchanged.
QString encoded(const QString& text) {
    return QString::fromLatin1(text.toUtf8().toPercentEncoding("!~*'()"));
}

QString versionText(const std::optional<platform::PackageInfo>& info) {
    return info ? QStringLiteral("%1 (%2)").arg(info->version, info->buildNumber) : QString();
}

QUrl suggestionEmail(SuggestionKind kind, const QString& version) {
    const QString subject = QStringLiteral("Mindwick: ") + subjectWordOf(kind);
    const QString body = QStringLiteral(
                             "Hello Mindwick team,\n\n\n\n(Mindwick %1. Please don't "
                             "include your child's full name.)")
                             .arg(version);
    // Subject and body are encoded before joining, so a "&" or "?" inside them cannot start
    // another parameter. StrictMode makes QUrl take the finished string as it is instead of
    // repairing it.
    return QUrl(QStringLiteral("mailto:") + kSupportEmail + QStringLiteral("?subject=") +
                    encoded(subject) + QStringLiteral("&body=") + encoded(body),
                QUrl::StrictMode);
}

QString noEmailNotice() {
    return QStringLiteral("No email app found. We copied %1: paste it into your email.")
        .arg(kSupportEmail);
}

QString shareLink(const QUrl& site) {
    // Drops everything after the host and port, so a site address with the path "/packs/" and a
    // query still leads to the front page. An empty address leaves just "/?src=share".
    QString address = site.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment)
                          .toString(QUrl::FullyEncoded);
    return address + QStringLiteral("/?src=share");
}

QString shareMessage(const QUrl& site) {
    return QStringLiteral(
               "We use Mindwick to practise for gifted and talented tests (CogAT, OLSAT, NNAT "
               "and CCAT): short daily rounds, read aloud for little ones. Have a look: %1")
        .arg(shareLink(site));
}

QUrl shareEmail(const QUrl& site) {
    // Query parameters keep letters, digits and - _ . ~; the rest is percent-encoded.
    const auto param = [](const QString& text) {
        return QString::fromLatin1(text.toUtf8().toPercentEncoding());
    };
    // The message holds the share link, whose own "?" and "=" become %3F and %3D here and so stay
    // part of the body.
    return QUrl(QStringLiteral("mailto:?subject=") +
                    param(QStringLiteral("Mindwick Gifted Test Prep")) + QStringLiteral("&body=") +
                    param(shareMessage(site)),
                QUrl::StrictMode);
}

}  // namespace suggestions

void Feedback::setState(AppState* state) {
    // Without this test a binding that writes the same state again would make QML read shareLink
    // anew for nothing.
    if (state != m_state) {
        m_state = state;
        emit changed();
    }
}

QVariantList Feedback::kinds() const {
    // Paired with the kinds below by position through i, so both lists must keep the same order
    // and length; an extra kind would read past the end of this array.
    static const char* const icons[] = {"lightbulb", "school", "build"};
    QVariantList list;
    int i = 0;
    for (const SuggestionKind kind :
         {SuggestionKind::feature, SuggestionKind::practice, SuggestionKind::problem}) {
        list.append(QVariantMap{{QStringLiteral("name"), suggestions::nameOf(kind)},
                                {QStringLiteral("label"), suggestions::labelOf(kind)},
                                {QStringLiteral("icon"), QString::fromLatin1(icons[i++])}});
    }
    return list;
}

QUrl Feedback::site() const {
    // The website the packs come from is the product website.
    return m_state ? m_state->library().packsAddress() : QUrl();
}

QString Feedback::shareLink() const {
    return suggestions::shareLink(site());
}

// An object that belongs to no QML engine gets nullptr here, as does an engine without attached
// services, so callers test the result.
const platform::PlatformServices* Feedback::services() const {
    return platform::PlatformServices::of(qmlEngine(this));
}

void Feedback::write(const QString& kind) {
    const std::optional<SuggestionKind> chosen = suggestions::kindNamed(kind);
    if (!chosen) {
        return;
    }
    const platform::PlatformServices* platform = services();
    // The same choice is made for the three services: the one set on this object, else the
    // engine's, else null.
    const auto info = m_info ? m_info : platform ? platform->packageInformation : nullptr;
    const auto launcher = m_launcher ? m_launcher : platform ? platform->urlLauncher : nullptr;
    const auto clipboard = m_clipboard ? m_clipboard : platform ? platform->clipboard : nullptr;
    std::optional<platform::PackageInfo> package;
    // The version is a nicety: a failed or throwing read leaves it empty and the e-mail is still
    // offered. Exceptions are caught because QML calls this method and Qt does not carry them
    // through.
    try {
        package = info ? info->read() : std::nullopt;
    } catch (...) {
        package.reset();
    }
    bool opened = false;
    try {
        // A missing launcher, a false result and an exception all count as not opened and lead to
        // the fallback below.
        opened = launcher && launcher->open(suggestions::suggestionEmail(
                                 *chosen, suggestions::versionText(package)));
    } catch (...) {
        opened = false;
    }
    if (opened) {
        return;
    }
    if (clipboard) {
        clipboard->setText(suggestions::kSupportEmail);
    }
    emit notice(suggestions::noEmailNotice());
}

void Feedback::emailShare() {
    const platform::PlatformServices* platform = services();
    const auto launcher = m_launcher ? m_launcher : platform ? platform->urlLauncher : nullptr;
    if (launcher) {
        try {
            launcher->open(suggestions::shareEmail(site()));
        } catch (...) {
            // Without an e-mail program nothing happens; the link can still be copied.
        }
    }
}

void Feedback::copyShare() {
    const platform::PlatformServices* platform = services();
    const auto clipboard = m_clipboard ? m_clipboard : platform ? platform->clipboard : nullptr;
    if (clipboard) {
        // Copies the whole message with the link in it, not the bare link, and emits no notice.
        clipboard->setText(suggestions::shareMessage(site()));
    }
}

}  // namespace mindwick
