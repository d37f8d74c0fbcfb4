#pragma once

#include <qcoro/qcorotask.h>
#include <QString>
#include <optional>

#include "json_read.h"

namespace mindwick {

// A time of day for the daily practice reminder.
struct ReminderTime {
    int hour = 0;    // 0 to 23
    int minute = 0;  // 0 to 59
    bool operator==(const ReminderTime&) const = default;
};

// "07:05": the form kept under the settings key "reminder".
QString formatReminder(const ReminderTime& time);

// A reminder time from any settings value (nullptr: the key is missing), or none.
std::optional<ReminderTime> parseReminder(const Json* value);

// The reminder service chosen at start-up.
class Reminders {
  public:
    virtual ~Reminders() = default;
    // Whether reminders can be offered on this device.
    virtual bool supported() const = 0;
    // Replaces any scheduled reminder by a daily one; true when scheduled.
    virtual QCoro::Task<bool> schedule(ReminderTime time) = 0;
    virtual QCoro::Task<void> cancel() = 0;
};

// This platform has no reminder service: nothing is offered or scheduled.
class NoReminders final : public Reminders {
  public:
    bool supported() const override { return false; }
    QCoro::Task<bool> schedule(ReminderTime) override { co_return false; }
    QCoro::Task<void> cancel() override { co_return; }
};

}  // namespace mindwick
