#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <span>
#include <vector>

#include "json_read.h"

namespace mindwick {

// The enumerations are written by name; the arrays give declaration order, which is also the
// order in which names are matched.
enum class TestId { cogat, ccat, olsat, nnat };
enum class Battery { verbal, quantitative, nonverbal };
enum class ReviewStatus { draft, approved, rejected };

inline constexpr std::array kTestIds{TestId::cogat, TestId::ccat, TestId::olsat, TestId::nnat};
inline constexpr std::array kBatteries{Battery::verbal, Battery::quantitative, Battery::nonverbal};
inline constexpr std::array kReviewStatuses{ReviewStatus::draft, ReviewStatus::approved,
                                            ReviewStatus::rejected};

QString nameOf(TestId value);
QString nameOf(Battery value);
QString nameOf(ReviewStatus value);

// The first of `values` whose name equals `name`; `fallback` when none does.
template <typename E>
E enumByName(std::span<const E> values, const QString& name, E fallback) {
    for (E v : values) {
        if (nameOf(v) == name) {
            return v;
        }
    }
    return fallback;
}

// As above for a JSON value: absent (nullptr) or non-string values give `fallback`.
template <typename E>
E enumByName(std::span<const E> values, const Json* value, E fallback) {
    if (!value || !value->is_string()) {
        return fallback;
    }
    return enumByName(values, json::toQString(*value), fallback);
}

struct AudioRef {
    const QString path;
    const std::optional<QString> timings;

    static AudioRef fromJson(const Json& object);
    Json toJson() const;
    bool operator==(const AudioRef&) const = default;
};

struct Prompt {
    const std::optional<QString> text;
    const std::optional<AudioRef> audio;

    bool isEmpty() const { return !text && !audio; }
    // The one shared empty prompt.
    static const Prompt& empty();
    // nullptr (no map at all) gives the empty prompt.
    static Prompt fromJson(const Json* object);
    static Prompt fromJson(const Json& object) { return fromJson(&object); }
    Json toJson() const;
    bool operator==(const Prompt&) const = default;
};

struct Choice {
    const QString id;
    const std::optional<QString> text;
    const std::optional<QString> image;
    const std::optional<AudioRef> audio;

    static Choice fromJson(const Json& object);
    Json toJson() const;
    bool operator==(const Choice&) const = default;
};

struct Review {
    const ReviewStatus status = ReviewStatus::draft;
    const std::optional<QString> note;
    const std::optional<QString> at;

    // The one shared default review: draft, no note, no time.
    static const Review& defaults();
    static Review fromJson(const Json* object);
    static Review fromJson(const Json& object) { return fromJson(&object); }
    Json toJson() const;
    bool operator==(const Review&) const = default;
};

struct Provenance {
    const QString id;
    const int version = 0;
    const qint64 seed = 0;

    static Provenance fromJson(const Json& object);
    Json toJson() const;
    bool operator==(const Provenance&) const = default;
};

struct AiFlags {
    const bool text = false;
    const bool images = false;
    const bool audio = false;

    static AiFlags fromJson(const Json* object);
    static AiFlags fromJson(const Json& object) { return fromJson(&object); }
    Json toJson() const;
    bool operator==(const AiFlags&) const = default;
};

// One question, immutable once read. Keys of the record that are not known here are kept in
// `additional` in the order met, so writing the item back loses nothing ("layout" and
// "solution" are read from there by the item view and the paper-folding replay).
struct Item {
    const int schemaVersion = 1;
    const QString id;
    const std::vector<TestId> tests;
    const QString level;
    const QString locale;
    const Battery battery = Battery::nonverbal;
    const QString subtest;
    const int difficulty = 3;
    const QStringList skills;
    const Prompt directions;
    const Prompt stem;
    const std::vector<Choice> choices;
    const QString answer;
    const Prompt explanation;
    const QStringList assets;
    const std::optional<Provenance> generator;
    const Review review;
    const AiFlags ai;
    const Json additional = Json::object();

    static Item fromJson(const Json& object);
    Json toJson() const;

    bool operator==(const Item&) const = default;

  private:
    static Item read(const Json& object, QString id, const QString& where);

  public:
    // The additional key's value, or nullptr.
    const Json* extra(std::string_view key) const { return json::find(additional, key); }
};

}  // namespace mindwick
