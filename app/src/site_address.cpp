/*
 * Decides which site the program uses: the environment's address if it passes the checks,
 * otherwise the built-in default. An address that fails is passed over without an error, and the
 * packs address is derived from whichever site is given.
 */
#include "site_address.h"

#include <QHostAddress>

namespace mindwick {

QUrl defaultSiteAddress() {
    return QUrl(QStringLiteral("https://mindwick.app/"));
}

std::optional<QUrl> acceptSiteAddress(const QString& text) {
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.isRelative() || url.host().isEmpty() || !url.userInfo().isEmpty() ||
        url.hasQuery() || url.hasFragment()) {
        return std::nullopt;
    }
    const QString scheme = url.scheme();
    if (scheme == QLatin1String("https")) {
        return url;
    }
    if (scheme == QLatin1String("http")) {
        // QHostAddress reads only numeric addresses and looks up no names. Any host name therefore
        // gives a null address, which is why "localhost" is compared as text.
        const QHostAddress host(url.host());
        if (url.host() == QLatin1String("localhost") || (!host.isNull() && host.isLoopback())) {
            return url;
        }
    }
    return std::nullopt;
}

QUrl siteAddress() {
    const QString fromEnvironment = qEnvironmentVariable(kSiteAddressVariable);
    if (!fromEnvironment.isEmpty()) {
        if (const auto accepted = acceptSiteAddress(fromEnvironment)) {
            return *accepted;
        }
    }
    return defaultSiteAddress();
}

QUrl packsAddress(const QUrl& site) {
    QUrl packs = site;
    packs.setPath(QStringLiteral("/packs/"));
    return packs;
}

}  // namespace mindwick
