#pragma once

#include <QString>
#include <array>
#include <optional>

#include "json_read.h"
#include "reminders.h"
#include "timestamp.h"

namespace mindwick {

// How question pictures look: colour drawings, black-and-white drawings as on test day, or
// photographs where the pack has them.
enum class PictureStyle { drawings, testDay, realistic };
// Light or dark appearance, or whatever the system uses.
enum class ThemeMode { system, light, dark };
enum class AppPalette { forest, sunrise, ocean, berry };

inline constexpr std::array kPictureStyles{PictureStyle::drawings, PictureStyle::testDay,
                                           PictureStyle::realistic};
inline constexpr std::array kThemeModes{ThemeMode::system, ThemeMode::light, ThemeMode::dark};
inline constexpr std::array kPalettes{AppPalette::forest, AppPalette::sunrise, AppPalette::ocean,
                                      AppPalette::berry};

// Settings values are stored by these names.
QString nameOf(PictureStyle style);
QString nameOf(ThemeMode mode);
QString nameOf(AppPalette palette);
std::optional<PictureStyle> pictureStyleNamed(const QString& name);
std::optional<ThemeMode> themeModeNamed(const QString& name);
std::optional<AppPalette> paletteNamed(const QString& name);

// The household settings, kept together as one JSON object in the store.
struct Settings {
    static constexpr double kDefaultRate = 0.45;

    bool readAloud = true;
    bool autoPlay = true;
    double rate = kDefaultRate;  // speech rate
    PictureStyle pictures = PictureStyle::drawings;
    bool introSeen = false;
    ThemeMode appearance = ThemeMode::system;
    AppPalette palette = AppPalette::forest;
    std::optional<Timestamp> firstOpened;  // when the program first ran on this device
    int rateAsks = 0;
    std::optional<Timestamp> rateAskedAt;
    bool rateNever = false;
    std::optional<ReminderTime> reminder;
    bool updateOnMobile = false;

    // Reads a stored settings map. Absent or null keys take their defaults, except "rate",
    // which keeps `currentRate`. Unknown style, mode and palette names count as absent; without
    // a "pictures" style the legacy "blackAndWhite": true means test-day pictures. A value of
    // the wrong JSON type throws FormatError.
    static Settings fromJson(const Json& map, double currentRate = kDefaultRate);
    // Every key in its fixed order; optional time stamps and the reminder only when set, time
    // stamps in local time. "blackAndWhite" is never written.
    Json toJson() const;

    bool operator==(const Settings&) const = default;
};

}  // namespace mindwick
