#pragma once

#include <QtQml/qqmlregistration.h>
#include <QDate>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace mindwick {

// The month pages of a date picker: the month shown as six weeks of seven days (Sunday first),
// the days a date may be picked from (first to last, both included), and the picked day, which
// moves by day, week or month with the keys and never leaves the allowed days. Dates cross to
// QML as "YYYY-MM-DD" text, which has no time zone to shift them.
class MonthGrid : public QObject {
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QString first READ firstText WRITE setFirstText NOTIFY changed)
    Q_PROPERTY(QString last READ lastText WRITE setLastText NOTIFY changed)
    Q_PROPERTY(QString selected READ selectedText WRITE setSelectedText NOTIFY changed)
    // The month shown, e.g. "March 2027".
    Q_PROPERTY(QString title READ title NOTIFY changed)
    // The picked day as a headline, e.g. "Sat, Mar 7".
    Q_PROPERTY(QString selectedLabel READ selectedLabel NOTIFY changed)
    // The 42 days shown: [{date, day, inMonth, enabled, selected, name}], where name is
    // what a screen reader says ("Saturday, March 7, 2027").
    Q_PROPERTY(QVariantList days READ days NOTIFY changed)
    // The weekday columns: [{short: "S", name: "Sunday"}], Sunday first.
    Q_PROPERTY(QVariantList weekdays READ weekdays CONSTANT)
    // The cell of the picked day (0 to 41).
    Q_PROPERTY(int selectedCell READ selectedCell NOTIFY changed)
    Q_PROPERTY(bool canGoBack READ canGoBack NOTIFY changed)
    Q_PROPERTY(bool canGoForward READ canGoForward NOTIFY changed)

  public:
    static constexpr int kDays = 42;

    explicit MonthGrid(QObject* parent = nullptr);

    QDate first() const { return m_first; }
    QDate last() const { return m_last; }
    QDate selected() const { return m_selected; }
    // The first day of the month shown.
    QDate month() const { return m_month; }
    // Sets the allowed days; the picked day is moved inside them.
    void setRange(QDate first, QDate last);
    // Picks a day (moved inside the allowed days) and shows its month.
    void select(QDate day);
    // The day shown in a cell, 0 to 41.
    QDate dayAt(int cell) const;
    bool allowed(QDate day) const;

    QString firstText() const;
    QString lastText() const;
    QString selectedText() const;
    void setFirstText(const QString& text);
    void setLastText(const QString& text);
    void setSelectedText(const QString& text);
    QString title() const;
    QString selectedLabel() const;
    QVariantList days() const;
    QVariantList weekdays() const;
    int selectedCell() const;
    bool canGoBack() const;
    bool canGoForward() const;

    // Starts afresh: the allowed days and the picked day, all as "YYYY-MM-DD" ("" for no limit).
    Q_INVOKABLE void reset(const QString& first, const QString& last, const QString& selected);
    // Moves the picked day by days (or weeks as 7 days), or by months keeping the day of the
    // month where it can (31 March less a month is 28 or 29 February); always within the range.
    Q_INVOKABLE void moveDays(int days);
    Q_INVOKABLE void moveMonths(int months);
    // A key pressed on the grid (a Qt::Key): the arrows move a day or a week, Page Up and Page
    // Down a month, Home and End to the start and end of the week. True when the key was used.
    Q_INVOKABLE bool handleKey(int key, int modifiers = 0);
    // A tapped cell; false (nothing happens) for a day outside the range.
    Q_INVOKABLE bool pick(int cell);

    // "Saturday, March 7, 2027".
    static QString spokenName(QDate day);

  signals:
    void changed();

  private:
    QDate clamped(QDate day) const;
    void show(QDate day);

    QDate m_first;
    QDate m_last;
    QDate m_selected;
    QDate m_month;
};

}  // namespace mindwick
