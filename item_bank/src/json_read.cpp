/*
 * Reads single keys out of decoded JSON and turns every mismatch into a FormatError that names the
 * record and the key. Text enters through parse, which measures the nesting before decoding. The
 * optional readers go through find, so null and absent look alike to them, while the required ones
 * search the object directly. Numbers all pass through truncate.
 */
#include "json_read.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace mindwick::json {

const Json* find(const Json& object, std::string_view key) {
    auto it = object.find(key);
    if (it == object.end() || it->is_null()) {
        return nullptr;
    }
    // The pointer leads into `object`, so it is valid only while that object lives and is not
    // changed.
    return &*it;
}

QString toQString(const Json& stringValue) {
    // get_ref throws the library's own exception for a value that is no string, not a FormatError,
    // so the callers here check is_string first.
    const auto& s = stringValue.get_ref<const std::string&>();
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

std::string toStd(const QString& text) {
    return text.toStdString();
}

void fail(const QString& where, std::string_view key, const char* expected) {
    // The three-argument form of arg fills all places in one pass, so a "%2" inside an id or key
    // is printed as it stands.
    throw FormatError(QStringLiteral("%1: \"%2\" %3")
                          .arg(where, QString::fromUtf8(key.data(), qsizetype(key.size())),
                               QString::fromLatin1(expected)));
}

// Counts brackets in one pass without recursion, so the check itself cannot exhaust the stack.
// With limit 2, [[1]] passes and [[[1]]] is refused at the third bracket. Whether brackets match
// is left to the parser.
bool nestedTooDeeply(std::string_view text, int limit) {
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') {
                // Skips the escaped character; otherwise the quote in \" would seem to end the
                // string, and brackets in the rest of it would be counted.
                ++i;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit) {
                return true;
            }
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return false;
}

Json parse(std::string_view text, const QString& where) {
    if (nestedTooDeeply(text)) {
        throw FormatError(QStringLiteral("%1: not valid JSON (nested too deeply)").arg(where));
    }
    try {
        return Json::parse(text);
    } catch (const Json::exception& e) {
        throw FormatError(
            QStringLiteral("%1: not valid JSON (%2)").arg(where, QString::fromUtf8(e.what())));
    }
}

qint64 truncate(const Json& number) {
    if (number.is_number_integer()) {
        if (number.is_number_unsigned()) {
            const auto u = number.get<std::uint64_t>();
            // Values above the qint64 maximum are held as unsigned and would turn negative in a
            // plain conversion.
            return u > std::uint64_t(std::numeric_limits<qint64>::max())
                       ? std::numeric_limits<qint64>::max()
                       : qint64(u);
        }
        return number.get<qint64>();
    }
    // Drops the fraction toward zero: 3.9 gives 3 and -3.9 gives -3.
    const double d = std::trunc(number.get<double>());
    // Casting an out-of-range double is undefined; clamp first.
    if (!(d > double(std::numeric_limits<qint64>::min()))) {
        return std::numeric_limits<qint64>::min();
    }
    // As a double the qint64 maximum rounds up to 2^63, which no longer fits, so a d equal to it
    // must be clamped too.
    if (!(d < double(std::numeric_limits<qint64>::max()))) {
        return std::numeric_limits<qint64>::max();
    }
    return qint64(d);
}

int truncateToInt(const Json& number) {
    const qint64 v = truncate(number);
    return int(
        std::clamp<qint64>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

QString requireString(const Json& object, std::string_view key, const QString& where) {
    // Uses the object's own find, not the helper above, so a null value reaches the type check and
    // is reported as a wrong type rather than as missing.
    auto it = object.find(key);
    if (it == object.end()) {
        fail(where, key, "is missing");
    }
    if (!it->is_string()) {
        fail(where, key, "must be a string");
    }
    return toQString(*it);
}

std::optional<QString> optionalString(const Json& object, std::string_view key,
                                      const QString& where) {
    const Json* v = find(object, key);
    if (!v) {
        return std::nullopt;
    }
    if (!v->is_string()) {
        fail(where, key, "must be a string");
    }
    return toQString(*v);
}

QString stringOr(const Json& object, std::string_view key, const QString& fallback,
                 const QString& where) {
    return optionalString(object, key, where).value_or(fallback);
}

qint64 requireNumber(const Json& object, std::string_view key, const QString& where) {
    auto it = object.find(key);
    if (it == object.end()) {
        fail(where, key, "is missing");
    }
    if (!it->is_number()) {
        fail(where, key, "must be a number");
    }
    return truncate(*it);
}

int numberOr(const Json& object, std::string_view key, int fallback, const QString& where) {
    const Json* v = find(object, key);
    if (!v) {
        return fallback;
    }
    if (!v->is_number()) {
        fail(where, key, "must be a number");
    }
    return truncateToInt(*v);
}

QStringList stringListOr(const Json& object, std::string_view key, const QString& where) {
    const Json* v = find(object, key);
    if (!v) {
        return {};
    }
    if (!v->is_array()) {
        fail(where, key, "must be an array of strings");
    }
    QStringList out;
    out.reserve(qsizetype(v->size()));
    for (const Json& entry : *v) {
        // One bad entry, null included, fails the whole list; nothing is skipped.
        if (!entry.is_string()) {
            fail(where, key, "must be an array of strings");
        }
        out.append(toQString(entry));
    }
    return out;
}

const Json* optionalObject(const Json& object, std::string_view key, const QString& where) {
    const Json* v = find(object, key);
    if (v && !v->is_object()) {
        fail(where, key, "must be an object");
    }
    return v;
}

const Json& requireArray(const Json& object, std::string_view key, const QString& where) {
    auto it = object.find(key);
    if (it == object.end()) {
        fail(where, key, "is missing");
    }
    if (!it->is_array()) {
        fail(where, key, "must be an array");
    }
    return *it;
}

bool isTrue(const Json* value) {
    return value && value->is_boolean() && value->get<bool>();
}

}  // namespace mindwick::json
