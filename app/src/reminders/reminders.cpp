/*
 * Writes a reminder time as zero-padded text and reads it back, taking only a real time of day.
 */
#include "reminders.h"

#include <QRegularExpression>

namespace mindwick {

QString formatReminder(const ReminderTime& time) {
    return QStringLiteral("%1:%2")
        .arg(time.hour, 2, 10, QLatin1Char('0'))
        .arg(time.minute, 2, 10, QLatin1Char('0'));
}

std::optional<ReminderTime> parseReminder(const Json* value) {
    QString text;
    if (value && value->is_string()) {
        text = json::toQString(*value);
    } else if (value && !value->is_null()) {
        // A value of another type is matched as its JSON text: the number 7 becomes "7", fails the
        // pattern and gives none.
        text = QString::fromStdString(value->dump());
    }
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral("([0-9]{1,2}):([0-9]{2})")));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    const int hour = match.captured(1).toInt();
    const int minute = match.captured(2).toInt();
    // The pattern checks only digits, so "24:00" and "07:60" get this far.
    if (hour >= 24 || minute >= 60) {
        return std::nullopt;
    }
    return ReminderTime{hour, minute};
}

}  // namespace mindwick
