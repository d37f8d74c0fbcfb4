#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariantList>
#include <memory>
#include <optional>

#include "platform_services.h"

namespace mindwick {

class AppState;

// What a family can write to the makers about, in the order the suggestions screen lists them.
enum class SuggestionKind { feature, practice, problem };

// Suggestions to the makers and a link for a friend. The program sends nothing itself: both
// open the household's own e-mail program.
namespace suggestions {

// Where families write to; a setting of the program, like the website.
inline const QString kSupportEmail = QStringLiteral("hello@mindwick.app");

QString nameOf(SuggestionKind kind);
std::optional<SuggestionKind> kindNamed(const QString& name);
// "A new feature", …
QString labelOf(SuggestionKind kind);
// "Feature idea", …
QString subjectWordOf(SuggestionKind kind);

// UTF-8 with every character outside the unreserved set (letters, digits and - _ . ! ~ * ' ( ))
// percent-encoded: a space is %20 and a line break %0A.
QString encoded(const QString& text);
// "{version} ({build})", or empty when the package information cannot be read.
QString versionText(const std::optional<platform::PackageInfo>& info);
// mailto:{support}?subject=Mindwick: {word}&body=… for one kind.
QUrl suggestionEmail(SuggestionKind kind, const QString& version);
QString noEmailNotice();

// The website with "/?src=share".
QString shareLink(const QUrl& site);
QString shareMessage(const QUrl& site);
// A new e-mail without a recipient holding the share message. Spaces are %20, not "+": mail
// programs do not read "+" as a space in a mailto address.
QUrl shareEmail(const QUrl& site);
inline const QString kCopied = QStringLiteral("Copied. Paste it into a message.");

}  // namespace suggestions

// The suggestions screen's and the share dialog's actions for QML. Outcomes to show for a
// moment arrive as notice(text).
class Feedback : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(mindwick::AppState* state READ state WRITE setState NOTIFY changed)
    // {name, label, icon} each.
    Q_PROPERTY(QVariantList kinds READ kinds CONSTANT)
    Q_PROPERTY(QString supportEmail READ supportEmail CONSTANT)
    Q_PROPERTY(QString shareLink READ shareLink NOTIFY changed)

  public:
    using QObject::QObject;

    AppState* state() const { return m_state; }
    void setState(AppState* state);
    QVariantList kinds() const;
    QString supportEmail() const { return suggestions::kSupportEmail; }
    QString shareLink() const;

    // Tests choose the services; otherwise the engine's platform services.
    void setUrlLauncher(std::shared_ptr<platform::UrlLauncher> launcher) {
        m_launcher = std::move(launcher);
    }
    void setClipboard(std::shared_ptr<platform::Clipboard> clipboard) {
        m_clipboard = std::move(clipboard);
    }
    void setPackageInformation(std::shared_ptr<platform::PackageInformation> info) {
        m_info = std::move(info);
    }

    // Opens the e-mail program with a message of this kind to the makers; without one, copies
    // the address and says so.
    Q_INVOKABLE void write(const QString& kind);
    // Opens a new e-mail holding the share message; its outcome is not looked at.
    Q_INVOKABLE void emailShare();
    // Puts the share message on the clipboard.
    Q_INVOKABLE void copyShare();

  signals:
    void changed();
    void notice(const QString& text);

  private:
    QUrl site() const;
    const platform::PlatformServices* services() const;

    QPointer<AppState> m_state;
    std::shared_ptr<platform::UrlLauncher> m_launcher;
    std::shared_ptr<platform::Clipboard> m_clipboard;
    std::shared_ptr<platform::PackageInformation> m_info;
};

}  // namespace mindwick
