/*
 * Turns the app state, the pack and a child's answers into the texts, figures and shortcuts of the
 * home screen. The free functions work from their arguments alone; Home gathers the inputs and
 * calls them. A notification or the clock leads through schedule to refresh, which rebuilds the
 * pack's side if the child or pack changed, updates the child's side and asks count for new
 * figures. Counting runs on a worker, and its result enters through setFigures on Home's own
 * thread. The figures must always belong to the current child and pack, which a counter and a
 * record of the last source ensure.
 */
#include "home.h"

#include <QDateTime>
#include <QFutureWatcher>
#include <QHash>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>

#include "app_state.h"
#include "streak.h"
#include "test_kinds.h"

namespace mindwick {

QString greetingFor(int hour) {
    if (hour < 12) {
        return QStringLiteral("Good morning");
    }
    if (hour < 17) {
        return QStringLiteral("Good afternoon");
    }
    return QStringLiteral("Good evening");
}

QString streakText(int days) {
    return days >= 1 ? QString::number(days) : QStringLiteral("Start!");
}

QString streakTip(int days) {
    if (days <= 0) {
        return QStringLiteral("Start a streak today!");
    }
    if (days == 1) {
        return QStringLiteral("1 day");
    }
    return QStringLiteral("%1 days in a row").arg(days);
}

// Adding half the divisor before dividing rounds halves up: 1 right of 8 gives (200 + 8) / 16 =
// 13, where the exact value is 12.5. The 64-bit product keeps 200 times a large count from
// overflowing.
int wholePercent(int right, int answered) {
    if (answered <= 0) {
        return 0;
    }
    // In whole numbers, so a half is never lost to a rounding error: floor(100 r / a + 1/2).
    return int((200 * qint64(right) + answered) / (2 * qint64(answered)));
}

QString sectionFigures(const SectionStats* stats) {
    if (!stats) {
        return QStringLiteral("Not started");
    }
    return QStringLiteral("%1 answered \u00b7 %2% right")
        .arg(stats->answered)
        .arg(wholePercent(stats->right, stats->answered));
}

// Answers are summed before dividing, so a section weighs as much as it was practised: 1 right of
// 1 and 1 right of 3 make 2 of 4, or 50%, not the average of 100% and 33%.
std::optional<QString> rightSoFar(const SectionCounts& counts) {
    int answered = 0;
    int right = 0;
    for (const auto& [key, stats] : counts) {
        answered += stats.answered;
        right += stats.right;
    }
    if (answered <= 0) {
        return std::nullopt;
    }
    return QStringLiteral("%1% right so far").arg(wholePercent(right, answered));
}

namespace {

// The pointer leads into the given list, so it must not be kept once that list changes or goes
// away. Null means the section has no entry.
const SectionStats* statsOf(const SectionCounts& counts, const QString& key) {
    for (const auto& [k, stats] : counts) {
        if (k == key) {
            return &stats;
        }
    }
    return nullptr;
}

qsizetype questionsOf(const ContentPack& pack, const PackSection& section) {
    try {
        return qsizetype(pack.itemsOf(section).size());
    } catch (const FormatError&) {
        return 0;  // a section whose list is damaged has nothing to practise
    }
}

}  // namespace

std::optional<qsizetype> nextUpSection(const ContentPack& pack, const SectionCounts& counts) {
    std::optional<qsizetype> best;
    int fewest = 0;
    const auto& sections = pack.sections();
    for (qsizetype i = 0; i < qsizetype(sections.size()); ++i) {
        const PackSection& section = sections[std::size_t(i)];
        if (questionsOf(pack, section) == 0) {
            continue;
        }
        const SectionStats* stats = statsOf(counts, section.key());
        const int answered = stats ? stats->answered : 0;
        // Strictly fewer, so the earlier section wins a tie: answered counts of 4, 2 and 2 choose
        // index 1. The first section with questions is taken whatever its count, which gives
        // fewest its starting value.
        if (!best || answered < fewest) {
            best = i;
            fewest = answered;
        }
    }
    return best;
}

QString sectionIcon(const QString& key, const QString& battery) {
    static const QHash<QString, QString> icons{
        {QStringLiteral("picture_analogies"), QStringLiteral("compare_arrows")},
        {QStringLiteral("sentence_completion"), QStringLiteral("hearing")},
        {QStringLiteral("picture_classification"), QStringLiteral("collections")},
        {QStringLiteral("figure_matrices"), QStringLiteral("grid_view")},
        {QStringLiteral("paper_folding"), QStringLiteral("content_cut")},
        {QStringLiteral("figure_classification"), QStringLiteral("interests")},
        {QStringLiteral("number_analogies"), QStringLiteral("swap_horiz")},
        {QStringLiteral("number_puzzles"), QStringLiteral("extension")},
        {QStringLiteral("number_series"), QStringLiteral("linear_scale")},
        {QStringLiteral("verbal_analogies"), QStringLiteral("sync_alt")},
        {QStringLiteral("verbal_classification"), QStringLiteral("format_list_bulleted")},
        {QStringLiteral("following_directions"), QStringLiteral("touch_app")},
        {QStringLiteral("aural_reasoning"), QStringLiteral("record_voice_over")},
        {QStringLiteral("arithmetic_reasoning"), QStringLiteral("calculate")},
        {QStringLiteral("figural_classification"), QStringLiteral("category")},
        {QStringLiteral("figural_analogies"), QStringLiteral("change_circle")},
        {QStringLiteral("pattern_matrix"), QStringLiteral("apps")},
        {QStringLiteral("figural_series"), QStringLiteral("view_week")},
        {QStringLiteral("picture_series"), QStringLiteral("view_carousel")},
        {QStringLiteral("antonyms"), QStringLiteral("contrast")},
        {QStringLiteral("logical_selection"), QStringLiteral("fact_check")},
        {QStringLiteral("inference"), QStringLiteral("psychology")},
        {QStringLiteral("sentence_arrangement"), QStringLiteral("reorder")},
        {QStringLiteral("number_matrix"), QStringLiteral("dialpad")},
        {QStringLiteral("numeric_inference"), QStringLiteral("functions")},
        {QStringLiteral("word_letter_matrix"), QStringLiteral("abc")},
        {QStringLiteral("pattern_completion"), QStringLiteral("texture")},
        {QStringLiteral("reasoning_by_analogy"), QStringLiteral("grid_view")},
        {QStringLiteral("serial_reasoning"), QStringLiteral("view_week")},
        {QStringLiteral("spatial_visualization"), QStringLiteral("content_cut")},
    };
    // The key decides before the battery, so a section missing from the table still gets an icon
    // fitting its battery.
    if (const auto it = icons.constFind(key); it != icons.cend()) {
        return *it;
    }
    if (battery == u"verbal") {
        return QStringLiteral("chat_bubble");
    }
    if (battery == u"quantitative") {
        return QStringLiteral("calculate");
    }
    if (battery == u"nonverbal") {
        return QStringLiteral("category");
    }
    return QStringLiteral("extension");
}

QColor clayColour(int i, bool dark, const QList<QColor>& tiles, const QList<QColor>& clays) {
    const QList<QColor>& list = dark ? tiles : clays;
    // Must come before the remainder below, which would divide by zero for an empty list.
    if (list.isEmpty()) {
        return QColor(Qt::transparent);
    }
    const qsizetype n = list.size();
    // The second remainder brings negative indexes into range. With five colours, -1 in a light
    // theme gives 4, while 4 in a dark theme becomes 6 and wraps to 1.
    const qsizetype at = ((qsizetype(i) + (dark ? 2 : 0)) % n + n) % n;
    return list[at];
}

// Answers beyond the goal keep the ring full: 9 of 6 is clamped from 1.5 to 1. A goal of zero is
// handled first because it cannot be divided by.
double TodayGoal::fraction() const {
    if (goal <= 0) {
        return 1.0;
    }
    return std::clamp(double(answered) / double(goal), 0.0, 1.0);
}

QString TodayGoal::left() const {
    // The difference is used only while the goal is not done, so the number shown is at least 1.
    return done() ? QStringLiteral("Done!") : QStringLiteral("%1 more to go").arg(goal - answered);
}

QString TodayGoal::spoken() const {
    return done() ? QStringLiteral("Today's goal done")
                  : QStringLiteral("Today's goal: %1 of %2").arg(answered).arg(goal);
}

std::vector<HomeAction> homeActions(int mistakes, int saved) {
    std::vector<HomeAction> actions{{QStringLiteral("practice-test"), QStringLiteral("timer"),
                                     QStringLiteral("Practice test"),
                                     QStringLiteral("Like test day"), 0}};
    if (mistakes > 0) {
        actions.push_back({QStringLiteral("my-mistakes"), QStringLiteral("replay"),
                           QStringLiteral("My mistakes"),
                           QStringLiteral("%1 to try again").arg(mistakes), 1});
    }
    if (saved > 0) {
        actions.push_back({QStringLiteral("saved-questions"), QStringLiteral("bookmark"),
                           QStringLiteral("Saved"), QStringLiteral("%1 for later").arg(saved), 2});
    }
    return actions;
}

HomeFigures countHomeFigures(const std::vector<Attempt>& attempts, const ContentPack* pack,
                             const Timestamp& now) {
    HomeFigures figures;
    figures.streak = practiceStreak(attempts, now);
    figures.today = countToday(attempts, now);
    // The streak and today's answers above span all attempts given, whatever their pack. Section
    // counts and mistakes need the pack to be worked out and otherwise keep their empty defaults.
    if (pack) {
        figures.counts = SectionStats::of(attempts, pack->slug());
        figures.mistakes = int(mistakesOf(attempts, *pack).size());
    }
    return figures;
}

// The screen -------------------------------------------------------------------------------------

Home::Home(QObject* parent) : QObject(parent) {
    // The timer fires once for each start; every refresh of an active screen sets it again for the
    // next turn of the clock.
    m_clockTurn.setSingleShot(true);
    connect(&m_clockTurn, &QTimer::timeout, this, &Home::schedule);
}

void Home::setState(AppState* state) {
    if (state == m_state) {
        return;
    }
    // Without this, the former state's notifications would go on refreshing the screen after
    // another state took its place.
    if (m_state) {
        disconnect(m_state, nullptr, this, nullptr);
    }
    m_state = state;
    if (m_state) {
        connect(m_state, &AppState::changed, this, &Home::schedule);
    }
    emit inputChanged();
    refresh();
}

void Home::setActive(bool active) {
    if (active == m_active) {
        return;
    }
    m_active = active;
    emit inputChanged();
    // Refreshes asked for while inactive return without doing anything, so coming back has to
    // catch up here.
    if (m_active) {
        refresh();
    } else {
        m_clockTurn.stop();
    }
}

void Home::schedule() {
    // Several notifications in a row (a choice, then its pack) make one refresh.
    if (!m_scheduled) {
        m_scheduled = true;
        QMetaObject::invokeMethod(this, &Home::refresh, Qt::QueuedConnection);
    }
}

void Home::refresh() {
    // Cleared before the check for activity. If an inactive screen returned with the flag still
    // set, schedule would never queue another refresh.
    m_scheduled = false;
    if (!m_active) {
        return;
    }
    // A named empty value that lives as long as the reference below, which may bind to it when
    // there is no state.
    const std::optional<ChildProfile> none;
    const std::optional<ChildProfile>& child = m_state ? m_state->child() : none;
    const QString childId = child ? child->id : QString();
    const PackPtr pack = m_state ? m_state->pack() : nullptr;
    // The pack is compared by pointer, so a newly loaded pack object rebuilds the lists even if
    // its content is equal. A change of child rebuilds them too, since the figures have to be
    // cleared with it.
    if (childId != m_childId || pack != m_pack) {
        m_childId = childId;
        m_pack = pack;
        m_sections.clear();
        m_testKinds.clear();
        if (m_pack) {
            for (const PackSection& section : m_pack->sections()) {
                m_sections.append(QVariantMap{
                    {QStringLiteral("key"), section.key()},
                    {QStringLiteral("name"), section.name()},
                    {QStringLiteral("icon"), sectionIcon(section.key(), section.battery())},
                    {QStringLiteral("questions"), questionsOf(*m_pack, section)}});
            }
            for (const TestKind kind : testKindsOf(*m_pack)) {
                m_testKinds.append(QVariantMap{
                    {QStringLiteral("kind"), nameOf(kind)},
                    {QStringLiteral("title"), titleOf(kind)},
                    {QStringLiteral("subtitle"), QStringLiteral("%1 \u00b7 %2 questions")
                                                     .arg(descriptionOf(kind))
                                                     .arg(questionsIn(kind, *m_pack))}});
            }
        }
        // Another child's figures are never shown for this one.
        m_figures = HomeFigures();
        m_ready = false;
        // Forgetting the source makes the next count run, and raising the counter drops a count
        // still under way for the former child or pack. Both happen before layoutChanged, so its
        // listeners already read empty figures.
        m_counted.reset();
        ++m_counting;
        emit layoutChanged();
    }
    m_nickname = child ? child->nickname : QString();
    m_goal = m_state ? m_state->roundLength() : 0;
    m_saved = m_state ? int(m_state->savedItems().size()) : 0;
    const QDateTime now =
        m_state ? m_state->now().toDateTime().toLocalTime() : QDateTime::currentDateTime();
    // Local time decides the greeting and the next turn. At 16:59:30 the next hour is 17 and the
    // timer gets 31000 ms, the extra second placing the refresh after the change. From 17 o'clock
    // on, hour 24 stands for the coming midnight. The lower bound keeps the timer from being set
    // to zero or a negative time.
    m_hour = now.time().hour();
    // The next change of greeting, or midnight, when today's count starts again.
    const int nextHour = m_hour < 12 ? 12 : m_hour < 17 ? 17 : 24;
    const QDateTime turn = QDateTime(now.date(), QTime(0, 0)).addSecs(qint64(nextHour) * 3600);
    m_clockTurn.start(int(std::clamp<qint64>(now.msecsTo(turn) + 1000, 1000, 24 * 3600 * 1000)));
    // Without a child there are no answers to count. With one, the changed signal below goes out
    // before the worker's result, which is delivered later by the event loop and announces itself.
    if (child) {
        count();
    }
    emit changed();
}

// Needs a state, which refresh guarantees by calling this only when there is a child. The figures
// already shown stay in place until the new ones arrive.
void Home::count() {
    const AppState::AttemptList attempts = m_state->attempts();
    const Timestamp now = m_state->now();
    // The local day belongs to the source because today's count and the streak depend on it: the
    // same answers are counted again after midnight, but not when only the goal or the saved
    // questions change.
    const Source source{attempts.get(), attempts->size(), m_pack.get(), localDate(now)};
    if (m_counted == source) {
        return;
    }
    m_counted = source;
    const quint64 counting = ++m_counting;
    auto* watcher = new QFutureWatcher<HomeFigures>(this);
    connect(watcher, &QFutureWatcher<HomeFigures>::finished, this, [this, watcher, counting] {
        // Released before the check below, so that an overtaken count frees its watcher as well.
        watcher->deleteLater();
        if (counting != m_counting) {
            return;
        }
        // Asking for the result rethrows here what the worker threw.
        try {
            setFigures(watcher->result());
        } catch (...) {
            setFigures(HomeFigures());  // nothing to count is shown as no practice
        }
    });
    // The worker holds the list, so an answer recorded meanwhile replaces it instead of
    // changing it under the count; the pack is immutable.
    watcher->setFuture(QtConcurrent::run(
        [attempts, pack = m_pack, now] { return countHomeFigures(*attempts, pack.get(), now); }));
}

void Home::setFigures(HomeFigures figures) {
    m_figures = std::move(figures);
    // Set after a failed count too, so the screen does not wait forever for figures.
    m_ready = true;
    emit changed();
}

QString Home::packLine() const {
    return m_pack ? m_pack->title() + QStringLiteral(" \u00b7 ") + m_pack->grade() : QString();
}

QString Home::rightSoFar() const {
    // The qualifier is needed because the member's own name hides the free function.
    return mindwick::rightSoFar(m_figures.counts).value_or(QString());
}

const PackSection* Home::nextUp() const {
    if (!m_pack) {
        return nullptr;
    }
    // Worked out afresh at each call, so it follows the figures without being stored. Until they
    // arrive the counts are empty, and the first section with questions is chosen. The pointer
    // returned stays valid only while this pack is held.
    const std::optional<qsizetype> at = nextUpSection(*m_pack, m_figures.counts);
    return at ? &m_pack->sections()[std::size_t(*at)] : nullptr;
}

QString Home::nextUpKey() const {
    const PackSection* section = nextUp();
    return section ? section->key() : QString();
}

QString Home::nextUpName() const {
    const PackSection* section = nextUp();
    return section ? section->name() : QString();
}

// Entries follow the same order as the sections list, so the two can be matched by index. The text
// stays empty until the figures are ready, because a missing entry would otherwise read as "Not
// started" before anything was counted.
QVariantList Home::figures() const {
    QVariantList list;
    if (!m_pack) {
        return list;
    }
    for (const PackSection& section : m_pack->sections()) {
        const SectionStats* stats = statsOf(m_figures.counts, section.key());
        list.append(QVariantMap{
            {QStringLiteral("started"), stats != nullptr},
            {QStringLiteral("figures"), m_ready ? sectionFigures(stats) : QString()},
            {QStringLiteral("fraction"),
             stats && stats->answered > 0 ? double(stats->right) / double(stats->answered) : 0.0}});
    }
    return list;
}

QVariantList Home::actions() const {
    QVariantList list;
    // The mistakes shortcut can appear only after the count arrives, since the figure is 0 until
    // then; the saved one comes from the state and does not wait.
    for (const HomeAction& action : homeActions(m_figures.mistakes, m_saved)) {
        list.append(QVariantMap{{QStringLiteral("key"), action.key},
                                {QStringLiteral("icon"), action.icon},
                                {QStringLiteral("title"), action.title},
                                {QStringLiteral("subtitle"), action.subtitle},
                                {QStringLiteral("tile"), action.tile}});
    }
    return list;
}

QColor Home::clayColour(int i, bool dark, const QVariantList& tiles,
                        const QVariantList& clays) const {
    // QML hands its lists over as variants, so each entry is turned into a colour before the free
    // function picks one.
    const auto colours = [](const QVariantList& list) {
        QList<QColor> out;
        for (const QVariant& v : list) {
            out.append(v.value<QColor>());
        }
        return out;
    };
    return mindwick::clayColour(i, dark, colours(tiles), colours(clays));
}

}  // namespace mindwick
