#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <optional>
#include <vector>

#include "content_pack.h"

namespace mindwick {

class AppState;

// The grown-ups' reading page on helping at home: for each section of the chosen child's pack,
// what it measures, how the owl explains it and something to try at home.
namespace help_at_home {

inline const QString kNoChild = QStringLiteral("Choose a child first.");
inline const QString kIntro = QStringLiteral(
    "Little and often works best: one short round a day beats a long session once a week. "
    "Praise the thinking (\"how did you know?\"), not just right answers.");

// The everyday activity for a section, or none for a section the table lacks.
std::optional<QString> activityFor(const QString& sectionKey);

struct Section {
    QString key;
    QString name;
    QString measures;
    // The owl's lesson steps as shown: "1. …", "2. …"; empty without a lesson.
    QStringList steps;
    QString activity;  // empty without one
    bool operator==(const Section&) const = default;
};
// The pack's sections in pack order.
std::vector<Section> sectionsOf(const ContentPack& pack);
// "{pack title} \u00b7 {pack grade}".
QString headingOf(const ContentPack& pack);

}  // namespace help_at_home

// The page's contents for QML, from the app state's current pack.
class HelpAtHome : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(mindwick::AppState* state READ state WRITE setState NOTIFY changed)
    Q_PROPERTY(bool hasPack READ hasPack NOTIFY changed)
    Q_PROPERTY(QString heading READ heading NOTIFY changed)
    Q_PROPERTY(QString intro READ intro CONSTANT)
    Q_PROPERTY(QString noChild READ noChild CONSTANT)
    // {key, name, measures, steps, activity} each.
    Q_PROPERTY(QVariantList sections READ sections NOTIFY changed)

  public:
    using QObject::QObject;

    AppState* state() const { return m_state; }
    void setState(AppState* state);
    bool hasPack() const;
    QString heading() const;
    QString intro() const { return help_at_home::kIntro; }
    QString noChild() const { return help_at_home::kNoChild; }
    QVariantList sections() const;

  signals:
    void changed();

  private:
    QPointer<AppState> m_state;
};

}  // namespace mindwick
