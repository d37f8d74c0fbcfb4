#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringView>
#include <compare>
#include <optional>

namespace mindwick {

// An instant in microseconds since 1970-01-01T00:00:00Z. QDateTime stops at milliseconds, but
// answer times are recorded finer than that and must survive a save and a backup unchanged.
class Timestamp {
  public:
    Timestamp() = default;  // the epoch

    static Timestamp fromMicros(qint64 micros) { return Timestamp(micros); }
    qint64 micros() const { return m_micros; }

    static Timestamp now();
    // Invalid date-times give the epoch; instants beyond the microsecond range are clamped.
    static Timestamp fromDateTime(const QDateTime& dateTime);
    // In UTC; the microseconds below the millisecond are dropped (rounded down).
    QDateTime toDateTime() const;

    // UTC, "YYYY-MM-DDTHH:MM:SS.mmmZ", with three more digits when the microseconds within the
    // millisecond are not zero. Years outside 0000..9999 are written as a sign and six digits.
    QString toIso() const;
    // The same form in local clock time without a zone ("2025-03-03T08:15:00.000"), as the
    // settings keep their time stamps. parseIso reads it back as the same instant, except in
    // the hour a clock change repeats.
    QString toLocalIso() const;

    // Reads ISO 8601 text: [+-]YYYY[YY][-]MM[-]DD, optionally followed by "T" or " " and
    // HH[[:]MM[[:]SS[{.,}fraction]]], then optionally " "? and "Z", "z" or an offset
    // {+-}HH[[:]MM]. A zone is only allowed after a time. With a zone the text names that
    // instant; without one it is a local clock time. Fraction digits beyond the sixth are
    // dropped (truncated). Out-of-range fields are refused, including 24:00 and leap second
    // :60, which this program never writes. A local time skipped by a clock change is read with
    // the offset in force before the change, so it lands just after it.
    static std::optional<Timestamp> parseIso(QStringView text);

    auto operator<=>(const Timestamp&) const = default;
    bool operator==(const Timestamp&) const = default;

  private:
    explicit Timestamp(qint64 micros) : m_micros(micros) {}

    qint64 m_micros = 0;
};

// The local calendar date of the instant parseIso reads from `text`: "2025-03-03" is
// 2025-03-03, because a text without a zone is local midnight.
std::optional<QDate> parseIsoDate(QStringView text);

// A calendar date as "YYYY-MM-DD" (a sign and six digits for years outside 0000..9999), the form
// parseIsoDate reads back. An invalid date gives an empty text.
QString isoDateText(QDate date);

}  // namespace mindwick
