/*
 * Builds an immutable pack from three required JSON files and a clip table it can do without, then
 * answers lookups from memory. The read method does all the parsing and throws at the first fault,
 * load runs it on a worker thread, and bundled is load for a packaged folder. Items are kept in a
 * vector with a hash from id to position; sections hold only ids, which are joined to items when
 * asked for. Pictures are not kept: each request goes to the pack's source.
 */
#include "content_pack.h"

#include <qcoro/qcorofuture.h>
#include <QRegularExpression>
#include <QtConcurrent/QtConcurrentRun>

#include "json_read.h"

namespace mindwick {

using namespace json;

namespace {

Json decode(const PackSource& source, const QString& name) {
    const QByteArray bytes = source.bytes(name);
    return json::parse(std::string_view(bytes.constData(), std::size_t(bytes.size())),
                       source.describe(name));
}

// Turns a wrong top-level type into a FormatError that names the file, before any code indexes
// into the value.
void expect(bool ok, const PackSource& source, const QString& name, const char* what) {
    if (!ok) {
        throw FormatError(
            QStringLiteral("%1: must be %2").arg(source.describe(name), QString::fromLatin1(what)));
    }
}

// Any problem with the clip table leaves the pack without clips; device speech takes over.
QHash<QString, QString> readClips(const PackSource& source) {
    QHash<QString, QString> clips;
    try {
        const Json audio = decode(source, QStringLiteral("audio.json"));
        const Json* table = audio.is_object() ? find(audio, "clips") : nullptr;
        if (!table || !table->is_object()) {
            return {};
        }
        for (auto it = table->begin(); it != table->end(); ++it) {
            if (!it.value().is_string()) {
                // One entry that is not text discards the whole table, including the clips already
                // gathered.
                return {};
            }
            clips.insert(QString::fromStdString(it.key()), toQString(it.value()));
        }
    } catch (const std::exception&) {
        return {};
    }
    return clips;
}

PackSection readSection(const Json& object, const QString& where) {
    if (!object.is_object()) {
        throw FormatError(QStringLiteral("%1: each section must be an object").arg(where));
    }
    QString key = requireString(object, "key", where);
    // From here on errors also name the section, which is possible only once its key has been
    // read.
    const QString at = QStringLiteral("%1 section \"%2\"").arg(where, key);
    QString name = requireString(object, "name", at);
    QString battery = requireString(object, "battery", at);
    QString directions = requireString(object, "directions", at);
    QString measures = requireString(object, "measures", at);
    const Json& ids = requireArray(object, "items", at);
    QStringList items;
    items.reserve(qsizetype(ids.size()));
    std::optional<QString> itemsError;
    for (const Json& id : ids) {
        // A bad id does not throw here: the message is stored in the section and thrown by
        // items(), so the pack's other sections stay usable. A missing or mistyped list is still
        // an error at once.
        if (!id.is_string()) {
            itemsError = QStringLiteral("%1: \"items\" must hold only strings").arg(at);
            break;
        }
        items.append(toQString(id));
    }
    return PackSection(std::move(key), std::move(name), std::move(battery), std::move(directions),
                       std::move(measures), std::move(items), std::move(itemsError));
}

}  // namespace

const QStringList& PackSection::items() const {
    if (m_itemsError) {
        throw FormatError(*m_itemsError);
    }
    return m_items;
}

PackPtr ContentPack::read(std::shared_ptr<const PackSource> source,
                          const std::optional<QString>& expectedSlug) {
    // This reference stays valid after the pointer is moved into the pack below, since the pack
    // then owns the same source.
    const PackSource& src = *source;
    const QString packFile = QStringLiteral("pack.json");
    const QString itemsFile = QStringLiteral("items.json");
    const QString imagesFile = QStringLiteral("images.json");

    const Json description = decode(src, packFile);
    expect(description.is_object(), src, packFile, "a JSON object");
    const Json itemArray = decode(src, itemsFile);
    expect(itemArray.is_array(), src, itemsFile, "a JSON array");
    const Json images = decode(src, imagesFile);
    expect(images.is_object(), src, imagesFile, "a JSON object");

    // The constructor is private, so std::make_shared cannot be used. If a later step throws, this
    // pointer frees the partly filled pack.
    std::shared_ptr<ContentPack> pack(new ContentPack);
    pack->m_source = std::move(source);

    pack->m_sizes.reserve(qsizetype(images.size()));
    for (auto it = images.begin(); it != images.end(); ++it) {
        const Json& size = it.value();
        // Elements after the first two are ignored, so [640, 480, 2] is accepted as 640 x 480.
        const bool fits =
            size.is_array() && size.size() >= 2 && size[0].is_number() && size[1].is_number();
        if (!fits) {
            throw FormatError(QStringLiteral("%1: the size of \"%2\" must be [width, height]")
                                  .arg(src.describe(imagesFile), QString::fromStdString(it.key())));
        }
        pack->m_sizes.insert(QString::fromStdString(it.key()),
                             QSizeF(size[0].get<double>(), size[1].get<double>()));
    }

    pack->m_clips = readClips(src);

    const QString itemsWhere = src.describe(itemsFile);
    pack->m_items.reserve(itemArray.size());
    pack->m_itemIndex.reserve(qsizetype(itemArray.size()));
    for (const Json& record : itemArray) {
        if (!record.is_object() || !record.contains("id") || !record["id"].is_string()) {
            throw FormatError(
                QStringLiteral("%1: every item must be an object with a string \"id\"")
                    .arg(itemsWhere));
        }
        // Built in place: an item's members are const, so a copy would be a deep one.
        std::shared_ptr<const Item> item(new Item(Item::fromJson(record)));
        // A repeated id replaces the earlier item and keeps its place.
        const auto slot = pack->m_itemIndex.constFind(item->id);
        // The index holds positions in the item vector. For the ids a, b, a the vector ends as the
        // second a, then b, and both index entries stay correct.
        if (slot == pack->m_itemIndex.cend()) {
            // The id is copied into the index before the next line moves the item away.
            pack->m_itemIndex.insert(item->id, qsizetype(pack->m_items.size()));
            pack->m_items.push_back(std::move(item));
        } else {
            pack->m_items[std::size_t(*slot)] = std::move(item);
        }
    }

    const QString where = src.describe(packFile);
    pack->m_slug = requireString(description, "slug", where);
    pack->m_title = requireString(description, "title", where);
    pack->m_grade = requireString(description, "grade", where);
    pack->m_locale = stringOr(description, "locale", QStringLiteral("en-US"), where);
    pack->m_reader = isTrue(find(description, "reader"));
    pack->m_draft = isTrue(find(description, "draft"));
    if (const Json* minutes = find(description, "minutesPerSection")) {
        if (!minutes->is_number()) {
            fail(where, "minutesPerSection", "must be a number");
        }
        pack->m_minutesPerSection = truncateToInt(*minutes);
    }
    const Json& sections = requireArray(description, "sections", where);
    pack->m_sections.reserve(sections.size());
    for (const Json& section : sections) {
        pack->m_sections.push_back(readSection(section, where));
    }
    for (const QString& photo : stringListOr(description, "photos", where)) {
        pack->m_photos.insert(photo);
    }

    // Without an expected slug the pack's own slug is accepted as it stands.
    if (expectedSlug && *expectedSlug != pack->m_slug) {
        throw FormatError(
            QStringLiteral("%1: the pack says its slug is \"%2\" but it is stored as \"%3\"")
                .arg(where, pack->m_slug, *expectedSlug));
    }
    return pack;
}

QCoro::Task<PackPtr> ContentPack::load(std::shared_ptr<const PackSource> source,
                                       std::optional<QString> expectedSlug) {
    // Reading and parsing run off the interface thread; the error travels back with the result
    // and is raised here with its own type.
    struct Outcome {
        PackPtr pack;
        std::exception_ptr error;
    };
    // The task owns its source and slug, so nothing it reads depends on the caller's variables
    // while it runs.
    auto work = [source = std::move(source), expectedSlug = std::move(expectedSlug)]() {
        try {
            return Outcome{read(source, expectedSlug), nullptr};
        } catch (...) {
            // The exception is caught on the worker and carried as a value, which keeps its exact
            // type for the rethrow after the wait.
            return Outcome{nullptr, std::current_exception()};
        }
    };
    QFuture<Outcome> running = QtConcurrent::run(std::move(work));
    Outcome outcome = co_await running;
    if (outcome.error) {
        std::rethrow_exception(outcome.error);
    }
    co_return outcome.pack;
}

QCoro::Task<PackPtr> ContentPack::bundled(const AssetReader& assets, const QString& slug) {
    // Named arguments of the exact parameter types: temporaries inside a co_await expression
    // are not safe with GCC 12.
    std::shared_ptr<const PackSource> source =
        std::make_shared<const AssetPackSource>(assets, QStringLiteral("assets/packs/") + slug);
    std::optional<QString> expectedSlug = slug;
    PackPtr pack = co_await load(std::move(source), std::move(expectedSlug));
    co_return pack;
}

// The result points into the pack's own section list, so the caller must keep the pack alive while
// using it. Null when no section has the key.
const PackSection* ContentPack::section(const QString& key) const {
    for (const PackSection& s : m_sections) {
        if (s.key() == key) {
            return &s;
        }
    }
    return nullptr;
}

const Item* ContentPack::item(const QString& id) const {
    auto it = m_itemIndex.constFind(id);
    // The pack keeps ownership of the item; an unknown id gives null.
    return it == m_itemIndex.cend() ? nullptr : m_items[std::size_t(*it)].get();
}

std::vector<const Item*> ContentPack::itemsOf(const PackSection& section) const {
    std::vector<const Item*> out;
    // Throws FormatError when the section's list held something other than text. An id listed
    // twice gives its item twice.
    const QStringList& ids = section.items();
    out.reserve(std::size_t(ids.size()));
    for (const QString& id : ids) {
        if (const Item* found = item(id)) {
            out.push_back(found);
        }
    }
    return out;
}

QSizeF ContentPack::sizeOf(const QString& name) const {
    return m_sizes.value(name, QSizeF(120, 120));
}

QString ContentPack::pngName(const QString& name) {
    // The test is case-sensitive and other names pass through unchanged: "obj/cat.svg" becomes
    // "obj/cat.png", while "obj/cat.png" stays as it is.
    if (name.endsWith(QStringLiteral(".svg"))) {
        return name.chopped(4) + QStringLiteral(".png");
    }
    return name;
}

QImage ContentPack::image(const QString& name, QString* error) const {
    return m_source->image(pngName(name), error);
}

QString ContentPack::describe(const QString& name) const {
    return m_source->describe(pngName(name));
}

std::optional<QString> ContentPack::photoNameFor(const QString& name) const {
    // The pattern must match the whole name, and it is compiled once for all packs. With "cat" in
    // the photo list, "obj/cat.svg" captures "cat" and gives "photo/cat.jpg"; "obj/cat.png" gives
    // none.
    static const QRegularExpression objectPicture(
        QRegularExpression::anchoredPattern(QStringLiteral("obj/(.+)\\.svg")));
    const QRegularExpressionMatch match = objectPicture.match(name);
    if (!match.hasMatch() || !m_photos.contains(match.captured(1))) {
        return std::nullopt;
    }
    return QStringLiteral("photo/") + match.captured(1) + QStringLiteral(".jpg");
}

std::optional<QImage> ContentPack::photoFor(const QString& name, QString* error) const {
    const std::optional<QString> file = photoNameFor(name);
    if (!file) {
        return std::nullopt;
    }
    // None means that no photo is listed for the name. A listed one returns whatever image the
    // source gives, so a filled result alone does not prove that the file could be read.
    return m_source->image(*file, error);
}

bool ContentPack::allPhotos(const std::vector<std::optional<QString>>& names) const {
    // Tells a list without names from one where every name passed: {none, none} gives false,
    // {"obj/cat.svg", none} gives true when cat has a photo, and one name without a photo decides
    // for false.
    bool any = false;
    for (const std::optional<QString>& name : names) {
        if (!name) {
            continue;
        }
        if (!photoNameFor(*name)) {
            return false;
        }
        any = true;
    }
    return any;
}

}  // namespace mindwick
