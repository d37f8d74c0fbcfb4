/*
 * Converts child profiles and attempts to and from their JSON records, and makes and checks the
 * ids and nicknames they carry. Reading is strict about types and throws on the first bad field,
 * whereas rules about values, such as the nickname's length, sit in separate functions that
 * callers must apply themselves. Each toJson writes the keys that its fromJson reads, so the two
 * have to change together.
 */
#include "models.h"

#include <QRandomGenerator>
#include <array>

namespace mindwick {

using namespace json;

namespace {

const QString kProfile = QStringLiteral("child profile");
const QString kAttempt = QStringLiteral("attempt");

bool isLowerHex(QChar c) {
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f');
}

// Narrower than QChar::isDigit, which also accepts the digits of other scripts.
bool isAsciiDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

// Accepts only a JSON boolean; 1 or "true" is an error, not a conversion.
bool requireBool(const Json& object, std::string_view key, const QString& where) {
    auto it = object.find(key);
    if (it == object.end()) {
        fail(where, key, "is missing");
    }
    if (!it->is_boolean()) {
        fail(where, key, "must be true or false");
    }
    return it->get<bool>();
}

// Absence is fine but a bad value is not: without the key the result is empty, while text that
// does not parse as a date fails the record.
std::optional<QDate> optionalDate(const Json& object, std::string_view key, const QString& where) {
    const std::optional<QString> text = optionalString(object, key, where);
    if (!text) {
        return std::nullopt;
    }
    std::optional<QDate> date = parseIsoDate(*text);
    if (!date) {
        fail(where, key, "must be an ISO 8601 date");
    }
    return date;
}

}  // namespace

void json::requireRecordObject(const Json& value, const QString& where) {
    if (!value.is_object()) {
        throw FormatError(QStringLiteral("%1 must be a JSON object").arg(where));
    }
}

Timestamp json::requireTimestamp(const Json& object, std::string_view key, const QString& where) {
    const std::optional<Timestamp> at = Timestamp::parseIso(requireString(object, key, where));
    if (!at) {
        fail(where, key, "must be an ISO 8601 time");
    }
    // Relies on `fail` throwing, since `at` holds no value when parsing failed.
    return *at;
}

QString newId() {
    // system() is one shared, thread-safe generator backed by the operating system.
    std::array<quint32, 4> words;
    QRandomGenerator::system()->fillRange(words.data(), qsizetype(words.size()));
    std::array<unsigned char, 16> bytes;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // Shifting takes the bytes out in the same order on every processor: byte 5 is bits 8 to
        // 15 of words[1].
        bytes[i] = static_cast<unsigned char>(words[i / 4] >> (8 * (i % 4)));
    }
    bytes[6] = (bytes[6] & 0x0F) | 0x40;  // version 4
    bytes[8] = (bytes[8] & 0x3F) | 0x80;  // RFC 4122 variant

    static constexpr char kHex[] = "0123456789abcdef";
    // Exactly 32 digits and 4 dashes with no terminating zero, so the length must be passed when
    // the string is built.
    char text[36];
    char* out = text;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) {
            *out++ = '-';
        }
        *out++ = kHex[bytes[i] >> 4];
        *out++ = kHex[bytes[i] & 0x0F];
    }
    return QString::fromLatin1(text, qsizetype(sizeof text));
}

// Accepts the exact form newId produces, so upper-case digits are refused. The length check comes
// first because the fixed positions below depend on it.
bool looksLikeId(QStringView text) {
    if (text.size() != 36) {
        return false;
    }
    for (qsizetype i = 0; i < text.size(); ++i) {
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? text[i] != u'-' : !isLowerHex(text[i])) {
            return false;
        }
    }
    // Two digits per byte plus the dashes before them put the high digit of byte 6 at position 14
    // and that of byte 8 at 19.
    const QChar variant = text[19];
    return text[14] == u'4' &&
           (variant == u'8' || variant == u'9' || variant == u'a' || variant == u'b');
}

// Imported profiles are checked against this list, so removing a name makes backups that use it
// unreadable.
const QStringList& avatarNames() {
    static const QStringList names{QStringLiteral("owl"),    QStringLiteral("fox"),
                                   QStringLiteral("rocket"), QStringLiteral("star"),
                                   QStringLiteral("cat"),    QStringLiteral("dino"),
                                   QStringLiteral("robot"),  QStringLiteral("flower")};
    return names;
}

// The fields are read in the order written, so with several bad ones the error names the first.
// Whether the grade, test or avatar is a known one is not checked here.
ChildProfile ChildProfile::fromJson(const Json& object) {
    requireRecordObject(object, kProfile);
    return ChildProfile{
        .id = requireString(object, "id", kProfile),
        .nickname = requireString(object, "nickname", kProfile),
        .avatar = requireString(object, "avatar", kProfile),
        .photo = optionalString(object, "photo", kProfile),
        .grade = requireString(object, "grade", kProfile),
        .test = requireString(object, "test", kProfile),
        .testDate = optionalDate(object, "test_date", kProfile),
        .createdAt = requireTimestamp(object, "created_at", kProfile),
    };
}

Json ChildProfile::toJson() const {
    Json out = Json::object();
    out["id"] = toStd(id);
    out["nickname"] = toStd(nickname);
    out["avatar"] = toStd(avatar);
    // An absent photo leaves the key out instead of writing null.
    if (photo) {
        out["photo"] = toStd(*photo);
    }
    out["grade"] = toStd(grade);
    out["test"] = toStd(test);
    // An invalid date has no text form; writing nothing keeps the record readable.
    if (testDate && testDate->isValid()) {
        out["test_date"] = toStd(isoDateText(*testDate));
    }
    out["created_at"] = toStd(createdAt.toIso());
    return out;
}

// The new nickname is taken as given; callers check and trim it first.
ChildProfile ChildProfile::copyWith(const QString& newNickname) const {
    return ChildProfile{
        .id = id,
        .nickname = newNickname,
        .avatar = avatar,
        .photo = photo,
        .grade = grade,
        .test = test,
        .testDate = testDate,
        .createdAt = createdAt,
    };
}

// Returns the message to show, or none when the name is fine. Length is counted after trimming and
// in UTF-16 units, so an emoji outside the basic plane counts as two.
std::optional<QString> ChildProfile::checkNickname(const QString& text) {
    const QString name = text.trimmed();
    if (name.isEmpty()) {
        return QStringLiteral("Please enter a nickname");
    }
    if (name.size() > 20) {
        return QStringLiteral("Keep it to 20 characters");
    }
    // Children type e-mail addresses, phone numbers or years where a nickname belongs; none of
    // those should end up on screen or in a backup.
    int digitRun = 0;
    // Only an unbroken run of four digits is refused: "Sam2015" fails, while "Max123" and "12a345"
    // pass because a letter resets the count.
    for (QChar c : name) {
        digitRun = isAsciiDigit(c) ? digitRun + 1 : 0;
        if (c == u'@' || digitRun >= 4) {
            return QStringLiteral("Just a nickname, please (no emails or numbers)");
        }
    }
    return std::nullopt;
}

Attempt Attempt::fromJson(const Json& object) {
    requireRecordObject(object, kAttempt);
    return Attempt{
        .id = requireString(object, "id", kAttempt),
        .childId = requireString(object, "child_id", kAttempt),
        .pack = requireString(object, "pack", kAttempt),
        .itemId = requireString(object, "item_id", kAttempt),
        .section = requireString(object, "section", kAttempt),
        .chosen = requireString(object, "chosen", kAttempt),
        .correct = requireBool(object, "correct", kAttempt),
        .ms = requireNumber(object, "ms", kAttempt),
        .answeredAt = requireTimestamp(object, "answered_at", kAttempt),
    };
}

Json Attempt::toJson() const {
    Json out = Json::object();
    out["id"] = toStd(id);
    out["child_id"] = toStd(childId);
    out["pack"] = toStd(pack);
    out["item_id"] = toStd(itemId);
    out["section"] = toStd(section);
    out["chosen"] = toStd(chosen);
    out["correct"] = correct;
    out["ms"] = ms;
    out["answered_at"] = toStd(answeredAt.toIso());
    return out;
}

}  // namespace mindwick
