#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <optional>
#include <string_view>

#include "json_read.h"
#include "timestamp.h"

namespace mindwick {

// A new random identifier: a version-4 UUID in lower case, 8-4-4-4-12 hex digits. The bytes
// come from the operating system's secure generator, so ids from different devices do not
// collide when households are merged from a backup.
QString newId();

// True exactly for texts shaped like newId's. An id read from outside (a backup) is checked with
// this before it becomes part of a store key.
bool looksLikeId(QStringView text);

// The avatar names, in the order the picker shows them.
const QStringList& avatarNames();

// One child of the household. Edits make a new record with the same id.
struct ChildProfile {
    const QString id;
    const QString nickname;
    const QString avatar;
    // Base64 text of a square JPEG; none when the child uses the avatar.
    const std::optional<QString> photo;
    const QString grade;  // "K" or "1".."8"
    const QString test;   // "cogat", "olsat", "nnat" or "ccat"
    const std::optional<QDate> testDate;
    const Timestamp createdAt;

    static ChildProfile fromJson(const Json& object);
    Json toJson() const;

    ChildProfile copyWith(const QString& nickname) const;

    // Nothing when `text` (trimmed) is an acceptable nickname, else the message to show.
    // Callers store the trimmed text.
    static std::optional<QString> checkNickname(const QString& text);

    bool operator==(const ChildProfile&) const = default;
};

// One answered question.
struct Attempt {
    const QString id;
    const QString childId;
    const QString pack;
    const QString itemId;
    const QString section;
    const QString chosen;
    const bool correct = false;
    const qint64 ms = 0;  // whole milliseconds the child took
    const Timestamp answeredAt;

    static Attempt fromJson(const Json& object);
    Json toJson() const;

    bool operator==(const Attempt&) const = default;
};

// Readers shared by the household records, in the style of json_read.h.
namespace json {

// Fails unless `value` is a JSON object.
void requireRecordObject(const Json& value, const QString& where);
// The time stamp under `key`: required, a string, and readable by Timestamp::parseIso.
Timestamp requireTimestamp(const Json& object, std::string_view key, const QString& where);

}  // namespace json

}  // namespace mindwick
