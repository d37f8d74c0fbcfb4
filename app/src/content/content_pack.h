#pragma once

#include <qcoro/qcorotask.h>
#include <QHash>
#include <QImage>
#include <QSet>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

#include "item.h"
#include "pack_source.h"

namespace mindwick {

// One section (subtest) of a pack, in display order.
class PackSection {
  public:
    PackSection(QString key, QString name, QString battery, QString directions, QString measures,
                QStringList items, std::optional<QString> itemsError)
        : m_key(std::move(key)),
          m_name(std::move(name)),
          m_battery(std::move(battery)),
          m_directions(std::move(directions)),
          m_measures(std::move(measures)),
          m_items(std::move(items)),
          m_itemsError(std::move(itemsError)) {}

    const QString& key() const { return m_key; }
    const QString& name() const { return m_name; }
    const QString& battery() const { return m_battery; }
    const QString& directions() const { return m_directions; }
    const QString& measures() const { return m_measures; }
    // The ids of the section's items, in order. A section whose list holds something other
    // than text fails here, when listed, not when the pack is loaded.
    const QStringList& items() const;

  private:
    QString m_key;
    QString m_name;
    QString m_battery;
    QString m_directions;
    QString m_measures;
    QStringList m_items;
    std::optional<QString> m_itemsError;
};

using PackPtr = std::shared_ptr<const class ContentPack>;

// A loaded content pack: the questions for one test at one level. Immutable once loaded; items
// live as long as the pack does.
class ContentPack {
  public:
    // Reads the pack folder through `source` on a worker thread. When `expectedSlug` is given,
    // the pack's own "slug" must equal it: answers are recorded under the pack's slug, and a
    // pack listed under another name would record answers nothing reads back.
    // Fails with FormatError or PackFileError; no partial pack is produced.
    static QCoro::Task<PackPtr> load(std::shared_ptr<const PackSource> source,
                                     std::optional<QString> expectedSlug = std::nullopt);
    // The same, on the calling thread.
    static PackPtr read(std::shared_ptr<const PackSource> source,
                        const std::optional<QString>& expectedSlug = std::nullopt);
    // A packaged pack, under "assets/packs/{slug}".
    static QCoro::Task<PackPtr> bundled(const AssetReader& assets, const QString& slug);

    const QString& slug() const { return m_slug; }
    const QString& title() const { return m_title; }
    const QString& grade() const { return m_grade; }
    const QString& locale() const { return m_locale; }
    bool reader() const { return m_reader; }
    bool draft() const { return m_draft; }
    std::optional<int> minutesPerSection() const { return m_minutesPerSection; }
    const std::vector<PackSection>& sections() const { return m_sections; }
    const PackSection* section(const QString& key) const;
    const std::shared_ptr<const PackSource>& source() const { return m_source; }
    const QHash<QString, QString>& clips() const { return m_clips; }
    const QSet<QString>& photos() const { return m_photos; }
    const QHash<QString, QSizeF>& sizes() const { return m_sizes; }

    // Items in the order of "items.json".
    const std::vector<std::shared_ptr<const Item>>& items() const { return m_items; }
    const Item* item(const QString& id) const;
    // The section's items in its order; ids without an item are skipped.
    std::vector<const Item*> itemsOf(const PackSection& section) const;

    // A picture's natural size; 120 x 120 when the size table does not list it.
    QSizeF sizeOf(const QString& name) const;
    // The PNG rendering of a picture name ("x.svg" is drawn from "x.png").
    QImage image(const QString& name, QString* error = nullptr) const;
    QString describe(const QString& name) const;
    // The name of the PNG file drawn for a picture name.
    static QString pngName(const QString& name);
    // The photograph for a picture name "obj/{name}.svg" whose name is in the photo list.
    std::optional<QImage> photoFor(const QString& name, QString* error = nullptr) const;
    // The photo file's pack-relative name for a picture name, or none.
    std::optional<QString> photoNameFor(const QString& name) const;
    // Yes when at least one entry is a name and every name has a photograph.
    bool allPhotos(const std::vector<std::optional<QString>>& names) const;

  private:
    ContentPack() = default;

    QString m_slug;
    QString m_title;
    QString m_grade;
    QString m_locale;
    bool m_reader = false;
    bool m_draft = false;
    std::optional<int> m_minutesPerSection;
    std::vector<PackSection> m_sections;
    std::vector<std::shared_ptr<const Item>> m_items;
    QHash<QString, qsizetype> m_itemIndex;
    QHash<QString, QSizeF> m_sizes;
    std::shared_ptr<const PackSource> m_source;
    QHash<QString, QString> m_clips;
    QSet<QString> m_photos;
};

}  // namespace mindwick
