/*
 * Holds the state of a month calendar: the chosen day, the month shown and an optional first and
 * last day. Nearly every change ends in show(), which pulls the day into the range, turns to its
 * month and emits changed, so the chosen day is in the month on display. Dates go to and from QML
 * as ISO text. The cells are worked out from the first of the month whenever they are asked for,
 * and keys and clicks pass through the same route.
 */
#include "month_grid.h"

#include <QLocale>
#include <QVariantMap>

#include "timestamp.h"

namespace mindwick {

namespace {

// The program speaks English (United States) whatever the desktop's language.
const QLocale& english() {
    // Created once and shared, as each cell's name asks for it.
    static const QLocale locale(QLocale::English, QLocale::UnitedStates);
    return locale;
}

// Cut to the first of the month, so two months can be compared as plain dates.
QDate monthOf(QDate day) {
    return QDate(day.year(), day.month(), 1);
}

}  // namespace

// Starts on today, so there is a valid selection before QML sets anything.
MonthGrid::MonthGrid(QObject* parent) : QObject(parent) {
    show(QDate::currentDate());
}

QString MonthGrid::spokenName(QDate day) {
    return english().toString(day, QStringLiteral("dddd, MMMM d, yyyy"));
}

// Both ends belong to the range, and an invalid bound leaves its side open.
bool MonthGrid::allowed(QDate day) const {
    return day.isValid() && (!m_first.isValid() || day >= m_first) &&
           (!m_last.isValid() || day <= m_last);
}

QDate MonthGrid::clamped(QDate day) const {
    if (m_first.isValid() && day < m_first) {
        return m_first;
    }
    if (m_last.isValid() && day > m_last) {
        return m_last;
    }
    return day;
}

void MonthGrid::show(QDate day) {
    // An invalid day is ignored and the selection stays as it was.
    if (!day.isValid()) {
        return;
    }
    m_selected = clamped(day);
    m_month = monthOf(m_selected);
    emit changed();
}

void MonthGrid::setRange(QDate first, QDate last) {
    m_first = first;
    // A last day before the first is moved up to it, leaving a range of one day.
    m_last = last.isValid() && first.isValid() && last < first ? first : last;
    // Shows the current day again, because the new range may exclude it.
    show(m_selected);
}

void MonthGrid::select(QDate day) {
    show(day);
}

// The remainder by 7 is the number of cells before the first of the month. If that is a Wednesday
// (3), cell 0 is the Sunday three days earlier; if a Sunday (7 % 7 = 0), it is cell 0 itself.
QDate MonthGrid::dayAt(int cell) const {
    // Weeks start on Sunday; dayOfWeek counts Monday as 1 and Sunday as 7.
    return m_month.addDays(cell - m_month.dayOfWeek() % 7);
}

QString MonthGrid::firstText() const {
    return isoDateText(m_first);
}

QString MonthGrid::lastText() const {
    return isoDateText(m_last);
}

QString MonthGrid::selectedText() const {
    return isoDateText(m_selected);
}

void MonthGrid::setFirstText(const QString& text) {
    // Text that is not a date removes the bound.
    setRange(parseIsoDate(text).value_or(QDate()), m_last);
}

void MonthGrid::setLastText(const QString& text) {
    setRange(m_first, parseIsoDate(text).value_or(QDate()));
}

void MonthGrid::setSelectedText(const QString& text) {
    // Unlike the bounds, a selection is never cleared by text that cannot be read.
    if (const std::optional<QDate> day = parseIsoDate(text)) {
        select(*day);
    }
}

QString MonthGrid::title() const {
    return english().toString(m_month, QStringLiteral("MMMM yyyy"));
}

QString MonthGrid::selectedLabel() const {
    return english().toString(m_selected, QStringLiteral("ddd, MMM d"));
}

QVariantList MonthGrid::days() const {
    QVariantList list;
    list.reserve(kDays);
    for (int cell = 0; cell < kDays; ++cell) {
        const QDate day = dayAt(cell);
        list.append(QVariantMap{{QStringLiteral("date"), isoDateText(day)},
                                {QStringLiteral("day"), day.day()},
                                {QStringLiteral("inMonth"), day.month() == m_month.month()},
                                {QStringLiteral("enabled"), allowed(day)},
                                {QStringLiteral("selected"), day == m_selected},
                                {QStringLiteral("name"), spokenName(day)}});
    }
    return list;
}

QVariantList MonthGrid::weekdays() const {
    QVariantList list;
    for (int i = 0; i < 7; ++i) {
        const int weekday = i == 0 ? 7 : i;  // Sunday first
        list.append(QVariantMap{
            {QStringLiteral("short"), english().dayName(weekday, QLocale::NarrowFormat)},
            {QStringLiteral("name"), english().dayName(weekday, QLocale::LongFormat)}});
    }
    return list;
}

int MonthGrid::selectedCell() const {
    return int(dayAt(0).daysTo(m_selected));
}

// Sets both bounds before anything is shown. Set singly, an old bound could interfere: with June
// as the range, a new first day of July 1 would drag the last day to July 1 too.
void MonthGrid::reset(const QString& first, const QString& last, const QString& selected) {
    m_first = parseIsoDate(first).value_or(QDate());
    m_last = parseIsoDate(last).value_or(QDate());
    if (m_first.isValid() && m_last.isValid() && m_last < m_first) {
        m_last = m_first;
    }
    show(parseIsoDate(selected).value_or(m_selected));
}

bool MonthGrid::canGoBack() const {
    // Whole months are compared, so going back is possible only if an earlier month holds an
    // allowed day.
    return !m_first.isValid() || m_month > monthOf(m_first);
}

bool MonthGrid::canGoForward() const {
    return !m_last.isValid() || m_month < monthOf(m_last);
}

void MonthGrid::moveDays(int days) {
    // A step past either end of the range lands on that end.
    select(m_selected.addDays(days));
}

void MonthGrid::moveMonths(int months) {
    // addMonths keeps the day of the month where the month has it, else its last day.
    select(m_selected.addMonths(months));
}

bool MonthGrid::handleKey(int key, int modifiers) {
    // Combinations with Ctrl, Alt or Meta are left to others by answering false. Shift is not
    // tested, so it does not stop the movement.
    if (modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) {
        return false;
    }
    switch (key) {
        case Qt::Key_Left:
            moveDays(-1);
            return true;
        case Qt::Key_Right:
            moveDays(1);
            return true;
        case Qt::Key_Up:
            moveDays(-7);
            return true;
        case Qt::Key_Down:
            moveDays(7);
            return true;
        case Qt::Key_PageUp:
            moveMonths(-1);
            return true;
        case Qt::Key_PageDown:
            moveMonths(1);
            return true;
        case Qt::Key_Home:
            // Home goes to the Sunday of the week and End to its Saturday. From a Wednesday (3)
            // that is three days back or three days on.
            moveDays(-(m_selected.dayOfWeek() % 7));
            return true;
        case Qt::Key_End:
            moveDays(6 - m_selected.dayOfWeek() % 7);
            return true;
        default:
            return false;
    }
}

bool MonthGrid::pick(int cell) {
    // A cell outside the grid becomes an invalid date, which allowed() turns down. Days outside
    // the range are refused here, whereas select() would move them to the nearest end.
    const QDate day = cell >= 0 && cell < kDays ? dayAt(cell) : QDate();
    if (!allowed(day)) {
        return false;
    }
    select(day);
    return true;
}

}  // namespace mindwick
