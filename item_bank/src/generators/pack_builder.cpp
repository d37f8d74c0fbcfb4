/*
 * Builds a question pack from a plan. Section texts and content files are read from JSON first,
 * and a GeneratorSet is made from whichever content is present. buildPack then walks the plan's
 * sections, finds a generator for each, makes items with seeds hashed from their ids, and turns
 * repeats away by questionKey. Pictures leave the items on the way: drawings and object names are
 * gathered once for the whole pack, and the items are rewritten to the shared file names. What
 * comes back holds the pack's JSON, its items, its pictures and their sizes.
 */
#include "pack_builder.h"

#include <QFile>
#include <QRegularExpression>
#include <algorithm>
#include <map>
#include <set>

#include "antonyms.h"
#include "arithmetic_reasoning.h"
#include "figure_analogies.h"
#include "figure_classification.h"
#include "figure_series.h"
#include "following_directions.h"
#include "grid_figures.h"
#include "letter_matrix.h"
#include "listening_generators.h"
#include "logic_generators.h"
#include "number_analogies.h"
#include "number_matrix.h"
#include "number_puzzles.h"
#include "number_series.h"
#include "numeric_inference.h"
#include "object_generators.h"
#include "paper_folding.h"
#include "picture_series.h"
#include "sentence_arrangement.h"
#include "word_generators.h"
#include "young_numbers.h"

namespace mindwick::generators {

// Maps each section key to its texts. All four texts are asked for in each entry, though buildPack
// later shows only one of the two directions, chosen by plan.reader.
QHash<QString, SectionTexts> readSectionTexts(const QByteArray& text, const QString& where) {
    const Json file =
        json::parse(std::string_view(text.constData(), std::size_t(text.size())), where);
    if (!file.is_object()) {
        throw FormatError(where + QStringLiteral(": must be a JSON object"));
    }
    QHash<QString, SectionTexts> texts;
    // The entry label carries the file and the key, as in: sections.json "number_series", so an
    // error points at the section to mend.
    for (auto it = file.begin(); it != file.end(); ++it) {
        const QString entry =
            where + QStringLiteral(" \"") + QString::fromStdString(it.key()) + u'"';
        if (!it.value().is_object()) {
            throw FormatError(entry + QStringLiteral(": must be an object"));
        }
        texts.insert(QString::fromStdString(it.key()),
                     SectionTexts{json::requireString(it.value(), "name", entry),
                                  json::requireString(it.value(), "directions", entry),
                                  json::requireString(it.value(), "directionsYoung", entry),
                                  json::requireString(it.value(), "measures", entry)});
    }
    return texts;
}

// Finds a generator that needs no content files. Returns null when no key matches or when the
// match is meant for the other kind of child. The generators are function statics, so the pointer
// stays valid for the rest of the program and the caller must not delete it.
const Generator* generatorFor(const QString& key, const PackPlan& plan) {
    // Who a generator is for: written numbers are for children who read; young children count
    // pictured things instead.
    enum class For { everyone, readers, young };
    static const NumberSeries numberSeries;
    static const NumberAnalogies numberAnalogies;
    static const NumberPuzzles numberPuzzles;
    static const NumericInference numericInference;
    static const FigureAnalogies figureMatrices(QStringLiteral("figure_matrices"));
    static const FigureAnalogies figuralAnalogies(QStringLiteral("figural_analogies"));
    static const FigureAnalogies reasoningByAnalogy(QStringLiteral("reasoning_by_analogy"));
    static const FigureClassification figureClassification(QStringLiteral("figure_classification"));
    static const FigureClassification figuralClassification(
        QStringLiteral("figural_classification"));
    static const FigureSeries figuralSeries;
    static const YoungNumberSeries beads;
    static const YoungNumberPuzzles trains;
    static const YoungNumberAnalogies pictureSets;
    static const NumberMatrix numberMatrix;
    static const ArithmeticReasoning arithmeticReasoning;
    static const PaperFolding paperFolding;
    static const SpatialVisualization spatialVisualization;
    static const GridMatrix patternMatrix(QStringLiteral("pattern_matrix"));
    static const GridMatrix serialReasoning(QStringLiteral("serial_reasoning"));
    static const PatternCompletion patternCompletion;
    // Two entries may share a key as long as one is for readers and the other for young children:
    // plan.reader then decides between them. With an equal key and an overlapping audience, the
    // earlier entry wins.
    static const std::pair<const Generator*, For> all[] = {{&numberSeries, For::readers},
                                                           {&numberAnalogies, For::readers},
                                                           {&numberPuzzles, For::readers},
                                                           {&numericInference, For::readers},
                                                           {&figureMatrices, For::everyone},
                                                           {&figuralAnalogies, For::everyone},
                                                           {&reasoningByAnalogy, For::everyone},
                                                           {&figureClassification, For::everyone},
                                                           {&figuralClassification, For::everyone},
                                                           {&figuralSeries, For::everyone},
                                                           {&beads, For::young},
                                                           {&trains, For::young},
                                                           {&pictureSets, For::young},
                                                           {&numberMatrix, For::readers},
                                                           {&arithmeticReasoning, For::everyone},
                                                           {&paperFolding, For::everyone},
                                                           {&spatialVisualization, For::everyone},
                                                           {&patternMatrix, For::everyone},
                                                           {&serialReasoning, For::everyone},
                                                           {&patternCompletion, For::everyone}};
    for (const auto& [generator, who] : all) {
        // For an entry that is not for everyone, the last test compares two booleans: a readers
        // entry gives true and matches when plan.reader is true, a young entry gives false and
        // matches when plan.reader is false.
        if (generator->key() == key &&
            (who == For::everyone || (who == For::readers) == plan.reader)) {
            return generator;
        }
    }
    return nullptr;
}

// Each of the three files is optional. A file that exists but cannot be opened, or whose top level
// is not an object, stops the read with a FormatError instead of passing for absent content.
ContentData ContentData::read(const QString& folder) {
    ContentData data;
    const auto load = [&](const char* name, Json& into) {
        QFile file(folder + u'/' + QLatin1String(name));
        // A missing file leaves its member untouched, and GeneratorSet leaves out the generators
        // of a member that is empty.
        if (!file.exists()) {
            return;
        }
        const QString where = file.fileName();
        if (!file.open(QIODevice::ReadOnly)) {
            throw FormatError(where + QStringLiteral(": cannot be read"));
        }
        const QByteArray text = file.readAll();
        into = json::parse(std::string_view(text.constData(), std::size_t(text.size())), where);
        if (!into.is_object()) {
            throw FormatError(where + QStringLiteral(": must be a JSON object"));
        }
    };
    load("words.json", data.words);
    load("objects.json", data.objects);
    load("reasoning.json", data.reasoning);
    return data;
}

GeneratorSet::GeneratorSet(const ContentData& content) {
    // Both an absent file and a file holding just {} count as empty, so no generator is built on a
    // table without entries.
    if (!content.words.empty()) {
        m_withData.emplace_back(std::make_unique<VerbalAnalogies>(content.words), true);
        m_withData.emplace_back(std::make_unique<VerbalClassification>(content.words), true);
        m_withData.emplace_back(std::make_unique<SentenceCompletion>(content.words), true);
        m_withData.emplace_back(std::make_unique<Antonyms>(content.words), true);
        m_withData.emplace_back(std::make_unique<WordLetterMatrix>(content.words), true);
    }
    if (!content.reasoning.empty()) {
        m_withData.emplace_back(std::make_unique<SentenceArrangement>(content.reasoning), true);
        m_withData.emplace_back(std::make_unique<LogicalSelection>(content.reasoning), true);
        m_withData.emplace_back(std::make_unique<Inference>(content.reasoning), true);
    }
    if (!content.objects.empty()) {
        m_withData.emplace_back(std::make_unique<PictureAnalogies>(content.objects), false);
        m_withData.emplace_back(std::make_unique<PictureClassification>(content.objects), false);
        m_withData.emplace_back(std::make_unique<AuralReasoning>(content.objects), false);
        m_withData.emplace_back(std::make_unique<SentenceCompletionYoung>(content.objects), false);
        m_withData.emplace_back(std::make_unique<FollowingDirections>(content.objects), false);
        m_withData.emplace_back(std::make_unique<PictureSeries>(content.objects), false);
    }
}

GeneratorSet::~GeneratorSet() = default;

// Generators with content are searched before the built-in ones, so they win when both know a key.
// The pointer may belong to this set, so the set must outlive its use.
const Generator* GeneratorSet::forSection(const QString& key, const PackPlan& plan) const {
    for (const auto& [generator, reader] : m_withData) {
        // The first half tests whether a flag is set at all, not whether it is true: an entry
        // without a flag would serve both kinds of children. A key match with the wrong flag does
        // not end the search.
        if (generator->key() == key && (!reader || *reader == plan.reader)) {
            return generator.get();
        }
    }
    return generatorFor(key, plan);
}

namespace {

// Replaces every text value of `value` found in `names` by its new name.
void renameStrings(Json& value, const std::map<std::string, std::string>& names);

// What a question asks, whatever its id and its wrong choices: its stem, pictures and layout,
// and its right answer, each picture by its drawing rather than its name; for a question read
// aloud, what is said. Two questions alike in these are the same question to a child.
std::string questionKey(const Json& item) {
    // For a spoken question the stem alone is the key, so two with the same words count as one
    // even when their pictures or answers differ. Without a stem, the general key below is used.
    if (const Json* layout = json::find(item, "layout");
        layout && layout->is_object() && layout->value("type", Json()) == "listen") {
        if (const Json* stem = json::find(item, "stem")) {
            return stem->dump();
        }
    }
    // Picture names can differ between questions that look the same, so each name is mapped to the
    // JSON of its drawing, to be put in its place below.
    std::map<std::string, std::string> drawn;
    if (const std::optional<std::vector<std::pair<QString, Figure>>> figures = figuresOf(item)) {
        for (const auto& [name, figure] : *figures) {
            drawn[name.toStdString()] = figure.toJson().dump();
        }
    }
    Json shown = Json::object();
    for (const char* key : {"stem", "assets", "layout"}) {
        if (const Json* value = json::find(item, key)) {
            shown[key] = *value;
        }
    }
    const Json* answer = json::find(item, "answer");
    if (const Json* listed = json::find(item, "choices"); answer && listed && listed->is_array()) {
        for (const Json& choice : *listed) {
            // Only the right choice enters the key, so the same question with other wrong choices
            // is still a repeat. Its id is dropped because it changes with the answer's position.
            if (choice.is_object() && choice.value("id", Json()) == *answer) {
                Json right = choice;
                right.erase("id");
                shown["answer"] = right;
            }
        }
    }
    // Must come after the answer is copied in, so that its picture is compared by drawing too.
    // Names that have no drawing in the item stay as they are.
    renameStrings(shown, drawn);
    return shown.dump();
}

// Walks arrays and objects to any depth. Only a string that equals a name in full is replaced;
// object keys and names inside longer text are left alone. A new name is not looked up again, so
// replacements never chain.
void renameStrings(Json& value, const std::map<std::string, std::string>& names) {
    if (value.is_string()) {
        if (const auto it = names.find(value.get<std::string>()); it != names.end()) {
            value = it->second;
        }
    } else if (value.is_array() || value.is_object()) {
        for (Json& child : value) {
            renameStrings(child, names);
        }
    }
}

}  // namespace

// Gives "fig/a.png" for "fig/a.svg"; a name without the .svg ending comes back unchanged.
QString pictureFile(const QString& name) {
    return name.endsWith(QLatin1String(".svg")) ? name.chopped(4) + QStringLiteral(".png") : name;
}

// An FNV-1a style hash, xor then multiply, taken over UTF-16 units rather than bytes; overflow
// wraps, as unsigned arithmetic does. Item seeds, answer positions and shared picture names all
// rest on it, so any change here changes the questions and file names of every pack. Qt's own
// qHash would not do, since its seed can differ from run to run.
quint64 stableHash(const QString& text) {
    quint64 hash = 14695981039346656037ULL;
    for (const char16_t unit : text.toStdU16String()) {
        hash ^= quint64(unit);
        hash *= 1099511628211ULL;
    }
    return hash;
}

// Builds perSection items for each section that has a generator. With generators null, only the
// built-in ones are used. Seeds depend on slug, section key and item number, so renaming a slug or
// a key gives new questions, while adding a section leaves the seeds of the others alone.
BuiltPack buildPack(const PackPlan& plan, const QHash<QString, SectionTexts>& texts, int perSection,
                    const GeneratorSet* generators) {
    BuiltPack built;
    // Shared picture name → its drawing (JSON), for the whole pack.
    std::map<std::string, std::string> drawings;
    built.slug = plan.slug;
    Json sections = Json::array();
    for (const SectionPlan& section : plan.sections) {
        const Generator* generator = generators ? generators->forSection(section.key, plan)
                                                : generatorFor(section.key, plan);
        // A section nobody can generate is left out of the pack without an error, and before its
        // texts are looked up, so it needs none.
        if (!generator) {
            continue;
        }
        // An unknown key yields default texts, so the empty name below stands for a missing entry.
        const SectionTexts words = texts.value(section.key);
        if (words.name.isEmpty()) {
            throw FormatError(QStringLiteral("no texts for section \"%1\"").arg(section.key));
        }
        // Answer positions in a shuffled but even spread.
        Rng positions(stableHash(plan.slug + u'/' + section.key));
        // With 10 items and 4 choices the list is 0 1 2 3 0 1 2 3 0 1 before shuffling, so no
        // position is used more than once oftener than another. The generator of these numbers is
        // separate from the item seeds, so remaking an item does not move any answer.
        std::vector<int> at;
        for (int i = 0; i < perSection; ++i) {
            at.push_back(i % plan.choices);
        }
        positions.shuffle(at);
        Json ids = Json::array();
        std::set<std::string> asked;
        for (int i = 0; i < perSection; ++i) {
            // The number is padded to three digits and starts at 1, as in "slug-key-001". The id
            // also seeds the item, so its form matters beyond display.
            const QString id = QStringLiteral("%1-%2-%3")
                                   .arg(plan.slug, section.key)
                                   .arg(i + 1, 3, 10, QChar(u'0'));
            // Difficulty climbs from 1 through the section by whole-number division: with 20
            // items, the first four get 1, the next four 2, and the last gets 1 + 95 / 20 = 5.
            // With 3 items the steps are 1, 2 and 4.
            Request request{.id = id,
                            .level = plan.level,
                            .reader = plan.reader,
                            .difficulty = 1 + i * 5 / perSection,
                            .choices = plan.choices,
                            .answerAt = at[std::size_t(i)],
                            .seed = stableHash(id)};
            // A section never asks the same question twice: a repeat is made again from
            // another seed (a few times at most; small rule sets may run out).
            Json item = generator->make(request);
            // The insert both tests and records the key, so the loop ends at the first unseen
            // question. Only the seed changes between tries: id, difficulty and answer position
            // stay, and the section keeps its shape.
            for (int again = 1; again <= 8 && !asked.insert(questionKey(item)).second; ++again) {
                request.seed = stableHash(id + QStringLiteral("/again") + QString::number(again));
                item = generator->make(request);
            }
            if (const std::optional<std::vector<std::pair<QString, Figure>>> figures =
                    figuresOf(item)) {
                // One file per look: questions that show the same picture share it, named by
                // what it shows (keeping a "-step1" or "-stem" ending, which says how it is laid
                // out).
                std::map<std::string, std::string> renamed;
                for (auto& [name, figure] : *figures) {
                    const std::string drawn = figure.toJson().dump();
                    static const QRegularExpression ending(
                        QStringLiteral("-(step\\d+|stem)\\.svg$"));
                    // The ending is part of the shared name, so one drawing used both as a step
                    // and as a plain picture gets two files. A name ending in "-step2.svg" becomes
                    // "fig/", 16 hex digits, then "-step2.svg".
                    const QRegularExpressionMatch match = ending.match(name);
                    const QString shared =
                        QStringLiteral("fig/%1%2.svg")
                            .arg(stableHash(QString::fromStdString(drawn)), 16, 16, QChar(u'0'))
                            .arg(match.hasMatch() ? u'-' + match.captured(1) : QString());
                    // Keeps the first drawing stored under a name. The map spans all sections, so
                    // a picture is shared across the pack and not just within one section.
                    auto [known, fresh] = drawings.try_emplace(shared.toStdString(), drawn);
                    if (!fresh && known->second != drawn) {
                        // Two looks with one hash: keep the question's own name.
                        built.images[name.toStdString()] =
                            Json::array({figure.size.width(), figure.size.height()});
                        built.pictures.emplace_back(name, std::move(figure));
                        // The name is not put in renamed, so the item goes on pointing at the
                        // picture stored under its own name.
                        continue;
                    }
                    renamed[name.toStdString()] = shared.toStdString();
                    // Later uses of a known look only need the rename; its size and picture were
                    // stored the first time.
                    if (fresh) {
                        built.images[shared.toStdString()] =
                            Json::array({figure.size.width(), figure.size.height()});
                        built.pictures.emplace_back(shared, std::move(figure));
                    }
                }
                renameStrings(item, renamed);
            } else if (json::find(item, "figures")) {
                // The item does carry figures but figuresOf could not read them, which must not
                // pass as a question without pictures.
                throw FormatError(QStringLiteral("%1: malformed figures").arg(id));
            }
            // The drawings now travel in built.pictures, so the item keeps only names. This has to
            // follow questionKey and figuresOf, which both need them.
            item.erase("figures");
            // Object pictures: painted by the tool from the object table's drawings, under a
            // file name without spaces ("obj/polar bear.svg" is shown as "obj/polar-bear.svg").
            if (const Json* objects = json::find(item, "objects"); objects && objects->is_array()) {
                std::map<std::string, std::string> renamed;
                for (const Json& name : *objects) {
                    const QString object = name.is_string() ? json::toQString(name) : QString();
                    if (object.isEmpty()) {
                        throw FormatError(QStringLiteral("%1: malformed objects").arg(id));
                    }
                    // Works on a copy, because replace changes the string in place and the name
                    // with its spaces is still needed for built.objects.
                    const QString file = QString(object).replace(u' ', u'-');
                    renamed[QStringLiteral("obj/%1.svg").arg(object).toStdString()] =
                        QStringLiteral("obj/%1.svg").arg(file).toStdString();
                    // Object names are listed once for the whole pack, in order of first use. The
                    // list holds "polar bear" as the table spells it, while the size is filed
                    // under "obj/polar-bear.svg", the name the items show.
                    if (!built.objects.contains(object)) {
                        built.objects.append(object);
                        built.images[QStringLiteral("obj/%1.svg").arg(file).toStdString()] =
                            Json::array({120, 120});
                    }
                }
                renameStrings(item, renamed);
            }
            item.erase("objects");
            // A single item whose status is anything but "approved", or has none, makes the whole
            // pack a draft.
            if (item["review"]["status"] != "approved") {
                built.draft = true;
            }
            // Items of all sections go into one flat list; the section keeps just their ids, in
            // order of rising difficulty.
            ids.push_back(json::toStd(id));
            built.items.push_back(std::move(item));
        }
        sections.push_back(Json{
            {"key", json::toStd(section.key)},
            {"name", json::toStd(words.name)},
            {"battery", json::toStd(nameOf(section.battery))},
            {"directions", json::toStd(plan.reader ? words.directions : words.directionsYoung)},
            {"measures", json::toStd(words.measures)},
            {"items", std::move(ids)}});
    }
    built.pack = Json{{"slug", json::toStd(plan.slug)},
                      {"title", json::toStd(plan.title)},
                      {"grade", json::toStd(plan.grade)},
                      {"locale", json::toStd(plan.locale)},
                      {"reader", plan.reader}};
    // Without a time limit the member is left out altogether rather than written as null.
    if (plan.minutesPerSection) {
        built.pack["minutesPerSection"] = *plan.minutesPerSection;
    }
    // Set only now, because any item of any section could still have turned the pack into a draft.
    built.pack["draft"] = built.draft;
    built.pack["sections"] = std::move(sections);
    return built;
}

}  // namespace mindwick::generators
