#include "timestamp.h"

#include <QTime>
#include <QTimeZone>
#include <algorithm>
#include <limits>

namespace mindwick {

namespace {

constexpr qint64 kMicrosPerSecond = 1'000'000;
constexpr qint64 kSecondsPerDay = 86'400;
constexpr qint64 kMinMicros = std::numeric_limits<qint64>::min();
constexpr qint64 kMaxMicros = std::numeric_limits<qint64>::max();
constexpr qint64 kMaxSeconds = kMaxMicros / kMicrosPerSecond;
// Milliseconds that still leave room for the microseconds after them.
constexpr qint64 kMaxMillis = kMaxMicros / 1000 - 1;

// Division rounding towards minus infinity, so instants before 1970 split into a whole part
// and a non-negative remainder.
constexpr qint64 floorDiv(qint64 a, qint64 b) {
    return a / b - (a % b < 0 ? 1 : 0);
}

constexpr qint64 floorMod(qint64 a, qint64 b) {
    const qint64 r = a % b;
    return r < 0 ? r + b : r;
}

// Days since 1970-01-01 of a proleptic Gregorian date with astronomical year numbering
// (year 0 is 1 BC), after H. Hinnant's "chrono-compatible low-level date algorithms".
constexpr qint64 daysFromCivil(qint64 year, int month, int day) {
    year -= month <= 2 ? 1 : 0;
    const qint64 era = (year >= 0 ? year : year - 399) / 400;
    const qint64 yearOfEra = year - era * 400;
    const qint64 dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const qint64 dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

struct CivilDate {
    qint64 year;
    int month;
    int day;
};

constexpr CivilDate civilFromDays(qint64 days) {
    days += 719468;
    const qint64 era = (days >= 0 ? days : days - 146096) / 146097;
    const qint64 dayOfEra = days - era * 146097;
    const qint64 yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const qint64 dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const qint64 shiftedMonth = (5 * dayOfYear + 2) / 153;
    const int day = int(dayOfYear - (153 * shiftedMonth + 2) / 5 + 1);
    const int month = int(shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9);
    return {yearOfEra + era * 400 + (month <= 2 ? 1 : 0), month, day};
}

static_assert(daysFromCivil(1970, 1, 1) == 0);
static_assert(civilFromDays(-1).year == 1969 && civilFromDays(-1).day == 31);

constexpr bool isLeapYear(qint64 year) {
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

constexpr int daysInMonth(qint64 year, int month) {
    constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && isLeapYear(year) ? 29 : kDays[month - 1];
}

// QDate has no year 0: its year -1 is astronomical year 0.
qint64 astronomicalYear(const QDate& date) {
    return date.year() < 0 ? date.year() + 1 : date.year();
}

char* putDigits(char* out, qint64 value, int width) {
    for (int k = width - 1; k >= 0; --k) {
        out[k] = char('0' + value % 10);
        value /= 10;
    }
    return out + width;
}

char* putDate(char* out, qint64 year, int month, int day) {
    if (year < 0 || year > 9999) {
        *out++ = year < 0 ? '-' : '+';
        out = putDigits(out, year < 0 ? -year : year, 6);
    } else {
        out = putDigits(out, year, 4);
    }
    *out++ = '-';
    out = putDigits(out, month, 2);
    *out++ = '-';
    return putDigits(out, day, 2);
}

// What the text says, before any range check.
struct Fields {
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int micros = 0;
    bool hasZone = false;
    int offsetSign = 1;
    int offsetHours = 0;
    int offsetMinutes = 0;
};

// A reader over the text that refuses anything but ASCII digits where digits belong.
class Reader {
  public:
    explicit Reader(QStringView text) : m_text(text) {}

    qsizetype size() const { return m_text.size(); }
    char16_t at(qsizetype i) const { return i < m_text.size() ? m_text[i].unicode() : u'\0'; }
    int digit(qsizetype i) const {
        const char16_t c = at(i);
        return c >= u'0' && c <= u'9' ? int(c - u'0') : -1;
    }
    qsizetype digitRun(qsizetype i) const {
        qsizetype n = 0;
        while (digit(i + n) >= 0) {
            ++n;
        }
        return n;
    }
    // Reads `count` digits at `i` (the caller has checked they are there).
    int number(qsizetype i, int count) const {
        int value = 0;
        for (int k = 0; k < count; ++k) {
            value = value * 10 + digit(i + k);
        }
        return value;
    }
    // Two digits at `i`, advancing `i`; false (and `i` unchanged) when they are not there.
    bool two(qsizetype& i, int& out) const {
        if (digit(i) < 0 || digit(i + 1) < 0) {
            return false;
        }
        out = number(i, 2);
        i += 2;
        return true;
    }

  private:
    QStringView m_text;
};

// Everything after the year's sign, with the year taken as `yearDigits` digits. True when the
// whole text is consumed.
bool readFields(const Reader& r, qsizetype i, int yearDigits, Fields& f) {
    f.year = r.number(i, yearDigits);
    i += yearDigits;
    if (r.at(i) == u'-') {
        ++i;
    }
    if (!r.two(i, f.month)) {
        return false;
    }
    if (r.at(i) == u'-') {
        ++i;
    }
    if (!r.two(i, f.day)) {
        return false;
    }
    if (i == r.size()) {
        return true;
    }
    if (r.at(i) != u'T' && r.at(i) != u' ') {
        return false;
    }
    ++i;
    if (!r.two(i, f.hour)) {
        return false;
    }
    // Minutes, seconds and fraction each need the one before; a colon is optional each time.
    qsizetype j = r.at(i) == u':' ? i + 1 : i;
    if (r.two(j, f.minute)) {
        i = j;
        j = r.at(i) == u':' ? i + 1 : i;
        if (r.two(j, f.second)) {
            i = j;
            if (r.at(i) == u'.' || r.at(i) == u',') {
                const qsizetype digits = r.digitRun(i + 1);
                if (digits == 0) {
                    return false;
                }
                // Digits past the microsecond are dropped, not rounded.
                for (int k = 0; k < 6; ++k) {
                    f.micros = f.micros * 10 + (k < digits ? r.digit(i + 1 + k) : 0);
                }
                i += 1 + digits;
            }
        }
    }
    if (i == r.size()) {
        return true;
    }
    j = r.at(i) == u' ' ? i + 1 : i;
    const char16_t c = r.at(j);
    if (c == u'Z' || c == u'z') {
        f.hasZone = true;
        return j + 1 == r.size();
    }
    if (c != u'+' && c != u'-') {
        return false;
    }
    f.hasZone = true;
    f.offsetSign = c == u'-' ? -1 : 1;
    ++j;
    if (!r.two(j, f.offsetHours)) {
        return false;
    }
    qsizetype k = r.at(j) == u':' ? j + 1 : j;
    if (r.two(k, f.offsetMinutes)) {
        j = k;
    }
    return j == r.size();
}

std::optional<Fields> readText(QStringView text) {
    const Reader r(text);
    qsizetype i = 0;
    int sign = 1;
    if (r.at(0) == u'+' || r.at(0) == u'-') {
        sign = r.at(0) == u'-' ? -1 : 1;
        i = 1;
    }
    const qsizetype run = r.digitRun(i);
    // A year of 4 to 6 digits may run straight into the month and day when they are written
    // without "-". Longer years are tried first, as a greedy pattern would.
    for (int yearDigits = int(std::min<qsizetype>(run, 6)); yearDigits >= 4; --yearDigits) {
        Fields f;
        if (readFields(r, i, yearDigits, f)) {
            f.year *= sign;
            return f;
        }
    }
    return std::nullopt;
}

bool inRange(const Fields& f) {
    return f.month >= 1 && f.month <= 12 && f.day >= 1 && f.day <= daysInMonth(f.year, f.month) &&
           f.hour <= 23 && f.minute <= 59 && f.second <= 59 && f.offsetHours <= 23 &&
           f.offsetMinutes <= 59;
}

// `seconds` since the epoch plus `micros` (0..999999), or nothing when the sum leaves the
// range of a Timestamp. Every instant toIso writes reads back, the extremes included.
std::optional<qint64> combine(qint64 seconds, qint64 micros) {
    if (seconds >= 0) {
        if (seconds > kMaxSeconds || micros > kMaxMicros - seconds * kMicrosPerSecond) {
            return std::nullopt;
        }
        return seconds * kMicrosPerSecond + micros;
    }
    // Counted down from the next whole second, so the product cannot overflow.
    if (seconds < -kMaxSeconds - 1) {
        return std::nullopt;
    }
    const qint64 base = (seconds + 1) * kMicrosPerSecond;
    const qint64 below = kMicrosPerSecond - micros;
    if (base < kMinMicros + below) {
        return std::nullopt;
    }
    return base - below;
}

qint64 secondsOfDay(const Fields& f) {
    return f.hour * 3600 + f.minute * 60 + f.second;
}

// The local clock time of `f` in milliseconds since the epoch.
qint64 localMillis(const Fields& f) {
    const QDate date(f.year <= 0 ? f.year - 1 : f.year, f.month, f.day);
    const QTime time(f.hour, f.minute, f.second, f.micros / 1000);
    const QDateTime local(date, time);
    if (local.isValid()) {
        return local.toMSecsSinceEpoch();
    }
    // The clock skipped this time (spring forward). Read it with the offset of the day before,
    // which moves it past the gap by the gap's length.
    const qint64 naive =
        (daysFromCivil(f.year, f.month, f.day) * kSecondsPerDay + secondsOfDay(f)) * 1000 +
        f.micros / 1000;
    const int offset =
        QDateTime::fromMSecsSinceEpoch(naive - kSecondsPerDay * 1000).offsetFromUtc();
    return naive - qint64(offset) * 1000;
}

}  // namespace

Timestamp Timestamp::now() {
    return Timestamp(QDateTime::currentMSecsSinceEpoch() * 1000);
}

Timestamp Timestamp::fromDateTime(const QDateTime& dateTime) {
    if (!dateTime.isValid()) {
        return Timestamp();
    }
    return Timestamp(std::clamp(dateTime.toMSecsSinceEpoch(), -kMaxMillis, kMaxMillis) * 1000);
}

QDateTime Timestamp::toDateTime() const {
    const qint64 millis = floorDiv(m_micros, 1000);
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
    return QDateTime::fromMSecsSinceEpoch(millis, QTimeZone(QTimeZone::UTC));
#else
    return QDateTime::fromMSecsSinceEpoch(millis, Qt::UTC);
#endif
}

namespace {

// "YYYY-MM-DDTHH:MM:SS.mmm[uuu]" for a count of microseconds on some clock, then `zone`.
QString formatIso(qint64 clockMicros, const char* zone) {
    const qint64 seconds = floorDiv(clockMicros, kMicrosPerSecond);
    const qint64 micros = floorMod(clockMicros, kMicrosPerSecond);
    const qint64 secondOfDay = floorMod(seconds, kSecondsPerDay);
    const CivilDate date = civilFromDays(floorDiv(seconds, kSecondsPerDay));

    char buffer[40];
    char* out = putDate(buffer, date.year, date.month, date.day);
    *out++ = 'T';
    out = putDigits(out, secondOfDay / 3600, 2);
    *out++ = ':';
    out = putDigits(out, secondOfDay / 60 % 60, 2);
    *out++ = ':';
    out = putDigits(out, secondOfDay % 60, 2);
    *out++ = '.';
    out = putDigits(out, micros % 1000 == 0 ? micros / 1000 : micros, micros % 1000 == 0 ? 3 : 6);
    while (*zone) {
        *out++ = *zone++;
    }
    return QString::fromLatin1(buffer, out - buffer);
}

}  // namespace

QString Timestamp::toIso() const {
    return formatIso(m_micros, "Z");
}

QString Timestamp::toLocalIso() const {
    // The offset in force at this instant; instants beyond what QDateTime can place keep UTC.
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(floorDiv(m_micros, 1000), Qt::LocalTime);
    const qint64 offset = local.isValid() ? qint64(local.offsetFromUtc()) * kMicrosPerSecond : 0;
    qint64 clock = 0;
    if (__builtin_add_overflow(m_micros, offset, &clock)) {
        clock = m_micros;
    }
    return formatIso(clock, "");
}

std::optional<Timestamp> Timestamp::parseIso(QStringView text) {
    const std::optional<Fields> read = readText(text);
    if (!read || !inRange(*read)) {
        return std::nullopt;
    }
    const Fields& f = *read;
    if (f.hasZone) {
        const qint64 offset = f.offsetSign * (f.offsetHours * 3600 + f.offsetMinutes * 60);
        const qint64 seconds =
            daysFromCivil(f.year, f.month, f.day) * kSecondsPerDay + secondsOfDay(f) - offset;
        const std::optional<qint64> micros = combine(seconds, f.micros);
        if (!micros) {
            return std::nullopt;
        }
        return Timestamp(*micros);
    }
    const qint64 millis = localMillis(f);
    if (millis < -kMaxMillis || millis > kMaxMillis) {
        return std::nullopt;
    }
    return Timestamp(millis * 1000 + f.micros % 1000);
}

std::optional<QDate> parseIsoDate(QStringView text) {
    const std::optional<Timestamp> at = Timestamp::parseIso(text);
    if (!at) {
        return std::nullopt;
    }
    return at->toDateTime().toLocalTime().date();
}

QString isoDateText(QDate date) {
    if (!date.isValid()) {
        return {};
    }
    char buffer[16];
    const char* end = putDate(buffer, astronomicalYear(date), date.month(), date.day());
    return QString::fromLatin1(buffer, end - buffer);
}

}  // namespace mindwick
