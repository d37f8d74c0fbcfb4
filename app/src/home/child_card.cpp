/*
 * Supplies what a child card shows: fixed texts, goals and colours looked up from plain arguments,
 * and practice figures counted from stored answers. Changing the state or the child starts a read,
 * which clears the old figures at once, takes the stored text on the object's own thread and
 * leaves decoding and counting to a worker. The result comes back through a future watcher, and a
 * read number decides whether it is still wanted.
 */
#include "child_card.h"

#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>

#include "app_state.h"
#include "site_address.h"
#include "store.h"
#include "streak.h"

namespace mindwick {

QString gradeLabel(const QString& grade) {
    return grade == u"K" ? QStringLiteral("Kindergarten") : QStringLiteral("Grade %1").arg(grade);
}

QString testDisplayName(const QString& test) {
    if (test == u"cogat") {
        return QStringLiteral("CogAT®");
    }
    if (test == u"olsat") {
        return QStringLiteral("OLSAT®");
    }
    if (test == u"nnat") {
        return QStringLiteral("NNAT®");
    }
    if (test == u"ccat") {
        return QStringLiteral("CCAT");
    }
    return test;
}

int dailyGoal(const QString& grade) {
    if (grade == u"K") {
        return 6;
    }
    if (grade == u"1" || grade == u"2") {
        return 8;
    }
    return 10;
}

QColor cardAccent(int index, bool dark) {
    static const char* const light[] = {"#2F6F5E", "#854F0B", "#185FA5", "#534AB7", "#993C1D"};
    static const char* const night[] = {"#8FD6BF", "#FAC775", "#85B7EB", "#AFA9EC", "#F0997B"};
    // The remainder of a negative number is negative in C++, so 5 is added and the remainder taken
    // again: -1 gives 4, and 7 gives 2.
    const int i = ((index % 5) + 5) % 5;
    return QColor(QLatin1String(dark ? night[i] : light[i]));
}

QString Profiles::siteDomain() {
    return defaultSiteAddress().host();
}

void ChildCardFigures::setState(AppState* state) {
    if (state != m_state) {
        m_state = state;
        emit inputChanged();
        read();
    }
}

void ChildCardFigures::setChildId(const QString& id) {
    if (id != m_childId) {
        m_childId = id;
        emit inputChanged();
        read();
    }
}

void ChildCardFigures::setGrade(const QString& grade) {
    if (grade != m_grade) {
        m_grade = grade;
        emit inputChanged();
        // The goal follows the grade, so done may flip although no answers are read again.
        emit changed();
    }
}

namespace {

struct Figures {
    int streak = 0;
    int today = 0;
};

}  // namespace

void ChildCardFigures::read() {
    // Raised even when there turns out to be nothing to read, so clearing the child also discards
    // a read still running.
    const quint64 reading = ++m_reading;
    m_streak = 0;
    m_today = 0;
    m_ready = false;
    emit changed();
    if (!m_state || m_childId.isEmpty()) {
        return;
    }
    // The stored text is shared, not copied; decoding and counting happen on the worker.
    const QString key = LocalStore::attemptsKey(m_childId);
    const QByteArray text = m_state->store().prefs().get(key).value_or(QByteArrayLiteral("[]"));
    const Timestamp now = m_state->now();
    auto* watcher = new QFutureWatcher<Figures>(this);
    connect(watcher, &QFutureWatcher<Figures>::finished, this, [this, watcher, reading] {
        watcher->deleteLater();
        if (reading != m_reading) {
            return;
        }
        try {
            const Figures figures = watcher->result();
            m_streak = figures.streak;
            m_today = figures.today;
        } catch (...) {
            // A damaged history reads as no practice; the home screen reports the damage.
        }
        m_ready = true;
        emit changed();
    });
    // Set after the connection is made, so a quick worker cannot finish unheard.
    watcher->setFuture(QtConcurrent::run([text, key, now] {
        const std::vector<Attempt> attempts = decodeAttemptHistory(text, key);
        return Figures{practiceStreak(attempts, now), countToday(attempts, now)};
    }));
}

}  // namespace mindwick
