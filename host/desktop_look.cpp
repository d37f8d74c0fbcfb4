/*
 * Works out two yes-or-no answers, calm motion and dark appearance, from environment variables and
 * a desktop source, which is the GTK settings text or the Windows look. currentDesktopLook gathers
 * the real inputs and, outside Windows, passes them to desktopLookFrom, which works only on what
 * it is given. readSwitch can also give no answer, and that third state lets the next source
 * decide.
 */
#include "desktop_look.h"

#include <QFile>
#include <QStandardPaths>
#include <QStringList>

#ifdef Q_OS_WIN
#include "win32_look.h"
#endif

namespace mindwick::host {

std::optional<bool> readSwitch(const QString& text) {
    const QString t = text.trimmed().toLower();
    if (t == u"1" || t == u"true" || t == u"yes") {
        return true;
    }
    if (t == u"0" || t == u"false" || t == u"no") {
        return false;
    }
    return std::nullopt;
}

platform::DesktopLook desktopLookFrom(const std::function<QString(const char*)>& environment,
                                      const QString& gtkSettings) {
    std::optional<bool> animations;
    std::optional<bool> preferDark;
    std::optional<QString> themeName;
    bool inSettings = false;
    for (const QString& raw : gtkSettings.split(u'\n')) {
        const QString line = raw.trimmed();
        // Keys count only under exactly [Settings]; any other header turns reading off until the
        // next [Settings].
        if (line.startsWith(u'[')) {
            inSettings = line == u"[Settings]";
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        if (!inSettings || equals < 0) {
            continue;
        }
        const QString key = line.left(equals).trimmed();
        const QString value = line.mid(equals + 1).trimmed();
        if (key == u"gtk-enable-animations") {
            // The last line for a key wins, even when its value is unreadable, which puts the
            // answer back to none.
            animations = readSwitch(value);
        } else if (key == u"gtk-application-prefer-dark-theme") {
            preferDark = readSwitch(value);
        } else if (key == u"gtk-theme-name") {
            themeName = value;
        }
    }

    platform::DesktopLook look;
    // The GTK key says that animations are on, so it is inverted here; without a readable value
    // motion stays.
    look.reduceMotion = readSwitch(environment("MINDWICK_REDUCE_MOTION"))
                            .value_or(animations.has_value() && !*animations);
    // The theme name is asked last: a prefer-dark of 0 with the theme "Adwaita-dark" still gives a
    // light look.
    look.prefersDark =
        readSwitch(environment("MINDWICK_DARK"))
            .value_or(preferDark.value_or(themeName && themeName->toLower().endsWith(u"-dark")));
    return look;
}

platform::DesktopLook currentDesktopLook() {
#ifdef Q_OS_WIN
    // The environment still decides first, as on Linux.
    const win32::Win32Look system = win32::readWin32Look();
    platform::DesktopLook look;
    look.reduceMotion =
        readSwitch(qEnvironmentVariable("MINDWICK_REDUCE_MOTION")).value_or(system.reduceMotion);
    look.prefersDark =
        readSwitch(qEnvironmentVariable("MINDWICK_DARK")).value_or(system.prefersDark);
    return look;
#else
    QString settings;
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    QFile file(config + QStringLiteral("/gtk-3.0/settings.ini"));
    // A file that cannot be opened leaves the text empty, so both answers are no unless the
    // environment says otherwise.
    if (file.open(QIODevice::ReadOnly)) {
        settings = QString::fromUtf8(file.read(64 * 1024));
    }
    return desktopLookFrom([](const char* name) { return qEnvironmentVariable(name); }, settings);
#endif
}

}  // namespace mindwick::host
