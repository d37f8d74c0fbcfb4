#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <optional>
#include <vector>

class QQmlEngine;
class QJSEngine;

namespace mindwick {

// One entry of the licence list: a package and its licence text in paragraphs.
struct LicenceEntry {
    QString package;
    QStringList paragraphs;
};

// The licences of what the program ships, read from the packaged assets only when the list is
// first asked for: the brand fonts first (Fredoka, then Nunito), then the icon set, the object
// pictures and the program itself.
class Licences : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

  public:
    explicit Licences(QString dataFolder, QObject* parent = nullptr);
    static Licences* create(QQmlEngine* engine, QJSEngine* scriptEngine);

    const std::vector<LicenceEntry>& entries();
    // [{package, paragraphs}] for QML.
    Q_INVOKABLE QVariantList list();

    // Paragraphs of a licence text: split at line breaks, blank lines dropped.
    static QStringList paragraphsOf(const QString& text);

  private:
    QString m_dataFolder;
    std::optional<std::vector<LicenceEntry>> m_entries;
};

}  // namespace mindwick
