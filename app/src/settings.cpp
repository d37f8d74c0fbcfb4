/*
 * Converts the household settings to and from one JSON object. Reading starts from a
 * default-constructed Settings and replaces fields from the map, through small helpers that differ
 * in strictness: a boolean or number of the wrong type stops the whole read, while an unknown name
 * or an unusable reminder only counts as absent. Names go both ways through the nameOf overloads:
 * writing calls them directly, and reading searches an enumeration's array for the value whose
 * name matches.
 */
#include "settings.h"

#include <algorithm>

namespace mindwick {

namespace {

const QString kWhere = QStringLiteral("settings");

// Compares names exactly, including case. A new enumerator needs both a case in nameOf and a place
// in its array: without the array entry it would be saved by name but read back as absent.
template <typename Enum, std::size_t N>
std::optional<Enum> named(const std::array<Enum, N>& values, const QString& name) {
    const auto found =
        std::find_if(values.begin(), values.end(), [&](Enum v) { return nameOf(v) == name; });
    return found == values.end() ? std::nullopt : std::optional<Enum>(*found);
}

bool boolOr(const Json& map, std::string_view key, bool fallback) {
    const Json* value = json::find(map, key);
    if (!value) {
        return fallback;
    }
    // Checked before get<bool>(), so a wrong type is reported with its key instead of as the JSON
    // library's own type error.
    if (!value->is_boolean()) {
        json::fail(kWhere, key, "a boolean");
    }
    return value->get<bool>();
}

// A name from one of the enumerations; any other value counts as absent, so a setting written
// by a newer version never stops the program from starting.
template <typename Enum, std::size_t N>
std::optional<Enum> enumOf(const Json& map, std::string_view key,
                           const std::array<Enum, N>& values) {
    const Json* value = json::find(map, key);
    return value && value->is_string() ? named(values, json::toQString(*value)) : std::nullopt;
}

// Text that is not a time stamp counts as absent.
std::optional<Timestamp> timestampOf(const Json& map, std::string_view key) {
    const std::optional<QString> text = json::optionalString(map, key, kWhere);
    return text ? Timestamp::parseIso(*text) : std::nullopt;
}

}  // namespace

QString nameOf(PictureStyle style) {
    // The switch has no default case, so compilers that check enumerations can warn when a new
    // style is not handled. The empty name below is reached only by a value outside the
    // enumerators.
    switch (style) {
        case PictureStyle::drawings:
            return QStringLiteral("drawings");
        case PictureStyle::testDay:
            return QStringLiteral("testDay");
        case PictureStyle::realistic:
            return QStringLiteral("realistic");
    }
    return {};
}

QString nameOf(ThemeMode mode) {
    switch (mode) {
        case ThemeMode::system:
            return QStringLiteral("system");
        case ThemeMode::light:
            return QStringLiteral("light");
        case ThemeMode::dark:
            return QStringLiteral("dark");
    }
    return {};
}

QString nameOf(AppPalette palette) {
    switch (palette) {
        case AppPalette::forest:
            return QStringLiteral("forest");
        case AppPalette::sunrise:
            return QStringLiteral("sunrise");
        case AppPalette::ocean:
            return QStringLiteral("ocean");
        case AppPalette::berry:
            return QStringLiteral("berry");
    }
    return {};
}

std::optional<PictureStyle> pictureStyleNamed(const QString& name) {
    return named(kPictureStyles, name);
}

std::optional<ThemeMode> themeModeNamed(const QString& name) {
    return named(kThemeModes, name);
}

std::optional<AppPalette> paletteNamed(const QString& name) {
    return named(kPalettes, name);
}

Settings Settings::fromJson(const Json& map, double currentRate) {
    if (!map.is_object()) {
        throw FormatError(kWhere + QStringLiteral(": must be a JSON object"));
    }
    Settings s;
    s.readAloud = boolOr(map, "readAloud", s.readAloud);
    s.autoPlay = boolOr(map, "autoPlay", s.autoPlay);
    s.rate = currentRate;
    if (const Json* rate = json::find(map, "rate")) {
        // Whole numbers pass too: a stored 1 is read as 1.0.
        if (!rate->is_number()) {
            json::fail(kWhere, "rate", "a number");
        }
        s.rate = rate->get<double>();
    }
    // A known "pictures" name wins over the older key: "realistic" with "blackAndWhite": true
    // gives realistic. With an unknown name, or none, the same flag gives testDay, and without the
    // flag the result is drawings.
    s.pictures =
        enumOf(map, "pictures", kPictureStyles)
            .value_or(json::isTrue(json::find(map, "blackAndWhite")) ? PictureStyle::testDay
                                                                     : PictureStyle::drawings);
    s.introSeen = boolOr(map, "introSeen", s.introSeen);
    s.appearance = enumOf(map, "appearance", kThemeModes).value_or(s.appearance);
    s.palette = enumOf(map, "palette", kPalettes).value_or(s.palette);
    s.firstOpened = timestampOf(map, "firstOpened");
    if (const Json* asks = json::find(map, "rateAsks")) {
        if (!asks->is_number()) {
            json::fail(kWhere, "rateAsks", "a number");
        }
        // is_number() also accepts a number written with a fraction, such as 2.0, so the count
        // goes through a truncating conversion.
        s.rateAsks = json::truncateToInt(*asks);
    }
    s.rateAskedAt = timestampOf(map, "rateAskedAt");
    s.rateNever = boolOr(map, "rateNever", s.rateNever);
    // Unlike the flags and numbers above, a reminder of the wrong type or out of range leaves it
    // unset and the rest of the settings still load.
    s.reminder = parseReminder(json::find(map, "reminder"));
    s.updateOnMobile = boolOr(map, "updateOnMobile", s.updateOnMobile);
    return s;
}

Json Settings::toJson() const {
    Json map = Json::object();
    map["readAloud"] = readAloud;
    map["autoPlay"] = autoPlay;
    map["rate"] = rate;
    map["pictures"] = json::toStd(nameOf(pictures));
    map["introSeen"] = introSeen;
    map["appearance"] = json::toStd(nameOf(appearance));
    map["palette"] = json::toStd(nameOf(palette));
    // An unset time stamp leaves its key out rather than storing a placeholder; fromJson turns the
    // missing key back into an empty optional.
    if (firstOpened) {
        map["firstOpened"] = json::toStd(firstOpened->toLocalIso());
    }
    map["rateAsks"] = rateAsks;
    if (rateAskedAt) {
        map["rateAskedAt"] = json::toStd(rateAskedAt->toLocalIso());
    }
    map["rateNever"] = rateNever;
    if (reminder) {
        map["reminder"] = json::toStd(formatReminder(*reminder));
    }
    map["updateOnMobile"] = updateOnMobile;
    return map;
}

}  // namespace mindwick
