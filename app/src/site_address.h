#pragma once

#include <QString>
#include <QUrl>
#include <optional>

namespace mindwick {

// The product website (catalogue, pack files, update feed) is a setting of the program: a
// build default, overridden by the environment variable MINDWICK_SITE_URL for tests and
// self-hosting.
inline constexpr const char* kSiteAddressVariable = "MINDWICK_SITE_URL";
QUrl defaultSiteAddress();

// The address when it is acceptable: absolute, https, or plain http to a loopback host only
// (127.0.0.0/8, ::1, localhost); no user info, query or fragment. Otherwise none.
std::optional<QUrl> acceptSiteAddress(const QString& text);

// The environment's address when set and acceptable, else the build default.
QUrl siteAddress();

// The site's address with the path "/packs/" (any path of the site address is replaced).
QUrl packsAddress(const QUrl& site);

}  // namespace mindwick
