/*
 * Converts tallies and tips into texts and maps that QML can show. Rows leave C++ through entries
 * as plain counts. Reports::rows takes such a list back, rebuilds the tallies with tallyOf and
 * gives it to tableRows, which adds the display texts and a total. Nothing is stored between
 * calls.
 */
#include "reports.h"

namespace mindwick::reports {

// Takes the last word of the title and capitalises it, so "Accuracy by battery" gives "Battery".
// The empty test is needed because an empty string has no first letter to change.
QString headerOf(const QString& title) {
    QString word = title.trimmed().section(u' ', -1);
    if (!word.isEmpty()) {
        word[0] = word[0].toUpper();
    }
    return word;
}

QString percentText(const Tally& tally) {
    return tally.answers() == 0 ? kNone : QString::number(tally.roundedPercent()) + u'%';
}

QString averageText(const Tally& tally) {
    return tally.answers() == 0 ? kNone : shortDuration(tally.average());
}

// With no answers the counts are shown as kNone instead of zeros. The fill is an unrounded share
// from 0 to 1: 3 right of 4 answers gives 0.75, and the cast to double keeps the division from
// dropping the fraction.
QVariantMap toVariant(const Tally& tally) {
    const bool any = tally.answers() > 0;
    return {{QStringLiteral("right"), any ? QString::number(tally.right) : kNone},
            {QStringLiteral("wrong"), any ? QString::number(tally.wrong) : kNone},
            {QStringLiteral("ms"), tally.ms},
            {QStringLiteral("answers"), tally.answers()},
            {QStringLiteral("percent"), percentText(tally)},
            {QStringLiteral("average"), averageText(tally)},
            {QStringLiteral("fill"), any ? double(tally.right) / tally.answers() : 0.0}};
}

// Reads back the keys that entries writes. A missing key counts as 0.
Tally tallyOf(const QVariantMap& map) {
    Tally tally;
    tally.right = map.value(QStringLiteral("right")).toInt();
    tally.wrong = map.value(QStringLiteral("wrong")).toInt();
    tally.ms = map.value(QStringLiteral("ms")).toLongLong();
    return tally;
}

QVariantList entries(const QList<std::pair<QString, Tally>>& rows) {
    QVariantList list;
    for (const auto& [label, tally] : rows) {
        list.append(QVariantMap{{QStringLiteral("label"), label},
                                {QStringLiteral("right"), tally.right},
                                {QStringLiteral("wrong"), tally.wrong},
                                {QStringLiteral("ms"), tally.ms}});
    }
    return list;
}

QVariantList tableRows(const QList<std::pair<QString, Tally>>& rows) {
    QVariantList out;
    Tally total;
    for (const auto& [label, tally] : rows) {
        QVariantMap row = toVariant(tally);
        row.insert(QStringLiteral("label"), label);
        out.append(row);
        // The total sums the counts and does not average the percentages, so larger rows weigh
        // more: 1 right of 1 and 1 right of 3 make 2 of 4, a fill of 0.5.
        total.right += tally.right;
        total.wrong += tally.wrong;
        total.ms += tally.ms;
    }
    // A single row would only be repeated by a total, so one is added from two rows on. Only that
    // last row has the "total" key.
    if (rows.size() >= 2) {
        QVariantMap row = toVariant(total);
        row.insert(QStringLiteral("label"), QStringLiteral("Total"));
        row.insert(QStringLiteral("total"), true);
        out.append(row);
    }
    return out;
}

QString tipIcon(TipKind kind) {
    switch (kind) {
        case TipKind::focus:
            return QStringLiteral("flag");
        case TipKind::start:
            return QStringLiteral("play_circle");
        case TipKind::strength:
            return QStringLiteral("trophy");
        case TipKind::habit:
            return QStringLiteral("event_repeat");
        case TipKind::pace:
            return QStringLiteral("speed");
        case TipKind::testDay:
            return QStringLiteral("event_available");
        case TipKind::confidence:
            return QStringLiteral("favorite");
    }
    // Reached only by a value outside the named kinds, which gets the same icon as focus.
    return QStringLiteral("flag");
}

QVariantMap toVariant(const Tip& tip) {
    return {{QStringLiteral("icon"), tipIcon(tip.kind)},
            {QStringLiteral("title"), tip.title},
            {QStringLiteral("body"), tip.body}};
}

}  // namespace mindwick::reports

namespace mindwick {

// Keeps the order of the entries. An entry that is not a map becomes a row with an empty label and
// no answers.
QVariantList Reports::rows(const QVariantList& entries) const {
    QList<std::pair<QString, Tally>> rows;
    for (const QVariant& entry : entries) {
        const QVariantMap map = entry.toMap();
        rows.append({map.value(QStringLiteral("label")).toString(), reports::tallyOf(map)});
    }
    return reports::tableRows(rows);
}

}  // namespace mindwick
