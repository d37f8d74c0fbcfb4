#pragma once

#include <QHash>
#include <QString>
#include <vector>

#include "json_read.h"

namespace mindwick {

// One pack entry of a catalogue ("index.json").
struct PackInfo {
    QString slug;
    QString title;
    QString version;
    QString sha256;
    qint64 bytes = 0;
    int format = 1;
    QString file;

    static PackInfo fromJson(const Json& entry);
    // The zip size for people: "8.4 MB", "12 MB".
    QString size() const;
    bool operator==(const PackInfo&) const = default;
};

// Catalogue entries by slug in file order; a later entry with the same slug replaces the
// earlier one in its place.
class Catalogue {
  public:
    // Reads the "packs" entries of a catalogue text. Throws FormatError when the text is not
    // JSON, is not an object, or any entry has a value of the wrong type.
    static Catalogue parse(std::string_view text, const QString& where);

    void insert(PackInfo info);
    const PackInfo* find(const QString& slug) const;
    bool contains(const QString& slug) const { return m_index.contains(slug); }
    const std::vector<PackInfo>& entries() const { return m_entries; }
    bool isEmpty() const { return m_entries.empty(); }

  private:
    std::vector<PackInfo> m_entries;
    QHash<QString, std::size_t> m_index;
};

}  // namespace mindwick
