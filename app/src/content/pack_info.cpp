/*
 * Turns a catalogue text into pack entries that can be looked up by slug and listed in file order.
 * Parsing checks each entry and hands it to insert, which keeps a vector of entries and a hash
 * from slug to position in step. One faulty entry fails the whole parse.
 */
#include "pack_info.h"

#include <cmath>

namespace mindwick {

using namespace json;

PackInfo PackInfo::fromJson(const Json& entry) {
    static const QString where = QStringLiteral("catalogue entry");
    if (!entry.is_object()) {
        throw FormatError(QStringLiteral("%1 must be a JSON object").arg(where));
    }
    QString slug = requireString(entry, "slug", where);
    optionalString(entry, "grade", where);  // must be text when present; not kept
    const Json* bytes = find(entry, "bytes");
    if (bytes && !bytes->is_number()) {
        fail(where, "bytes", "must be a number");
    }
    PackInfo info;
    // The title falls back to the slug, and the file name below to the slug plus ".zip", so the
    // slug is moved out only after both.
    info.title = stringOr(entry, "title", slug, where);
    info.version = stringOr(entry, "version", QString(), where);
    info.sha256 = stringOr(entry, "sha256", QString(), where);
    info.bytes = bytes ? truncate(*bytes) : 0;
    info.format = numberOr(entry, "format", 1, where);
    info.file = stringOr(entry, "file", slug + QStringLiteral(".zip"), where);
    info.slug = std::move(slug);
    return info;
}

QString PackInfo::size() const {
    // Megabytes are decimal, with one decimal place below ten million bytes: 8,400,000 gives "8.4
    // MB" and 12,000,000 gives "12 MB".
    const double megabytes = double(bytes) / 1'000'000.0;
    return QString::number(megabytes, 'f', bytes < 10'000'000 ? 1 : 0) + QStringLiteral(" MB");
}

Catalogue Catalogue::parse(std::string_view text, const QString& where) {
    const Json file = json::parse(text, where);
    if (!file.is_object()) {
        throw FormatError(QStringLiteral("%1: must be a JSON object").arg(where));
    }
    Catalogue catalogue;
    // Qualified because the member function find would hide the JSON one here. A catalogue without
    // "packs" is valid and empty.
    const Json* packs = json::find(file, "packs");
    if (!packs) {
        return catalogue;
    }
    if (!packs->is_array()) {
        fail(where, "packs", "must be an array");
    }
    for (const Json& entry : *packs) {
        catalogue.insert(PackInfo::fromJson(entry));
    }
    return catalogue;
}

void Catalogue::insert(PackInfo info) {
    const auto it = m_index.constFind(info.slug);
    if (it != m_index.cend()) {
        m_entries[*it] = std::move(info);
        return;
    }
    // The size before the push is the position the new entry will get.
    m_index.insert(info.slug, m_entries.size());
    m_entries.push_back(std::move(info));
}

const PackInfo* Catalogue::find(const QString& slug) const {
    const auto it = m_index.constFind(slug);
    // Points into the vector, so a later insert can invalidate it.
    return it == m_index.cend() ? nullptr : &m_entries[*it];
}

}  // namespace mindwick
