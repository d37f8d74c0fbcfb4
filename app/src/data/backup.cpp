/*
 * Turns everything in the store into one JSON text and merges such a text back in. Export walks
 * the children in store order and groups their records into four top-level members. Import first
 * parses the text into plain in-memory lists, turning each kind of failure into one of three user
 * messages, and only then touches the store. The ids of the file's own children tie its records
 * together: a record that names some other child is passed over, not treated as damage.
 */
#include "backup.h"

#include <QRegularExpression>
#include <QSet>

#include "specs.h"

namespace mindwick {

namespace {

// Export writes this and import compares against it, so a changed value makes existing backups
// unreadable.
const char* const kKind = "mindwick-progress";

// A backup with a child whose test is not listed here is refused as damaged, so dropping a name
// locks out the files that use it.
const QStringList& testNames() {
    static const QStringList names{QStringLiteral("cogat"), QStringLiteral("olsat"),
                                   QStringLiteral("nnat"), QStringLiteral("ccat")};
    return names;
}

bool photoIsAcceptable(const QString& photo) {
    // The length is tested first, so the pattern does not run over oversized text. It needs at
    // least one character, so an empty photo fails; only a profile with no photo value skips this
    // check.
    static const QRegularExpression base64(
        QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9+/]+={0,2}")));
    return photo.size() <= 200000 && base64.match(photo).hasMatch();
}

// A child from a backup, checked as the child editor would, with its nickname trimmed. The id
// becomes part of store keys, so it must have the shape of the ids this program makes.
ChildProfile readChild(const Json& record) {
    const ChildProfile child = ChildProfile::fromJson(record);
    // checkNickname returns a complaint, so no value means the name passed. It judges a trimmed
    // copy, which is why " Ann " is accepted here and still has to be trimmed before it is
    // returned.
    const bool ok = looksLikeId(child.id) && !ChildProfile::checkNickname(child.nickname) &&
                    avatarNames().contains(child.avatar) &&
                    (!child.photo || photoIsAcceptable(*child.photo)) &&
                    grades().contains(child.grade) && testNames().contains(child.test);
    if (!ok) {
        throw FormatError(QStringLiteral("child profile fails its checks"));
    }
    return child.copyWith(child.nickname.trimmed());
}

// "key" missing or null reads as `empty`; otherwise it must have the same JSON type.
const Json& optionalMember(const Json& file, const char* key, const Json& empty) {
    static const Json none;
    const Json* value = json::find(file, key);
    if (!value) {
        return empty;
    }
    // `empty` serves both as the fallback and as the expected type: an array for "attempts", an
    // object for "saved". The result refers into `file` or to `empty`, so both must outlive it.
    if (value->type() != empty.type()) {
        throw FormatError(QStringLiteral("\"%1\" has the wrong type").arg(QLatin1String(key)));
    }
    return *value;
}

// Holds the checked records between the two import phases. The hashes are keyed by child id and
// have keys only for ids that occur in `children`.
struct FileContent {
    std::vector<ChildProfile> children;
    QHash<QString, std::vector<Attempt>> attempts;
    QHash<QString, std::vector<TestResult>> tests;
    QHash<QString, QStringList> saved;
};

FileContent readContent(const Json& file) {
    static const Json emptyArray = Json::array();
    static const Json emptyObject = Json::object();
    FileContent content;
    QSet<QString> ids;
    // Children have to come first: the loops below use `ids` to decide which records belong to
    // this file.
    for (const Json& record : optionalMember(file, "children", emptyArray)) {
        content.children.push_back(readChild(record));
        ids.insert(content.children.back().id);
    }
    // A record that is not an object throws and so rejects the whole backup, while one with a
    // missing, non-text or unknown child_id gives none and is skipped before its other fields are
    // parsed.
    auto childOf = [&](const Json& record) -> std::optional<QString> {
        if (!record.is_object()) {
            throw FormatError(QStringLiteral("a record is not an object"));
        }
        const Json* childId = json::find(record, "child_id");
        if (!childId || !childId->is_string() || !ids.contains(json::toQString(*childId))) {
            return std::nullopt;
        }
        return json::toQString(*childId);
    };
    for (const Json& record : optionalMember(file, "attempts", emptyArray)) {
        if (const auto id = childOf(record)) {
            content.attempts[*id].push_back(Attempt::fromJson(record));
        }
    }
    for (const Json& record : optionalMember(file, "tests", emptyArray)) {
        if (const auto id = childOf(record)) {
            content.tests[*id].push_back(TestResult::fromJson(record));
        }
    }
    const Json& saved = optionalMember(file, "saved", emptyObject);
    for (auto it = saved.begin(); it != saved.end(); ++it) {
        const QString id = QString::fromStdString(it.key());
        // Skipped before the value is looked at, so a wrong type under an unknown child does no
        // harm, while under a known child it rejects the file.
        if (!ids.contains(id)) {
            continue;
        }
        if (!it.value().is_array()) {
            throw FormatError(QStringLiteral("saved questions must be an array"));
        }
        QStringList& list = content.saved[id];
        for (const Json& itemId : it.value()) {
            if (!itemId.is_string()) {
                throw FormatError(QStringLiteral("a saved question is not text"));
            }
            list.append(json::toQString(itemId));
        }
    }
    return content;
}

}  // namespace

QString exportHousehold(const LocalStore& store, Timestamp now) {
    const std::vector<ChildProfile> children = store.children();
    Json file = Json::object();
    file["kind"] = kKind;
    file["schemaVersion"] = 1;
    file["exported_at"] = now.toIso().toStdString();
    Json profiles = Json::array();
    Json attempts = Json::array();
    Json tests = Json::array();
    Json saved = Json::object();
    for (const ChildProfile& child : children) {
        profiles.push_back(child.toJson());
    }
    for (const ChildProfile& child : children) {
        for (const Attempt& a : store.attempts(child.id)) {
            attempts.push_back(a.toJson());
        }
    }
    for (const ChildProfile& child : children) {
        for (const TestResult& t : store.testResults(child.id)) {
            tests.push_back(t.toJson());
        }
    }
    // Each child gets a key here, with an empty array when nothing is saved.
    for (const ChildProfile& child : children) {
        Json ids = Json::array();
        for (const QString& id : store.saved(child.id)) {
            ids.push_back(id.toStdString());
        }
        saved[child.id.toStdString()] = std::move(ids);
    }
    file["children"] = std::move(profiles);
    file["attempts"] = std::move(attempts);
    file["tests"] = std::move(tests);
    file["saved"] = std::move(saved);
    return QString::fromStdString(file.dump(1));
}

ImportResult importHousehold(LocalStore& store, const QString& text) {
    // Phase 1: read and check everything; nothing is written unless all of it is sound.
    const QByteArray utf8 = text.toUtf8();
    Json file;
    try {
        file = json::parse(std::string_view(utf8.constData(), std::size_t(utf8.size())),
                           QStringLiteral("backup"));
    } catch (const FormatError&) {
        throw BackupFormatException(BackupFormatException::kNotProgressFile);
    }
    // Text such as [] or 5 parses as JSON but has no members, so `kind` stays null and the file is
    // reported as not a progress file.
    const Json* kind = file.is_object() ? json::find(file, "kind") : nullptr;
    if (!kind || *kind != Json(kKind)) {
        throw BackupFormatException(BackupFormatException::kNotProgressFile);
    }
    const Json* version = json::find(file, "schemaVersion");
    // A missing version, text or 1.0 gets the same message as version 2. Large unsigned values are
    // compared as unsigned, because read as signed they could wrap to a negative number and pass
    // as not above 1.
    if (!version || !version->is_number_integer() ||
        (version->is_number_unsigned() ? version->get<std::uint64_t>() > 1
                                       : version->get<std::int64_t>() > 1)) {
        throw BackupFormatException(BackupFormatException::kNewerVersion);
    }
    FileContent content;
    try {
        content = readContent(file);
    } catch (const std::exception&) {
        throw BackupFormatException(BackupFormatException::kDamaged);
    }

    // Phase 2: merge, child by child.
    ImportResult result;
    // Has to be collected before the first saveChild, or newly added children would be counted as
    // updated.
    QSet<QString> known;
    for (const ChildProfile& child : store.children()) {
        known.insert(child.id);
    }
    for (const ChildProfile& child : content.children) {
        store.saveChild(child);
        ++(known.contains(child.id) ? result.updated : result.added);
    }
    for (const ChildProfile& child : content.children) {
        QSet<QString> storedAttempts;
        for (const Attempt& a : store.attempts(child.id)) {
            storedAttempts.insert(a.id);
        }
        // Attempts match by id and the stored one wins: with a1 and a2 stored and a2 and a3 in the
        // file, only a3 is added and the count rises by one.
        std::vector<Attempt> newAttempts;
        for (const Attempt& a : content.attempts.value(child.id)) {
            if (!storedAttempts.contains(a.id)) {
                newAttempts.push_back(a);
            }
        }
        if (!newAttempts.empty()) {
            store.addAttempts(newAttempts);
            result.attempts += int(newAttempts.size());
        }

        QSet<QString> storedTests;
        for (const TestResult& t : store.testResults(child.id)) {
            storedTests.insert(t.id);
        }
        for (const TestResult& t : content.tests.value(child.id)) {
            if (!storedTests.contains(t.id)) {
                store.addTestResult(t);
                ++result.tests;
            }
        }

        const QStringList fileSaved = content.saved.value(child.id);
        if (!fileSaved.isEmpty()) {
            // Stored questions keep their order and new ones follow. Checking against the growing
            // list also drops repeats within the file: q1, q2 merged with q2, q3, q3 gives q1, q2,
            // q3.
            QStringList merged = store.saved(child.id);
            for (const QString& id : fileSaved) {
                if (!merged.contains(id)) {
                    merged.append(id);
                }
            }
            store.setSaved(child.id, merged);
        }
    }
    return result;
}

QString backupFileName(const QDate& date) {
    return QStringLiteral("mindwick-progress-") + date.toString(Qt::ISODate).left(10) +
           QStringLiteral(".json");
}

}  // namespace mindwick
