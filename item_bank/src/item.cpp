/*
 * Turns JSON records into immutable Item values and back. Item::fromJson reads the id first, then
 * hands over to Item::read, which fills the fields through the json readers and the fromJson of
 * each nested record. A missing required key or a wrongly typed string, number or object ends in a
 * FormatError, while an unreadable enum name or AI flag falls back to a default. toJson runs the
 * other way, and keys the item does not know travel through `additional`. The nameOf strings serve
 * both directions.
 */
#include "item.h"

#include <unordered_set>

namespace mindwick {

using namespace json;

namespace {

// These names stand in for `where` in error messages; the provenance record goes by "generator",
// the key it has in an item.
const QString kAudioRef = QStringLiteral("audio reference");
const QString kPrompt = QStringLiteral("prompt");
const QString kReview = QStringLiteral("review");
const QString kProvenance = QStringLiteral("generator");

void requireObject(const Json& value, const QString& where) {
    if (!value.is_object()) {
        throw FormatError(QStringLiteral("%1 must be a JSON object").arg(where));
    }
}

template <typename T>
void putOptional(Json& out, const char* key, const std::optional<T>& value) {
    // An empty optional writes no key at all rather than null. An optional that holds an empty
    // string is still written, so the two stay distinct after a round trip.
    if (value) {
        if constexpr (std::is_same_v<T, QString>) {
            out[key] = toStd(*value);
        } else {
            out[key] = value->toJson();
        }
    }
}

std::optional<AudioRef> optionalAudio(const Json& object, const QString& where) {
    const Json* v = optionalObject(object, "audio", where);
    if (!v) {
        return std::nullopt;
    }
    return AudioRef::fromJson(*v);
}

Json stringArray(const QStringList& list) {
    Json out = Json::array();
    for (const QString& s : list) {
        out.push_back(toStd(s));
    }
    return out;
}

// The eighteen keys an item knows; everything else is an additional key.
const std::unordered_set<std::string_view>& knownItemKeys() {
    // The views refer to string literals, which live as long as the program. A new Item field
    // needs its key here too, or Item::read would also keep the raw value in `additional`.
    static const std::unordered_set<std::string_view> keys{
        "schemaVersion", "id",          "tests",  "level",      "locale", "battery",
        "subtest",       "difficulty",  "skills", "directions", "stem",   "choices",
        "answer",        "explanation", "assets", "generator",  "review", "ai"};
    return keys;
}

// Without the key the item counts as a cogat one, but an empty array stays empty. Entries are
// never dropped: one that is no string or no known name becomes cogat, so ["ccat", "x"] gives
// ccat, cogat.
std::vector<TestId> readTests(const Json& object, const QString& where) {
    const Json* v = find(object, "tests");
    if (!v) {
        return {TestId::cogat};
    }
    if (!v->is_array()) {
        fail(where, "tests", "must be an array");
    }
    std::vector<TestId> tests;
    tests.reserve(v->size());
    for (const Json& entry : *v) {
        tests.push_back(enumByName<TestId>(kTestIds, &entry, TestId::cogat));
    }
    return tests;
}

std::vector<Choice> readChoices(const Json& object, const QString& where) {
    const Json& array = requireArray(object, "choices", where);
    std::vector<Choice> choices;
    choices.reserve(array.size());
    for (const Json& entry : array) {
        // Choice::fromJson would refuse a non-object too, but checking here lets the message name
        // the item and the key. An empty array passes.
        if (!entry.is_object()) {
            fail(where, "choices", "must hold only objects");
        }
        choices.push_back(Choice::fromJson(entry));
    }
    return choices;
}

Prompt promptAt(const Json& object, std::string_view key, const QString& where) {
    return Prompt::fromJson(optionalObject(object, key, where));
}

}  // namespace

// These strings are the stored format: enumByName compares against them on reading, case included,
// and toJson writes them. Renaming one makes existing records fall back to the default. A new
// enumerator needs a case here and an entry in the matching array in item.h, since only values in
// that array can be read.
QString nameOf(TestId value) {
    switch (value) {
        case TestId::cogat:
            return QStringLiteral("cogat");
        case TestId::ccat:
            return QStringLiteral("ccat");
        case TestId::olsat:
            return QStringLiteral("olsat");
        case TestId::nnat:
            return QStringLiteral("nnat");
    }
    // Reached only for a value outside the enumerators, such as one made by a cast; the result is
    // then a null string.
    return {};
}

QString nameOf(Battery value) {
    switch (value) {
        case Battery::verbal:
            return QStringLiteral("verbal");
        case Battery::quantitative:
            return QStringLiteral("quantitative");
        case Battery::nonverbal:
            return QStringLiteral("nonverbal");
    }
    return {};
}

QString nameOf(ReviewStatus value) {
    switch (value) {
        case ReviewStatus::draft:
            return QStringLiteral("draft");
        case ReviewStatus::approved:
            return QStringLiteral("approved");
        case ReviewStatus::rejected:
            return QStringLiteral("rejected");
    }
    return {};
}

AudioRef AudioRef::fromJson(const Json& object) {
    requireObject(object, kAudioRef);
    return AudioRef{requireString(object, "path", kAudioRef),
                    optionalString(object, "timings", kAudioRef)};
}

Json AudioRef::toJson() const {
    Json out = Json::object();
    out["path"] = toStd(path);
    putOptional(out, "timings", timings);
    return out;
}

const Prompt& Prompt::empty() {
    // Built on the first call and kept until the program ends, so the reference stays valid.
    // fromJson hands out copies of it.
    static const Prompt instance{};
    return instance;
}

Prompt Prompt::fromJson(const Json* object) {
    if (!object) {
        return empty();
    }
    requireObject(*object, kPrompt);
    return Prompt{optionalString(*object, "text", kPrompt), optionalAudio(*object, kPrompt)};
}

Json Prompt::toJson() const {
    Json out = Json::object();
    putOptional(out, "text", text);
    putOptional(out, "audio", audio);
    return out;
}

Choice Choice::fromJson(const Json& object) {
    static const QString where = QStringLiteral("choice");
    requireObject(object, where);
    QString id = requireString(object, "id", where);
    // Until the id is read, errors can only say "choice"; from here on they name it. The text must
    // be built before the id is moved into the result below.
    const QString at = QStringLiteral("choice \"%1\"").arg(id);
    return Choice{std::move(id), optionalString(object, "text", at),
                  optionalString(object, "image", at), optionalAudio(object, at)};
}

Json Choice::toJson() const {
    Json out = Json::object();
    out["id"] = toStd(id);
    putOptional(out, "text", text);
    putOptional(out, "image", image);
    putOptional(out, "audio", audio);
    return out;
}

const Review& Review::defaults() {
    static const Review instance{};
    return instance;
}

Review Review::fromJson(const Json* object) {
    if (!object) {
        return defaults();
    }
    requireObject(*object, kReview);
    return Review{
        enumByName<ReviewStatus>(kReviewStatuses, find(*object, "status"), ReviewStatus::draft),
        optionalString(*object, "note", kReview), optionalString(*object, "at", kReview)};
}

Json Review::toJson() const {
    Json out = Json::object();
    out["status"] = toStd(nameOf(status));
    putOptional(out, "note", note);
    putOptional(out, "at", at);
    return out;
}

Provenance Provenance::fromJson(const Json& object) {
    requireObject(object, kProvenance);
    return Provenance{
        requireString(object, "id", kProvenance),
        int(std::clamp<qint64>(requireNumber(object, "version", kProvenance),
                               std::numeric_limits<int>::min(), std::numeric_limits<int>::max())),
        requireNumber(object, "seed", kProvenance)};
}

Json Provenance::toJson() const {
    Json out = Json::object();
    out["id"] = toStd(id);
    out["version"] = version;
    out["seed"] = seed;
    return out;
}

AiFlags AiFlags::fromJson(const Json* object) {
    if (!object) {
        return AiFlags{};
    }
    requireObject(*object, QStringLiteral("ai flags"));
    // A flag of the wrong type, such as 1 or "true", reads as false and does not throw, unlike the
    // record itself, which must be an object.
    return AiFlags{isTrue(find(*object, "text")), isTrue(find(*object, "images")),
                   isTrue(find(*object, "audio"))};
}

Json AiFlags::toJson() const {
    Json out = Json::object();
    out["text"] = text;
    out["images"] = images;
    out["audio"] = audio;
    return out;
}

Item Item::fromJson(const Json& object) {
    requireObject(object, QStringLiteral("item"));
    // The id is read outside the try block because `where` is made from it; a missing id is
    // therefore reported for a plain "item".
    QString id = requireString(object, "id", QStringLiteral("item"));
    const QString where = QStringLiteral("item \"%1\"").arg(id);
    try {
        return read(object, std::move(id), where);
    } catch (const FormatError& e) {
        // Errors of nested records (choices, prompts) name the item, so an author can find it.
        if (e.message().startsWith(where)) {
            // The message came from a reader that was given `where`, as in: item "q1": "level" is
            // missing. Adding the prefix again would name the item twice.
            throw;
        }
        // A nested message such as: choice "a": "text" must be a string, becomes: item "q1":
        // choice "a": "text" must be a string.
        throw FormatError(where + QStringLiteral(": ") + e.message());
    }
}

Item Item::read(const Json& object, QString id, const QString& where) {
    Json additional = Json::object();
    const auto& known = knownItemKeys();
    for (auto it = object.begin(); it != object.end(); ++it) {
        // The test looks at the key alone, so an unknown key with a null value is kept as well. A
        // known key set to null is not kept; the readers below treat it as absent or, if required,
        // as an error.
        if (!known.contains(it.key())) {
            additional[it.key()] = it.value();
        }
    }
    const Json* generator = optionalObject(object, "generator", where);

    // Braced initializers run from left to right, so the first bad field in this order is the one
    // reported: with both level and answer missing, the message names level. The designators must
    // keep the declaration order of Item.
    return Item{
        .schemaVersion = numberOr(object, "schemaVersion", 1, where),
        .id = std::move(id),
        .tests = readTests(object, where),
        .level = requireString(object, "level", where),
        .locale = stringOr(object, "locale", QStringLiteral("en-US"), where),
        .battery = enumByName<Battery>(kBatteries, find(object, "battery"), Battery::nonverbal),
        .subtest = requireString(object, "subtest", where),
        .difficulty = numberOr(object, "difficulty", 3, where),
        .skills = stringListOr(object, "skills", where),
        .directions = promptAt(object, "directions", where),
        .stem = promptAt(object, "stem", where),
        .choices = readChoices(object, where),
        .answer = requireString(object, "answer", where),
        .explanation = promptAt(object, "explanation", where),
        .assets = stringListOr(object, "assets", where),
        .generator = generator ? std::optional(Provenance::fromJson(*generator)) : std::nullopt,
        .review = Review::fromJson(optionalObject(object, "review", where)),
        .ai = AiFlags::fromJson(optionalObject(object, "ai", where)),
        .additional = std::move(additional),
    };
}

Json Item::toJson() const {
    // Starting from the additional keys puts them first in the output, because ordered_json keeps
    // insertion order; the item's own keys follow in the order assigned here. Item::read has
    // filtered known names out of `additional`, so the two sets do not collide.
    Json out = additional;
    out["schemaVersion"] = schemaVersion;
    out["id"] = toStd(id);
    Json testNames = Json::array();
    for (TestId t : tests) {
        testNames.push_back(toStd(nameOf(t)));
    }
    out["tests"] = std::move(testNames);
    out["level"] = toStd(level);
    out["locale"] = toStd(locale);
    out["battery"] = toStd(nameOf(battery));
    out["subtest"] = toStd(subtest);
    out["difficulty"] = difficulty;
    out["skills"] = stringArray(skills);
    // Empty directions leave no key, whereas stem and explanation are written even when empty, as
    // {}. Either form reads back as the empty prompt.
    if (!directions.isEmpty()) {
        out["directions"] = directions.toJson();
    }
    out["stem"] = stem.toJson();
    Json choiceList = Json::array();
    for (const Choice& c : choices) {
        choiceList.push_back(c.toJson());
    }
    out["choices"] = std::move(choiceList);
    out["answer"] = toStd(answer);
    out["explanation"] = explanation.toJson();
    out["assets"] = stringArray(assets);
    if (generator) {
        out["generator"] = generator->toJson();
    }
    // Review and flags are written even if the source had none, so such an item gains a draft
    // review and three false flags.
    out["review"] = review.toJson();
    out["ai"] = ai.toJson();
    return out;
}

}  // namespace mindwick
