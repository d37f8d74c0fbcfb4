/*
 * Supplies the licence texts to QML from files under the data folder. The first call of entries()
 * reads them all and keeps the result in m_entries; list() goes through entries() and builds fresh
 * maps from it at each call.
 */
#include "licences.h"

#include <QFile>
#include <QQmlEngine>

#include "platform_services.h"

namespace mindwick {

Licences::Licences(QString dataFolder, QObject* parent)
    : QObject(parent), m_dataFolder(std::move(dataFolder)) {}

// The QML engine calls this to make the singleton and then owns the object, so it is created
// without a parent.
Licences* Licences::create(QQmlEngine* engine, QJSEngine*) {
    const auto* services = platform::PlatformServices::of(engine);
    return new Licences(services ? services->dataFolder : QString());
}

QStringList Licences::paragraphsOf(const QString& text) {
    QStringList paragraphs;
    for (const QString& line : text.split(u'\n')) {
        // Trimming also removes the carriage return of Windows line ends: "A\r\n\r\nB" gives "A"
        // and "B".
        const QString trimmed = line.trimmed();
        if (!trimmed.isEmpty()) {
            paragraphs.append(trimmed);
        }
    }
    return paragraphs;
}

const std::vector<LicenceEntry>& Licences::entries() {
    // An empty optional means not read yet, while an empty vector means nothing was found, so a
    // fruitless read is not repeated.
    if (!m_entries) {
        const std::pair<const char*, const char*> packages[] = {
            {"Fredoka", "OFL-Fredoka.txt"},
            {"Nunito", "OFL-Nunito.txt"},
            {"Material Symbols", "Apache-MaterialSymbols.txt"},
            {"Twemoji", "CC-BY-4.0-Twemoji.txt"},
            {"eSpeak NG", "GPL-3.0-espeak-ng.txt"},
            {"Mindwick Gifted Test Prep", "GPL-3.0-or-later.txt"},
        };
        std::vector<LicenceEntry> entries;
        for (const auto& [package, file] : packages) {
            QFile text(m_dataFolder + QStringLiteral("/assets/licences/") +
                       QString::fromLatin1(file));
            // A file that cannot be opened drops only its own entry; the others keep their order.
            if (!text.open(QIODevice::ReadOnly)) {
                continue;
            }
            entries.push_back(
                {QString::fromLatin1(package), paragraphsOf(QString::fromUtf8(text.readAll()))});
        }
        m_entries = std::move(entries);
    }
    return *m_entries;
}

QVariantList Licences::list() {
    QVariantList list;
    for (const LicenceEntry& entry : entries()) {
        list.append(QVariantMap{{QStringLiteral("package"), entry.package},
                                {QStringLiteral("paragraphs"), entry.paragraphs}});
    }
    return list;
}

}  // namespace mindwick
