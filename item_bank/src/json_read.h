#pragma once

#include <QString>
#include <QStringList>
#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>

#include "format_error.h"

namespace mindwick {

using Json = nlohmann::ordered_json;

// Strict and lenient readers for one key of a decoded JSON object. `where` names the record in
// error messages, e.g. `item "q1"`. A null value counts as absent for optional keys and as the
// wrong type for required ones.
namespace json {

// The value under `key`, or nullptr when the key is absent or null.
const Json* find(const Json& object, std::string_view key);

QString toQString(const Json& stringValue);
std::string toStd(const QString& text);

[[noreturn]] void fail(const QString& where, std::string_view key, const char* expected);

// True when arrays and objects nest deeper than `limit`. Reading, copying and freeing JSON
// recurse once per level, so text from outside is checked before it is decoded.
bool nestedTooDeeply(std::string_view text, int limit = 100);

// Decodes UTF-8 JSON text from outside. Throws FormatError naming `where` when the text is not
// JSON or nests too deeply.
Json parse(std::string_view text, const QString& where);

// A number truncated toward zero, clamped to the range of the result type.
qint64 truncate(const Json& number);
int truncateToInt(const Json& number);

QString requireString(const Json& object, std::string_view key, const QString& where);
std::optional<QString> optionalString(const Json& object, std::string_view key,
                                      const QString& where);
QString stringOr(const Json& object, std::string_view key, const QString& fallback,
                 const QString& where);
qint64 requireNumber(const Json& object, std::string_view key, const QString& where);
int numberOr(const Json& object, std::string_view key, int fallback, const QString& where);
QStringList stringListOr(const Json& object, std::string_view key, const QString& where);
// The object under `key`, nullptr when absent; fails when present with another type.
const Json* optionalObject(const Json& object, std::string_view key, const QString& where);
const Json& requireArray(const Json& object, std::string_view key, const QString& where);

// True only for the JSON literal true.
bool isTrue(const Json* value);

}  // namespace json
}  // namespace mindwick
