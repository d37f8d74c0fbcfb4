/*
 * Runs one practice round from its first page to its report. The constructor either sets up an
 * adaptive round over a section, drawing a single question, or takes a fixed list in full. After
 * that `choose` scores and records a pick, and `next` moves the position on and draws another
 * question when one is needed. `m_index`, `m_questions` and `m_chosen` are the shared state: the
 * phase, texts, choices and feedback are worked out from them on each call, and `changed` tells
 * the screens to read again. The report is computed from `m_results`, which grows by one entry per
 * answered question.
 */
#include "practice_session.h"

#include <algorithm>
#include <cmath>

#include "background.h"
#include "item_view.h"
#include "lessons.h"

namespace mindwick {

// A steady clock does not jump when the system time is set, so the difference of two readings is a
// true duration. A single reading has no meaning as a date.
PracticeSession::Clock PracticeSession::steadyClock() {
    return [] {
        return std::chrono::duration_cast<std::chrono::microseconds>(
            std::chrono::steady_clock::now().time_since_epoch());
    };
}

// Members are initialised in the order the class declares them, not the order written here.
// `m_packKey` is computed from `m_pack`, so `m_pack` must stay declared before it.
PracticeSession::PracticeSession(AppState& state, Options options, AdaptiveRound::Prefer photoReady,
                                 std::mt19937 random, Clock clock, QObject* parent)
    : QObject(parent),
      m_state(state),
      m_pack(state.pack()),
      m_packKey(PackImages::keyOf(m_pack)),
      m_section(options.section),
      m_clock(std::move(clock)) {
    // Without a pack there is no reader flag: the young style is off.
    m_young = m_pack && !m_pack->reader();
    const int wanted = options.length.value_or(state.roundLength());
    // Stays null for an empty key, a missing pack or a key the pack does not know; all three take
    // the list branch below.
    const PackSection* section =
        m_pack && !m_section.isEmpty() ? m_pack->section(m_section) : nullptr;
    if (section) {
        m_title = section->name();
        m_directions = section->directions();
        const std::vector<const Item*> items = m_pack->itemsOf(*section);
        // A section without questions keeps its title and directions but leaves `m_size` at 0,
        // which `phase` reports as "empty".
        if (!items.empty()) {
            // Stays unset when the section has no statistics at all, which `startFor` can tell
            // apart from 0 percent. With 3 right of 4 answered it is 75.0; the 100.0 also keeps
            // the division from being done in whole numbers.
            std::optional<double> accuracy;
            for (const auto& [key, stats] : state.currentStats()) {
                if (key == m_section) {
                    accuracy = stats.answered == 0 ? 0.0 : stats.right * 100.0 / stats.answered;
                }
            }
            const bool photos = state.pictures() == PictureStyle::realistic;
            m_round = std::make_unique<AdaptiveRound>(
                items, photos ? std::move(photoReady) : nullptr, state.answeredIds(),
                AdaptiveRound::startFor(items, accuracy), std::move(random));
            // A round cannot outgrow its section: 10 wanted from 6 items gives 6. Only the first
            // question is drawn now, since each later draw has to wait for the answers given
            // before it.
            m_size = std::min<int>(wanted, int(items.size()));
            m_questions.push_back(m_round->next());
        }
    } else {
        m_title = options.title;
        // An unknown key may have been passed, and `listRound` tests only whether this is empty,
        // so it must be cleared for the round to count as a list.
        m_section.clear();
        // The length is raised to 0 before the cast, because a negative number turned into
        // `size_t` would become huge and select the whole list.
        const std::size_t count =
            std::min<std::size_t>(std::size_t(std::max(wanted, 0)), options.items.size());
        m_questions.assign(options.items.begin(), options.items.begin() + std::ptrdiff_t(count));
        m_size = int(m_questions.size());
    }
    // Lists have no directions page.
    if (m_size > 0 && (listRound() || options.skipDirections)) {
        // Timing starts here because no `next` call leads to this first question. With a
        // directions page the index stays at -1 and `next` starts the clock.
        m_index = 0;
        m_shownAt = m_clock();
    }
}

QString PracticeSession::phase() const {
    // Has to come first: an empty round also has index -1, and would otherwise show as
    // "directions".
    if (m_size == 0) {
        return QStringLiteral("empty");
    }
    if (m_index < 0) {
        return QStringLiteral("directions");
    }
    return m_index >= m_size ? QStringLiteral("end") : QStringLiteral("question");
}

const Item* PracticeSession::current() const {
    // The bound is the number of questions drawn so far, not `m_size`, because a section round
    // holds fewer questions than its size until the last draw. Null on the directions and at the
    // end, so callers must check.
    return m_index >= 0 && m_index < int(m_questions.size()) ? m_questions[std::size_t(m_index)]
                                                             : nullptr;
}

QString PracticeSession::itemId() const {
    const Item* item = current();
    return item ? item->id : QString();
}

void PracticeSession::choose(const QString& choiceId) {
    const Item* item = current();
    // This guard is what keeps `m_right`, `m_results` and the recorded answers at one entry per
    // question, even on a double tap.
    if (!item || m_chosen) {
        return;  // the pick is final
    }
    const std::chrono::microseconds took = m_clock() - m_shownAt;
    const bool correct = choiceId == item->answer;
    m_chosen = choiceId;
    if (correct) {
        ++m_right;
    }
    // The adaptive round must hear the outcome before `next` asks it for another question.
    if (m_round) {
        m_round->answered(correct);
    }
    m_results.push_back({item, choiceId, took});
    // Questions in a list can come from different sections, so each is recorded under its own
    // subtest.
    const QString section = listRound() ? item->subtest : m_section;
    runInBackground(m_state.record(choiceId, correct, item->id, section, took),
                    QStringLiteral("Recording an answer"));
    emit changed();
}

void PracticeSession::next() {
    if (m_index >= m_size) {
        // Stops the index at `m_size`, the value that means the end.
        return;
    }
    m_state.stopVoice();
    ++m_index;
    m_chosen.reset();
    // Draws only on reaching a position not yet filled. From the directions the index goes from -1
    // to 0 while one question is already held, so nothing is drawn; from 0 to 1 it equals the
    // count of 1, so a second is drawn. Lists have no `m_round` and skip this.
    if (m_round && int(m_questions.size()) < m_size && m_index == int(m_questions.size()) &&
        !m_round->isEmpty()) {
        m_questions.push_back(m_round->next());
    }
    // Restarted on every step, so time spent on the directions or reading feedback is not counted
    // in the next answer.
    m_shownAt = m_clock();
    emit changed();
}

bool PracticeSession::handleKey(int key, int modifiers) {
    const Item* item = current();
    if (!item) {
        return false;
    }
    if (answered()) {
        // Shift and the keypad modifier are let through, as the keypad's Enter key arrives with
        // the latter set.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) &&
            !(modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
            next();
            return true;
        }
        return false;
    }
    // The ids keep the order in which the choices are shown, so that a key can be matched by
    // position.
    QStringList ids;
    for (const Choice& choice : item->choices) {
        ids.append(choice.id);
    }
    const std::optional<QString> picked = choiceForKey(ids, key, modifiers);
    if (!picked) {
        return false;
    }
    choose(*picked);
    return true;
}

bool PracticeSession::hasLesson() const {
    return !m_section.isEmpty() && lessonFor(m_section).has_value();
}

QString PracticeSession::stem() const {
    const Item* item = current();
    return item && item->stem.text ? *item->stem.text : QString();
}

QVariantList PracticeSession::choices() const {
    QVariantList list;
    if (const Item* item = current()) {
        for (const Choice& choice : item->choices) {
            list.append(QVariantMap{{QStringLiteral("id"), choice.id},
                                    {QStringLiteral("text"), choice.text.value_or(QString())},
                                    {QStringLiteral("image"), choice.image.value_or(QString())}});
        }
    }
    return list;
}

QString PracticeSession::explanation() const {
    const Item* item = current();
    return item && item->explanation.text ? *item->explanation.text : QString();
}

bool PracticeSession::wasRight() const {
    const Item* item = current();
    return item && m_chosen && *m_chosen == item->answer;
}

QString PracticeSession::feedbackTitle() const {
    const Item* item = current();
    if (!item || !m_chosen) {
        return {};
    }
    const bool correct = *m_chosen == item->answer;
    if (m_young) {
        return correct ? QStringLiteral("That's right!")
                       : QStringLiteral("Good try! The answer is %1.").arg(item->answer);
    }
    return correct ? QStringLiteral("Correct!")
                   : QStringLiteral("Not quite. The answer is %1.").arg(item->answer);
}

QString PracticeSession::hint() const {
    const Item* item = current();
    if (!item || m_chosen) {
        return {};
    }
    // Looked up by the item's own subtest rather than `m_section`, which is empty in a list round.
    const std::optional<Lesson> lesson = lessonFor(item->subtest);
    return lesson ? lesson->hint : QString();
}

QString PracticeSession::endMessage() const {
    if (m_right == m_size) {
        return QStringLiteral("Every one right. Great thinking!");
    }
    // Exactly half is not low: 2 of 4 gets "Nice work", 2 of 5 gets "Keep going".
    return low() ? QStringLiteral("Keep going. Practice makes progress.")
                 : QStringLiteral("Nice work. Practice makes progress.");
}

QString PracticeSession::scoreLine() const {
    return QStringLiteral("%1 of %2 correct").arg(m_right).arg(m_size);
}

int PracticeSession::percent() const {
    // Rounds to the nearest whole number, so 2 of 3 gives 67; an empty round gives 0 instead of
    // dividing by zero.
    return m_size > 0 ? int(std::lround(m_right * 100.0 / m_size)) : 0;
}

namespace {

// A round's answer as the statistics count it (right or wrong, and its time).
Attempt asAttempt(const PracticeSession::Result& r) {
    // Only handed to `Tally::add` and never stored, so the ids and date stay blank. Microseconds
    // are cut to whole milliseconds: 1999 becomes 1.
    return Attempt{.id = {},
                   .childId = {},
                   .pack = {},
                   .itemId = r.item->id,
                   .section = {},
                   .chosen = r.chosen,
                   .correct = r.chosen == r.item->answer,
                   .ms = r.took.count() / 1000,
                   .answeredAt = {}};
}

}  // namespace

Tally PracticeSession::total() const {
    Tally tally;
    for (const Result& r : m_results) {
        tally.add(asAttempt(r));
    }
    return tally;
}

std::map<Band, Tally> PracticeSession::byBand() const {
    std::map<Band, Tally> bands;
    for (const Result& r : m_results) {
        // The first answer of a band creates its tally, so a band without answers has no entry in
        // the map.
        bands[bandOf(r.item->difficulty)].add(asAttempt(r));
    }
    return bands;
}

QVariantMap PracticeSession::report() const {
    auto plain = [](const Tally& t) {
        return QVariantMap{{QStringLiteral("right"), t.right},
                           {QStringLiteral("wrong"), t.wrong},
                           {QStringLiteral("ms"), t.ms}};
    };
    const Tally all = total();
    QVariantList bands;
    const std::map<Band, Tally> perBand = byBand();
    // Walking `kBands` rather than the map fixes the order of the rows.
    for (Band band : kBands) {
        if (const auto it = perBand.find(band); it != perBand.end() && it->second.answers() > 0) {
            QVariantMap row = plain(it->second);
            row.insert(QStringLiteral("label"), labelOf(band));
            bands.append(row);
        }
    }
    QVariantList answers;
    int n = 0;
    for (const Result& r : m_results) {
        ++n;
        const bool correct = r.chosen == r.item->answer;
        const QString outcome =
            correct ? QStringLiteral("right (%1)").arg(r.chosen)
                    : QStringLiteral("chose %1, answer %2").arg(r.chosen, r.item->answer);
        // Limited for display, so a question left open for a long while shows at most
        // `kMaxAnswerMs`.
        const auto took = std::chrono::milliseconds(
            std::clamp<qint64>(r.took.count() / 1000, 0, Tally::kMaxAnswerMs));
        answers.append(QVariantMap{
            {QStringLiteral("right"), correct},
            {QStringLiteral("title"), QStringLiteral("Question %1: %2").arg(n).arg(outcome)},
            {QStringLiteral("subtitle"), labelOf(bandOf(r.item->difficulty)) +
                                             QStringLiteral(" \u00b7 ") + shortDuration(took)}});
    }
    return {{QStringLiteral("total"), plain(all)},
            {QStringLiteral("bands"), bands},
            {QStringLiteral("time"), shortDuration(all.time()) + QStringLiteral(" in all")},
            {QStringLiteral("answers"), answers}};
}

// The session is created without a parent. Returned from an invokable call, it becomes the QML
// engine's to delete; a C++ caller has to delete it itself.
PracticeSession* PracticeStarter::section(AppState* state, const QString& key, int length,
                                          bool skipDirections) {
    if (!state || !state->pack()) {
        return nullptr;
    }
    PracticeSession::Options options;
    options.section = key;
    // Zero or less becomes "none", and the constructor then falls back to the child's round
    // length.
    options.length = length > 0 ? std::optional<int>(length) : std::nullopt;
    options.skipDirections = skipDirections;
    // Photo-ready questions come first when the household wants photographs.
    return new PracticeSession(
        *state, std::move(options),
        [pack = state->pack()](const Item& item) { return photoReady(*pack, item); });
}

PracticeSession* PracticeStarter::mistakes(AppState* state, int length) {
    if (!state || !state->pack()) {
        return nullptr;
    }
    PracticeSession::Options options;
    // Taken once, at the start: a mistake put right during the round does not shorten it.
    options.items = state->mistakes();
    options.title = QStringLiteral("My mistakes");
    options.length = length > 0 ? std::optional<int>(length) : std::nullopt;
    return new PracticeSession(*state, std::move(options));
}

PracticeSession* PracticeStarter::saved(AppState* state) {
    if (!state || !state->pack()) {
        return nullptr;
    }
    PracticeSession::Options options;
    // No length is set, so the child's round length still caps the list: with 30 saved and a
    // length of 10, the first 10 are asked.
    options.items = state->savedItems();
    options.title = QStringLiteral("Saved questions");
    return new PracticeSession(*state, std::move(options));
}

}  // namespace mindwick
