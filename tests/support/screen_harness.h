#pragma once

#include <QQuickItem>
#include <QQuickView>
#include <QStringList>
#include <memory>

#include "platform_services.h"

namespace mindwick::testing {

// Loads real QML of the Mindwick module offscreen, finds elements by their element key
// (objectName) and clicks them. Every warning the engine or Qt prints while the harness lives
// is collected; tests end with QVERIFY(harness.warnings().isEmpty()) or expectNoWarnings().
class ScreenHarness {
  public:
    ScreenHarness();
    ~ScreenHarness();

    // What the host would register; attached to the engine by load(). The data folder is the
    // build's, motion is allowed and the desktop is light unless a test says otherwise.
    platform::PlatformServices services;
    platform::DesktopLook look;

    // The engine, before and after load(), e.g. to set context properties for a screen.
    QQmlEngine* engine() const;

    // Loads `qml` (which should import Mindwick), shows it and waits for it to be exposed.
    // Returns false, with the errors among warnings(), when it cannot be created.
    bool load(const QByteArray& qml = "import Mindwick\nMain {}\n");

    QQuickView* window() const { return m_view.get(); }
    // The element with this key, or nullptr.
    QQuickItem* find(const QString& key) const;
    // Clicks the middle of the element with this key; false when there is none or it is not
    // visible.
    bool click(const QString& key);

    const QStringList& warnings() const;

  private:
    std::unique_ptr<QQuickView> m_view;
};

// A QML expression evaluated on the item, such as "Accessible.name"; invalid when it fails.
QVariant evaluate(QQuickItem* item, const QString& expression);

}  // namespace mindwick::testing
