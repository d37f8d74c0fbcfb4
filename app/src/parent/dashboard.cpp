/*
 * Builds a child's summary row and test history from stored answers. loadChildReport gathers the
 * answers and the content pack, the dashboard functions turn a counted report into texts, a week
 * strip and bars, and ChildSummary ties both to QML. Setting its state or child runs read(), which
 * shows the grade and test at first and starts load(); load() waits for the data, has the report
 * counted on a worker and emits changed. Because the owner, the child or the answers can change
 * during a wait, load() checks a reading number before it writes any member.
 */
#include "dashboard.h"

#include <qcoro/qcorofuture.h>
#include <QLocale>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <cmath>

#include "app_state.h"
#include "background.h"
#include "child_card.h"
#include "pack_library.h"
#include "store.h"
#include "streak.h"
#include "test_kinds.h"

namespace mindwick {

namespace {

// A history of this many bytes of stored text or more is decoded on a worker thread.
constexpr qsizetype kLongHistoryBytes = 256 * 1024;
// 86,400,000, used to turn a span in milliseconds into whole days.
constexpr qint64 kDayMs = 24 * 60 * 60 * 1000;

// The store's decoded history, shared rather than copied: a long one is decoded on a worker
// and handed to the store, so whoever reads it next finds it in memory.
QCoro::Task<std::shared_ptr<const std::vector<Attempt>>> historyOf(LocalStore& store,
                                                                   QString childId) {
    const QString key = LocalStore::attemptsKey(childId);
    // A child without stored answers reads as an empty JSON array. Its two bytes are far below the
    // limit of 262,144, so it takes the direct path below.
    const QByteArray text = store.prefs().get(key).value_or(QByteArrayLiteral("[]"));
    if (store.hasAttemptsInMemory(childId) || text.size() < kLongHistoryBytes) {
        co_return store.attemptsSnapshot(childId);
    }
    // The text and the key are captured by value, so the worker has its own hold on them while
    // this coroutine is suspended.
    QFuture<std::vector<Attempt>> decoding =
        QtConcurrent::run([text, key] { return decodeAttemptHistory(text, key); });
    co_await decoding;
    std::vector<Attempt> decoded = decoding.takeResult();  // raises the decoding's failure
    if (!store.keepAttempts(childId, text, decoded)) {
        // Read meanwhile by someone else, or an answer arrived: the store's own list holds all.
        co_return store.attemptsSnapshot(childId);
    }
    // Both outcomes return the store's own snapshot and not the local list, so all readers share
    // one decoded history.
    co_return store.attemptsSnapshot(childId);
}

}  // namespace

// The profile is taken by value: the caller's copy may be gone or edited by the time the coroutine
// resumes.
QCoro::Task<ChildReportData> loadChildReport(AppState& state, ChildProfile profile) {
    // Turns null if the app state is destroyed during the wait for the history.
    QPointer<AppState> guard(&state);
    ChildReportData data;
    // The pack is read on a worker while the history is decoded on another: both started
    // before either is waited for.
    const QString slug = PackLibrary::slugFor(profile.test, profile.grade);
    // Stays empty when the library lacks the pack, which leaves data.pack null, the sign load()
    // takes for showing the download line.
    std::optional<QCoro::Task<PackPtr>> loading;
    if (state.library().has(slug)) {
        // A QCoro task starts running when it is called, so the pack is already being read while
        // the history is awaited below.
        loading.emplace(state.library().load(slug));
    }
    data.attempts = co_await historyOf(state.store(), profile.id);
    // With the app state gone the pack is not waited for, and the result carries the answers
    // alone.
    if (loading && guard) {
        data.pack = co_await *std::move(loading);
    }
    co_return data;
}

namespace dashboard {

// Only exactly 1 takes the singular, so zero gives "0 days".
QString counted(int n, const QString& one, const QString& many) {
    return QStringLiteral("%1 %2").arg(n).arg(n == 1 ? one : many);
}

QString gradeAndTest(const ChildProfile& profile) {
    return gradeLabel(profile.grade) + QStringLiteral(" \u00b7 ") + testDisplayName(profile.test);
}

// The division drops the part day. With now at 15:00 on the 18th, the 12th is 6 days and 15 hours
// back, gives 6 and counts; the 11th gives 7 and does not.
int daysThisWeek(const QSet<QDate>& days, const Timestamp& now) {
    const QDateTime at = now.toDateTime();
    return int(std::count_if(days.begin(), days.end(), [&](const QDate& day) {
        const qint64 since = QDateTime(day, QTime(0, 0)).msecsTo(at);
        return since / kDayMs < 7;
    }));
}

// Joins only the parts that apply, for example "Grade 3 · CogAT® · 40 answered · 85% right · 3
// days this week · 12 days to the test".
QString rowText(const ChildProfile& profile, const Report& report, const Timestamp& now) {
    QStringList parts{gradeAndTest(profile),
                      QStringLiteral("%1 answered").arg(report.all.answers())};
    // Without answers there is no accuracy to speak of, so the part is left out and not shown as a
    // percentage of nothing.
    if (report.all.answers() > 0) {
        parts.append(QStringLiteral("%1% right").arg(report.all.roundedPercent()));
    }
    parts.append(
        counted(daysThisWeek(report.days, now), QStringLiteral("day"), QStringLiteral("days")) +
        QStringLiteral(" this week"));
    // A profile for which daysToTest gives no number ends with the days this week.
    if (const std::optional<int> left = daysToTest(profile, now)) {
        parts.append(counted(*left, QStringLiteral("day"), QStringLiteral("days")) +
                     QStringLiteral(" to the test"));
    }
    return parts.join(QStringLiteral(" \u00b7 "));
}

// Begins with "Next: " like the tip line that load() builds, since both fill the same property.
QString downloadLine(const QString& nickname) {
    return QStringLiteral("Next: Practice downloads when %1 first opens it").arg(nickname);
}

std::array<WeekDay, 7> weekStrip(const QSet<QDate>& days, const QDate& today) {
    static const QStringList initials{QStringLiteral("M"), QStringLiteral("T"), QStringLiteral("W"),
                                      QStringLiteral("T"), QStringLiteral("F"), QStringLiteral("S"),
                                      QStringLiteral("S")};
    std::array<WeekDay, 7> week;
    for (int i = 0; i < 7; ++i) {
        // i = 0 is six days ago and i = 6 is today. If today is a Wednesday, the strip starts on
        // the Thursday before.
        const QDate day = today.addDays(i - 6);
        // dayOfWeek runs from 1 for Monday to 7 for Sunday, hence the minus one: a Thursday is 4
        // and takes the initial at index 3.
        week[size_t(i)] = WeekDay{initials.at(day.dayOfWeek() - 1), days.contains(day), i == 6};
    }
    return week;
}

QString weekStripName(const std::array<WeekDay, 7>& week) {
    const auto n =
        std::count_if(week.begin(), week.end(), [](const WeekDay& d) { return d.practised; });
    return QStringLiteral("Practised on %1 of the last 7 days").arg(n);
}

QList<std::pair<QString, Tally>> skillBars(const Report& report) {
    QList<std::pair<QString, Tally>> bars;
    // A battery that batteryLabel has no label for gets no bar; the others keep their order.
    for (const auto& [battery, tally] : report.byBattery.entries()) {
        if (const std::optional<QString> label = batteryLabel(battery)) {
            bars.append({*label, tally});
        }
    }
    return bars;
}

QString mediumDate(const QDate& date) {
    return QLocale().toString(date, QStringLiteral("MMM d, yyyy"));
}

std::vector<HistoryRow> historyRows(const std::vector<TestResult>& results) {
    std::vector<HistoryRow> rows;
    // Walking backwards from the end puts the newest first, and the size test stops after ten rows
    // without reading older results.
    for (auto it = results.rbegin(); it != results.rend() && rows.size() < 10; ++it) {
        const int right = it->right();
        const int total = it->total();
        // A test with no questions shows 0% instead of dividing by zero. The 100.0 makes the sum
        // floating point before rounding: 17 of 24 is 70.83 and shows as 71%, and 1 of 8 is 12.5
        // and shows as 13%.
        const int percent = total == 0 ? 0 : int(std::lround(right * 100.0 / total));
        QString subtitle = mediumDate(localDate(it->at)) + QStringLiteral(" \u00b7 ") +
                           shortDuration(std::chrono::milliseconds(it->ms));
        if (it->timed) {
            subtitle += QStringLiteral(" \u00b7 timed");
        }
        rows.push_back(HistoryRow{
            QStringLiteral("%1%").arg(percent),
            QStringLiteral("%1: %2 of %3 right").arg(titleOf(it->kind)).arg(right).arg(total),
            subtitle});
    }
    return rows;
}

QString noTestsText(const QString& nickname) {
    return QStringLiteral(
               "No practice tests yet. \"Practice test\" on %1's home screen gives a test-day "
               "run through every section, with the score at the end.")
        .arg(nickname);
}

}  // namespace dashboard

// Setting the same state again does nothing, so the signal is connected once and no needless
// reading starts.
void ChildSummary::setState(AppState* state) {
    if (state == m_state) {
        return;
    }
    // Without this, changes in the former state would go on starting readings here.
    if (m_state) {
        disconnect(m_state, nullptr, this, nullptr);
    }
    m_state = state;
    if (m_state) {
        // A new answer, an edited child or an imported backup changes what the row says.
        connect(m_state, &AppState::changed, this, &ChildSummary::read);
    }
    emit inputChanged();
    read();
}

void ChildSummary::setChildId(const QString& id) {
    if (id != m_childId) {
        m_childId = id;
        // Another child's figures are never shown under this one's name.
        m_text.clear();
        m_hasAnswers = false;
        m_week = {};
        m_skills.clear();
        m_next.clear();
        m_nextIsTip = false;
        emit inputChanged();
        // The text was emptied above, which makes read() show the new child's grade and test and
        // raise the loading flag.
        read();
    }
}

// Has seven entries even before a history is read; until then the initials are empty and both
// flags false. The map keys are the names QML reads.
QVariantList ChildSummary::week() const {
    QVariantList days;
    for (const dashboard::WeekDay& day : m_week) {
        days.append(QVariantMap{{QStringLiteral("initial"), day.initial},
                                {QStringLiteral("practised"), day.practised},
                                {QStringLiteral("today"), day.today}});
    }
    return days;
}

QVariantList ChildSummary::skills() const {
    QVariantList bars;
    for (const auto& [label, tally] : m_skills) {
        // The bar's length uses the exact percentage, while the text beside it is rounded.
        bars.append(QVariantMap{
            {QStringLiteral("label"), label},
            {QStringLiteral("percent"), tally.percent()},
            {QStringLiteral("percentText"), QStringLiteral("%1%").arg(tally.roundedPercent())}});
    }
    return bars;
}

void ChildSummary::read() {
    // Raised before the early returns, so even a read() that finds no child makes a running load()
    // outdated. If reading 4 is still waiting when 5 begins, the results of 4 are dropped.
    const quint64 reading = ++m_reading;
    if (!m_state || m_childId.isEmpty()) {
        return;
    }
    const auto& children = m_state->children();
    const auto found = std::find_if(children.begin(), children.end(),
                                    [&](const ChildProfile& c) { return c.id == m_childId; });
    if (found == children.end()) {
        return;
    }
    // Until the answers are read the row says what it knows: the grade and the test.
    // Read again, it keeps what it shows until the new figures are in.
    if (m_text.isEmpty()) {
        m_text = dashboard::gradeAndTest(*found);
        m_loading = true;
        emit changed();
    }
    // load() gets its own copy of the profile, because the list that found points into can change
    // while it waits.
    runInBackground(load(reading, *found), QStringLiteral("Reading a child's summary"));
}

// Members may be touched only after the checks that follow each wait: self tells whether this
// object still exists, and the number whether the reading is still the latest.
QCoro::Task<void> ChildSummary::load(quint64 reading, ChildProfile profile) {
    QPointer<ChildSummary> self(this);
    QPointer<AppState> state = m_state;
    ChildReportData data;
    try {
        // read() has just found m_state set and the task runs at once up to its first wait, so
        // state is not null here.
        data = co_await loadChildReport(*state, profile);
    } catch (...) {
        // An unreadable history or pack leaves the row with its grade and test.
        if (self && reading == self->m_reading) {
            self->m_loading = false;
            self->m_text = dashboard::gradeAndTest(profile);
            emit self->changed();
        }
        // The failure is passed on to whoever runs the task, even when the reading is outdated and
        // the row was left alone.
        throw;
    }
    // The app state is needed too, as its clock and picture style are read below.
    if (!self || !state || reading != self->m_reading) {
        co_return;
    }
    // Counting needs the pack, so without it the row drops all figures, even for a child with
    // stored answers, and offers the download line.
    if (!data.pack) {
        m_loading = false;
        m_hasAnswers = false;
        m_week = {};
        m_skills.clear();
        m_nextIsTip = false;
        m_text = dashboard::gradeAndTest(profile);
        m_next = dashboard::downloadLine(profile.nickname);
        emit changed();
        co_return;
    }
    // Counted on a worker: the grown-ups' screen stays smooth over long histories.
    const Timestamp now = state->now();
    // Read before the worker starts, which then needs only this flag and never touches the app
    // state.
    const bool testDay = state->pictures() == PictureStyle::testDay;
    struct Counted {
        Report report;
        QList<Tip> tips;
    };
    // Everything is captured by value. The shared pointer in data keeps the answers alive for the
    // worker even if this row is destroyed meanwhile.
    QFuture<Counted> counting = QtConcurrent::run([data, profile, now, testDay] {
        Report report = Report::of(*data.attempts, *data.pack, now);
        QList<Tip> tips = tipsFor(report, *data.pack, profile, testDay, now);
        return Counted{std::move(report), std::move(tips)};
    });
    co_await counting;
    // The app state is not used past this point, so only the row and its reading number are
    // checked.
    if (!self || reading != self->m_reading) {
        co_return;
    }
    const Counted counted = counting.takeResult();
    m_loading = false;
    // Emptied first, as they are filled again only when there are answers.
    m_week = {};
    m_skills.clear();
    m_text = dashboard::rowText(profile, counted.report, now);
    m_hasAnswers = counted.report.all.answers() > 0;
    if (m_hasAnswers) {
        m_week = dashboard::weekStrip(counted.report.days, localDate(now));
        m_skills = dashboard::skillBars(counted.report);
    }
    // Only the first tip fits the row. m_nextIsTip tells QML this line from the download line,
    // which starts with the same word.
    m_next =
        counted.tips.isEmpty() ? QString() : QStringLiteral("Next: ") + counted.tips.first().title;
    m_nextIsTip = !counted.tips.isEmpty();
    emit changed();
}

}  // namespace mindwick
