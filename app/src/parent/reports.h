#pragma once

#include <QtQml/qqmlregistration.h>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <utility>

#include "stats.h"
#include "tips.h"

namespace mindwick {

// How the score card and the accuracy table write their numbers. A value that cannot be
// computed because there are no answers is an en dash.
namespace reports {

inline const QString kNone = QStringLiteral("\u2013");

// The header of a table's label column: its title's last word, capitalised ("By section" gives
// "Section").
QString headerOf(const QString& title);
QString percentText(const Tally& tally);
QString averageText(const Tally& tally);
// {right, wrong, ms, answers, percent, average, fill} of a tally.
QVariantMap toVariant(const Tally& tally);
Tally tallyOf(const QVariantMap& map);
// Labelled tallies as the tables take them: [{label, right, wrong, ms}].
QVariantList entries(const QList<std::pair<QString, Tally>>& rows);
// The table's rows ({label, ...toVariant}), with a "Total" row when there are two or more.
QVariantList tableRows(const QList<std::pair<QString, Tally>>& rows);

// The packaged icon of a tip's kind, and a tip as {kind, icon, title, body} for the tip tile.
QString tipIcon(TipKind kind);
QVariantMap toVariant(const Tip& tip);

}  // namespace reports

// The same for QML: tallies travel as {right, wrong, ms}.
class Reports : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

  public:
    using QObject::QObject;
    Q_INVOKABLE QString headerOf(const QString& title) const { return reports::headerOf(title); }
    Q_INVOKABLE QVariantMap summary(const QVariantMap& tally) const {
        return reports::toVariant(reports::tallyOf(tally));
    }
    // `entries`: [{label, right, wrong, ms}].
    Q_INVOKABLE QVariantList rows(const QVariantList& entries) const;
};

}  // namespace mindwick
