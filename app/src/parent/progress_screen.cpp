/*
 * Turns one child's attempts, test results and content pack into the texts and rows of a report,
 * shows them to QML and writes them as a PDF. The free functions build a Contents value without
 * touching the screen, so contentsOf can run on a worker thread. ProgressReport finds its child in
 * the shared AppState, loads the data in a coroutine and swaps in the finished Contents, which its
 * getters and the PDF both read. A new state, a new child id or a change in the household starts
 * another reading, and the m_reading counter drops the results of older ones.
 */
#include "progress_screen.h"

#include <qcoro/qcorofuture.h>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QQmlEngine>
#include <QSaveFile>
#include <QtConcurrent/QtConcurrentRun>
#include <cmath>

#include "app_state.h"
#include "background.h"
#include "reports.h"
#include "store.h"

namespace mindwick {

namespace progress_screen {

QString title(const QString& nickname) {
    return QStringLiteral("%1's report").arg(nickname);
}

QString header(const ContentPack* pack, const QString& nickname) {
    return pack ? pack->title() + QStringLiteral(" \u00b7 ") + pack->grade() : nickname;
}

QString noAnswersText(const QString& nickname) {
    return QStringLiteral("No answers yet. The report fills in as %1 practises.").arg(nickname);
}

// The size of the change and its direction come from the same signed number of points. A trend of
// -4.6 gives "5 points lower than before this week" with the falling icon.
Fact trendFact(double trend) {
    const QString icon =
        trend >= 0 ? QStringLiteral("trending_up") : QStringLiteral("trending_down");
    // Steady below three points either way; the text then rounds to whole points.
    const long points = std::lround(std::abs(trend));
    // The limit is tested on the unrounded trend, so 2.8 counts as steady even though it would
    // round to 3. The icon still follows the sign in that case.
    if (std::abs(trend) >= 3) {
        return Fact{icon, QStringLiteral("%1 points %2 than before this week")
                              .arg(points)
                              .arg(trend > 0 ? QStringLiteral("better") : QStringLiteral("lower"))};
    }
    return Fact{icon, QStringLiteral("Steady compared with before")};
}

std::vector<Fact> facts(const Report& report) {
    std::vector<Fact> lines{
        {QStringLiteral("quiz"), QStringLiteral("%1 questions answered").arg(report.all.answers())},
        {QStringLiteral("schedule"),
         QStringLiteral("%1 of practice, on %2")
             .arg(shortDuration(report.all.time()),
                  dashboard::counted(int(report.days.size()), QStringLiteral("day"),
                                     QStringLiteral("days")))},
    };
    // The share of right answers is added only when the week has answers, since a percentage of
    // nothing has no meaning. A week without practice reads "Last 7 days: 0 questions".
    QString week = QStringLiteral("Last 7 days: %1 questions").arg(report.lastWeek.answers());
    if (report.lastWeek.answers() > 0) {
        week += QStringLiteral(", %1% right").arg(report.lastWeek.roundedPercent());
    }
    lines.push_back({QStringLiteral("calendar_month"), week});
    // The report may have no trend, and then the list simply ends after the weekly line.
    if (const std::optional<double> trend = report.trend()) {
        lines.push_back(trendFact(*trend));
    }
    return lines;
}

QList<std::pair<QString, Tally>> batteryRows(const Report& report, const ContentPack& pack) {
    QList<std::pair<QString, Tally>> rows;
    // The fixed list sets the order of the rows, whatever order the pack's sections have.
    for (const QString& battery :
         {QStringLiteral("verbal"), QStringLiteral("quantitative"), QStringLiteral("nonverbal")}) {
        const bool inPack =
            std::any_of(pack.sections().begin(), pack.sections().end(),
                        [&](const PackSection& section) { return section.battery() == battery; });
        if (inPack) {
            // A battery that is in the pack but has no answers yet still gets a row, with an empty
            // tally. The label is dereferenced without a test, so each key in the list above must
            // have one.
            const Tally* tally = report.byBattery.find(battery);
            rows.append({*batteryLabel(battery), tally ? *tally : Tally{}});
        }
    }
    return rows;
}

QList<std::pair<QString, Tally>> bandRows(const Report& report) {
    QList<std::pair<QString, Tally>> rows;
    // The rows follow kBands and not the map, so a band nobody has answered in keeps its place
    // with an empty tally.
    for (const Band band : kBands) {
        const auto found = report.byBand.find(band);
        rows.append({labelOf(band), found == report.byBand.end() ? Tally{} : found->second});
    }
    return rows;
}

QList<std::pair<QString, Tally>> sectionRows(const Report& report, const ContentPack& pack) {
    QList<std::pair<QString, Tally>> rows;
    for (const PackSection& section : pack.sections()) {
        const Tally* tally = report.bySection.find(section.key());
        rows.append({section.name(), tally ? *tally : Tally{}});
    }
    return rows;
}

// Fills the contents in three stages, each needing more data than the one before: what the profile
// and test results give, what a pack adds, and what only answers can fill. An early return leaves
// the later fields at their empty defaults, so readers check hasPack and hasAnswers first. It
// works only on its arguments, with the time passed in, so one call describes one moment.
Contents contentsOf(const ChildProfile& profile, const std::vector<Attempt>& attempts,
                    const ContentPack* pack, const std::vector<TestResult>& results,
                    bool testDayPictures, const Timestamp& now) {
    Contents contents;
    contents.title = title(profile.nickname);
    contents.header = header(pack, profile.nickname);
    contents.hasPack = pack != nullptr;
    contents.history = dashboard::historyRows(results);
    // This is the row text for a child without a pack. It is replaced below once a report can be
    // counted.
    contents.rowText = dashboard::gradeAndTest(profile);
    if (!pack) {
        return contents;
    }
    const Report report = Report::of(attempts, *pack, now);
    contents.rowText = dashboard::rowText(profile, report, now);
    contents.hasAnswers = report.all.answers() > 0;
    // With a pack but no answers the tables, tips and facts stay empty, while the history and row
    // text set above are kept.
    if (!contents.hasAnswers) {
        return contents;
    }
    contents.all = report.all;
    contents.facts = facts(report);
    contents.tips = tipsFor(report, *pack, profile, testDayPictures, now);
    contents.batteries = batteryRows(report, *pack);
    contents.bands = bandRows(report);
    contents.sections = sectionRows(report, *pack);
    contents.days = report.days;
    contents.skills = dashboard::skillBars(report);
    return contents;
}

namespace {

// Draws text within a width, wrapped, and gives the height it took.
qreal paragraph(QPainter& painter, const QRectF& box, const QString& text, int flags = 0) {
    // The text is measured with the painter's current font, so the font has to be set before the
    // call.
    const QRectF used =
        painter.boundingRect(box, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop | flags, text);
    painter.drawText(box, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop | flags, text);
    // Text taller than its box counts only as the box's height, so the caller's y moves on by no
    // more than the space it set aside.
    return std::min(used.height(), box.height());
}

// Starts from the application's font, so the PDF uses the same family as the screen. The size is
// in points, which Qt scales by the writer's resolution.
QFont fontOf(qreal points, bool bold = false) {
    QFont font = QGuiApplication::font();
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

}  // namespace

// Lays the page out from top to bottom with one running position, y, which each block advances by
// the height it used. Only the note is placed from the bottom edge. Returning false before the
// commit discards the temporary file.
bool writePdf(const QString& path, const ChildProfile& profile, const Contents& contents,
              const Timestamp& now) {
    // Written whole to a temporary file and moved into place, so a failure leaves any earlier
    // file of that name as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return false;
    }
    {
        // The writer and painter live in this inner block, so both are finished with the file
        // before it is committed. The painter is declared after the writer and is therefore
        // destroyed first.
        QPdfWriter writer(&file);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(18, 18, 18, 18), QPageLayout::Millimeter);
        // The resolution is set before painting starts because every length below is in its dots.
        // A4 less the margins is 174 by 261 mm, about 2055 by 3083 dots.
        writer.setResolution(300);
        writer.setTitle(contents.title);
        writer.setCreator(QStringLiteral("Mindwick"));
        QPainter painter;
        if (!painter.begin(&writer)) {
            return false;
        }
        const QColor ink(0x1F, 0x2A, 0x33);
        const QColor muted(0x5B, 0x66, 0x70);
        const QColor primary(0x2F, 0x7A, 0x55);
        const QColor amber(0xF2, 0xA3, 0x3A);
        const QColor track(0xE4, 0xE1, 0xD9);
        const qreal width = painter.viewport().width();
        const qreal pageHeight = painter.viewport().height();
        // At 300 dots per inch this is about 4.17 dots, so the page is roughly 493 points wide and
        // 740 high. Sizes below are written as points times unit.
        const qreal unit = writer.resolution() / 72.0;  // one typographic point
        qreal y = 0;
        // Captures y by reference, so each call tests the position reached by then.
        const auto room = [&](qreal needed) { return y + needed <= pageHeight; };

        painter.setPen(ink);
        painter.setFont(fontOf(22, true));
        y += paragraph(painter, QRectF(0, y, width, 40 * unit), contents.title);
        painter.setPen(muted);
        painter.setFont(fontOf(11));
        y += paragraph(
            painter, QRectF(0, y, width, 20 * unit),
            contents.header + QStringLiteral(" \u00b7 ") + dashboard::mediumDate(localDate(now)));
        y += 6 * unit;
        painter.setPen(ink);
        y += paragraph(painter, QRectF(0, y, width, 40 * unit), contents.rowText);
        y += 12 * unit;

        // Ends by setting the 11-point font again, so the section that follows can draw its body
        // text at once. The pen stays at the ink colour.
        const auto heading = [&](const QString& text) {
            painter.setPen(ink);
            painter.setFont(fontOf(14, true));
            y += paragraph(painter, QRectF(0, y, width, 24 * unit), text) + 4 * unit;
            painter.setFont(fontOf(11));
        };

        // Mirrors the early returns of contentsOf: without a pack or answers there are no numbers
        // to draw, so one sentence takes their place. The practice tests below are still listed.
        if (!contents.hasPack || !contents.hasAnswers) {
            painter.setFont(fontOf(11));
            y += paragraph(painter, QRectF(0, y, width, 40 * unit),
                           contents.hasPack ? noAnswersText(profile.nickname) : kNoPack);
        } else {
            heading(QStringLiteral("All practice"));
            painter.setPen(ink);
            const QString summary =
                QStringLiteral("%1 right \u00b7 %2 right, %3 wrong \u00b7 %4 per question")
                    .arg(reports::percentText(contents.all))
                    .arg(contents.all.right)
                    .arg(contents.all.wrong)
                    .arg(reports::averageText(contents.all));
            y += paragraph(painter, QRectF(0, y, width, 20 * unit), summary);
            for (const Fact& fact : contents.facts) {
                y += paragraph(painter, QRectF(0, y, width, 20 * unit), fact.text);
            }
            y += 10 * unit;

            // The last seven days, as in the grown-ups' list: a tall bar for a day with practice.
            heading(dashboard::weekStripName(dashboard::weekStrip(contents.days, localDate(now))));
            const auto week = dashboard::weekStrip(contents.days, localDate(now));
            const qreal barWidth = 18 * unit;
            const qreal gap = 10 * unit;
            const qreal tall = 26 * unit;
            for (int i = 0; i < 7; ++i) {
                const dashboard::WeekDay& day = week[size_t(i)];
                // The bars share a bottom edge at y + tall. A day without practice is 12 points
                // high, so its bar starts 14 points lower than a 26-point one.
                const qreal h = day.practised ? tall : 12 * unit;
                // Practice is tested first, so today gets its own colour only once something has
                // been practised. Until then it looks like any other empty day.
                const QColor fill = !day.practised ? track : day.today ? amber : primary;
                const QRectF bar(i * (barWidth + gap), y + tall - h, barWidth, h);
                // Without a pen the bar has no outline. The pen must be set again before the day's
                // initial is drawn, as text is drawn with it.
                painter.setPen(Qt::NoPen);
                painter.setBrush(fill);
                painter.drawRoundedRect(bar, 3 * unit, 3 * unit);
                painter.setPen(muted);
                painter.drawText(QRectF(bar.left(), y + tall + 2 * unit, barWidth, 14 * unit),
                                 Qt::AlignHCenter | Qt::AlignTop, day.initial);
            }
            // The initials start 2 points under the bars in a box 14 points high, so the 22 points
            // leave 6 of space below them.
            y += tall + 22 * unit;

            if (!contents.skills.isEmpty()) {
                heading(QStringLiteral("Accuracy by battery"));
                const qreal labelWidth = 120 * unit;
                for (const auto& [label, tally] : contents.skills) {
                    painter.setPen(ink);
                    painter.drawText(QRectF(0, y, labelWidth, 16 * unit),
                                     Qt::AlignLeft | Qt::AlignVCenter, label);
                    // The track gets what is left between the 120-point label and 50 points at the
                    // right. The percentage takes 44 of those, which keeps a gap of 6 points. On
                    // this page the track is about 323 points long.
                    const QRectF bar(labelWidth, y + 4 * unit, width - labelWidth - 50 * unit,
                                     8 * unit);
                    painter.setPen(Qt::NoPen);
                    painter.setBrush(track);
                    painter.drawRoundedRect(bar, 4 * unit, 4 * unit);
                    painter.setBrush(primary);
                    // The filled part is drawn over the track from the same left edge. Its length
                    // uses the unrounded percentage, while the text beside it is rounded: 75
                    // percent fills about 242 of the 323 points.
                    painter.drawRoundedRect(
                        QRectF(bar.topLeft(),
                               QSizeF(bar.width() * tally.percent() / 100.0, bar.height())),
                        4 * unit, 4 * unit);
                    painter.setPen(ink);
                    painter.drawText(QRectF(width - 44 * unit, y, 44 * unit, 16 * unit),
                                     Qt::AlignRight | Qt::AlignVCenter,
                                     QStringLiteral("%1%").arg(tally.roundedPercent()));
                    y += 20 * unit;
                }
                y += 8 * unit;
            }
        }

        heading(QStringLiteral("Practice tests"));
        if (contents.history.empty()) {
            painter.setPen(muted);
            y += paragraph(painter, QRectF(0, y, width, 40 * unit),
                           dashboard::noTestsText(profile.nickname));
        }
        int listed = 0;
        for (const dashboard::HistoryRow& row : contents.history) {
            // At most five tests are listed, taken from the front of the history, and fewer when
            // the page runs out.
            if (listed == 5 || !room(20 * unit)) {
                break;
            }
            painter.setPen(ink);
            painter.drawText(QRectF(0, y, 50 * unit, 16 * unit), Qt::AlignLeft | Qt::AlignVCenter,
                             row.badge);
            painter.drawText(QRectF(50 * unit, y, width - 50 * unit, 16 * unit),
                             Qt::AlignLeft | Qt::AlignVCenter,
                             row.title + QStringLiteral(" \u00b7 ") + row.subtitle);
            y += 18 * unit;
            ++listed;
        }
        y += 10 * unit;

        if (!contents.tips.isEmpty() && room(60 * unit)) {
            heading(QStringLiteral("How to improve"));
            for (const Tip& tip : contents.tips) {
                // The 50 points cover a title box of up to 20 and the 30 kept free at the foot for
                // the note. A tip that fails this test ends the list.
                if (!room(50 * unit)) {
                    break;
                }
                painter.setPen(ink);
                painter.setFont(fontOf(11, true));
                y += paragraph(painter, QRectF(0, y, width, 20 * unit), tip.title);
                painter.setFont(fontOf(10));
                painter.setPen(muted);
                // The body may use only the height down to 30 points above the bottom edge, so it
                // cannot run into the note. A longer body is cut off there.
                const qreal left = pageHeight - y - 30 * unit;
                y += paragraph(painter, QRectF(0, y, width, std::max<qreal>(0, left)), tip.body) +
                     8 * unit;
            }
        }

        painter.setPen(muted);
        painter.setFont(fontOf(8));
        // The note has a fixed place in the last 28 points of the page, wherever the blocks above
        // ended, so y is not advanced.
        paragraph(painter, QRectF(0, pageHeight - 28 * unit, width, 28 * unit), kNote);
        // Ending the painter explicitly makes a failure visible here, while the file can still be
        // given up by not committing it.
        if (!painter.end()) {
            return false;
        }
    }
    // The commit moves the finished file to its path. It also returns false if an earlier write to
    // the file failed, so this one result covers the writing too.
    return file.commit();
}

}  // namespace progress_screen

// Moves the subscription from the old household state to the new one. Setting the same state again
// does nothing, so the signal is never connected twice.
void ProgressReport::setState(AppState* state) {
    if (state == m_state) {
        return;
    }
    if (m_state) {
        // Without this, changes in the old state would go on starting readings here.
        disconnect(m_state, nullptr, this, nullptr);
    }
    m_state = state;
    if (m_state) {
        connect(m_state, &AppState::changed, this, &ProgressReport::read);
    }
    emit inputChanged();
    read();
}

void ProgressReport::setChildId(const QString& id) {
    if (id != m_childId) {
        m_childId = id;
        emit inputChanged();
        read();
    }
}

// Looks the child up afresh on each call and returns a copy, so callers may keep it across a
// suspension. Empty when no state is set or no child has the id.
std::optional<ChildProfile> ProgressReport::profile() const {
    if (!m_state) {
        return std::nullopt;
    }
    for (const ChildProfile& child : m_state->children()) {
        if (child.id == m_childId) {
            return child;
        }
    }
    return std::nullopt;
}

// Comes from the current household and not from m_contents, so it can be shown before the report
// is loaded.
QString ProgressReport::avatar() const {
    const std::optional<ChildProfile> child = profile();
    return child ? child->avatar : QString();
}

QString ProgressReport::photo() const {
    const std::optional<ChildProfile> child = profile();
    return child ? child->photo.value_or(QString()) : QString();
}

// Empty while loading, so a text about missing practice does not flash up before the facts are
// known. The pack is tested before the answers because without one hasAnswers is false as well.
QString ProgressReport::message() const {
    if (m_loading || m_contents.hasAnswers) {
        return QString();
    }
    if (!m_contents.hasPack) {
        return progress_screen::kNoPack;
    }
    const std::optional<ChildProfile> child = profile();
    return progress_screen::noAnswersText(child ? child->nickname : QString());
}

QVariantMap ProgressReport::all() const {
    return QVariantMap{{QStringLiteral("right"), m_contents.all.right},
                       {QStringLiteral("wrong"), m_contents.all.wrong},
                       {QStringLiteral("ms"), m_contents.all.ms}};
}

QVariantList ProgressReport::facts() const {
    QVariantList lines;
    for (const progress_screen::Fact& fact : m_contents.facts) {
        lines.append(
            QVariantMap{{QStringLiteral("icon"), fact.icon}, {QStringLiteral("text"), fact.text}});
    }
    return lines;
}

QVariantList ProgressReport::tips() const {
    QVariantList tips;
    for (const Tip& tip : m_contents.tips) {
        tips.append(reports::toVariant(tip));
    }
    return tips;
}

QVariantList ProgressReport::history() const {
    QVariantList rows;
    for (const dashboard::HistoryRow& row : m_contents.history) {
        rows.append(QVariantMap{{QStringLiteral("badge"), row.badge},
                                {QStringLiteral("title"), row.title},
                                {QStringLiteral("subtitle"), row.subtitle}});
    }
    return rows;
}

QString ProgressReport::noTests() const {
    const std::optional<ChildProfile> child = profile();
    return dashboard::noTestsText(child ? child->nickname : QString());
}

void ProgressReport::read() {
    // Counted up even when no child is found below, so a load still running for an earlier child
    // or state no longer matches and its result is dropped.
    const quint64 reading = ++m_reading;
    const std::optional<ChildProfile> child = profile();
    if (!child) {
        return;
    }
    // Before anything has been read, the name is shown at once while the rest loads. Later
    // readings leave the present contents in place until new ones are ready, so a change in the
    // household does not blank the screen.
    if (m_contents.title.isEmpty()) {
        m_contents.title = progress_screen::title(child->nickname);
        m_contents.header = child->nickname;
        emit changed();
    }
    runInBackground(load(reading, *child), QStringLiteral("Reading a child's report"));
}

// Takes the profile by value because the coroutine outlives the local copy in read(). The screen
// or the state may be destroyed at any suspension, so both are held as QPointer and tested again
// after each wait before they are used.
QCoro::Task<void> ProgressReport::load(quint64 reading, ChildProfile profile) {
    QPointer<ProgressReport> self(this);
    QPointer<AppState> state = m_state;
    ChildReportData data;
    std::vector<TestResult> results;
    try {
        // The state can be dereferenced here because read() calls this only after finding the
        // child in it, and nothing has been awaited yet.
        data = co_await loadChildReport(*state, profile);
        if (state) {
            results = state->store().testResults(profile.id);
        }
    } catch (...) {
        // Only the latest reading may clear the screen. If an older one fails, the newer contents
        // stay untouched, but the error still goes on to whoever runs the task.
        if (self && reading == self->m_reading) {
            self->m_loading = false;
            self->m_contents = progress_screen::Contents{};
            self->m_contents.title = progress_screen::title(profile.nickname);
            self->m_contents.header = profile.nickname;
            emit self->changed();
        }
        throw;
    }
    if (!self || !state || reading != self->m_reading) {
        co_return;
    }
    // The time and picture style are read here, before the worker starts, so that the worker never
    // touches the state object.
    const Timestamp now = state->now();
    const bool testDay = state->pictures() == PictureStyle::testDay;
    // Counted on a worker: a long history never holds up the screen's first frames.
    QFuture<progress_screen::Contents> counting =
        QtConcurrent::run([data, profile, results = std::move(results), testDay, now] {
            return progress_screen::contentsOf(profile, *data.attempts, data.pack.get(), results,
                                               testDay, now);
        });
    co_await counting;
    // The count is a second wait, so the screen may have gone or a newer reading may have started
    // meanwhile. Members are touched only after this test.
    if (!self || reading != self->m_reading) {
        co_return;
    }
    m_contents = counting.takeResult();
    m_loading = false;
    emit changed();
}

// A chooser set by hand comes first. Otherwise it is found through the QML engine that owns this
// object, and null means that there is no way to ask for a file.
std::shared_ptr<platform::FileChooser> ProgressReport::chooser() const {
    if (m_chooser) {
        return m_chooser;
    }
    const platform::PlatformServices* services = platform::PlatformServices::of(qmlEngine(this));
    return services ? services->fileChooser : nullptr;
}

void ProgressReport::savePdf() {
    runInBackground(savePdfTask(), QStringLiteral("Saving a report"));
}

// Does nothing, and gives no notice, when there is no chooser, child or state, while the report is
// loading, or while another save is running.
QCoro::Task<void> ProgressReport::savePdfTask() {
    QPointer<ProgressReport> self(this);
    const std::shared_ptr<platform::FileChooser> files = chooser();
    const std::optional<ChildProfile> child = profile();
    if (!files || !child || m_loading || m_saving || !m_state) {
        co_return;
    }
    // Set before the dialog opens, so a second press during the wait returns at the test above.
    m_saving = true;
    emit changed();
    const QString suggested =
        QStringLiteral("%1 report %2.pdf")
            .arg(child->nickname, localDate(m_state->now()).toString(Qt::ISODate));
    std::optional<QString> path;
    try {
        path = co_await files->chooseFileToSave(suggested);
    } catch (...) {
        // A dialog that fails is treated like one that was cancelled: nothing is written and no
        // notice appears.
        path.reset();
    }
    if (!self) {
        co_return;
    }
    // Adds the ending when the chosen name lacks it, so "report" becomes "report.pdf". The test
    // ignores case, so "report.PDF" stays as it is.
    if (path && !path->endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive)) {
        *path += QStringLiteral(".pdf");
    }
    bool written = false;
    // The state may have gone while the dialog was open, and then the save counts as failed. The
    // contents are those held now, so a reading that finished meanwhile is included.
    if (path && m_state) {
        written = progress_screen::writePdf(*path, *child, m_contents, m_state->now());
    }
    m_saving = false;
    emit changed();
    // A cancelled dialog has no outcome to report, so a notice is sent only when a path was
    // chosen.
    if (path) {
        emit notice(written ? progress_screen::kPdfSaved : progress_screen::kPdfFailed);
    }
}

}  // namespace mindwick
