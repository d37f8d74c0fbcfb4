/*
 * Runs the gate from start() to close(), the one place that emits finished(). A wrong answer costs
 * a try and brings a new question until no tries are left. check() and cancel() do nothing while
 * the gate is shut.
 */
#include "parental_gate.h"

namespace mindwick {

GateQuestion GateQuestion::random(QRandomGenerator& source) {
    GateQuestion q;
    // bounded(4) yields 0 to 3, so the highest value is 9.
    q.a = 6 + int(source.bounded(4));
    q.b = 6 + int(source.bounded(7));
    return q;
}

QString GateQuestion::text() const {
    return QStringLiteral("What is %1 \u00D7 %2?").arg(a).arg(b);
}

ParentalGate::ParentalGate(QObject* parent)
    : QObject(parent), m_source(QRandomGenerator::system()) {}

void ParentalGate::start() {
    m_question = GateQuestion::random(*m_source);
    m_triesLeft = kTries;
    m_message.clear();
    m_open = true;
    emit changed();
}

bool ParentalGate::acceptable(const QString& text) {
    for (const QChar c : text) {
        if (c < u'0' || c > u'9') {
            return false;
        }
    }
    return true;
}

void ParentalGate::check(const QString& answer) {
    if (!m_open) {
        return;
    }
    const QString trimmed = answer.trimmed();
    bool ok = false;
    // Empty or overflowing text leaves ok false, so it costs a try like any wrong number.
    const int value = acceptable(trimmed) ? trimmed.toInt(&ok) : 0;
    if (ok && value == m_question.product()) {
        close(true);
        return;
    }
    --m_triesLeft;
    if (m_triesLeft <= 0) {
        close(false);
        return;
    }
    m_question = GateQuestion::random(*m_source);
    m_message = QStringLiteral("That isn't right. %1 %2 left.")
                    .arg(m_triesLeft)
                    .arg(m_triesLeft == 1 ? QStringLiteral("try") : QStringLiteral("tries"));
    emit changed();
}

void ParentalGate::cancel() {
    if (m_open) {
        close(false);
    }
}

void ParentalGate::close(bool passed) {
    // Shut before the signals go out, so a finished() handler may call start() without its new
    // showing being undone.
    m_open = false;
    m_message.clear();
    emit changed();
    emit finished(passed);
}

}  // namespace mindwick
