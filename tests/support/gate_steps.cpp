/*
 * Polls until the gate's answer item is visible, works out the product from the question's text
 * and sends it as key presses before clicking the button.
 */
#include "gate_steps.h"

#include <QRegularExpression>
#include <QTest>

namespace mindwick::testing {

bool answerGate(ScreenHarness& harness) {
    const bool asked = QTest::qWaitFor([&] {
        QQuickItem* answer = harness.find(QStringLiteral("gate-answer"));
        return answer && answer->isVisible();
    });
    if (!asked) {
        return false;
    }
    const QString question =
        harness.find(QStringLiteral("gate-question"))->property("text").toString();
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("What is (\\d+) \u00D7 (\\d+)\\?")).match(question);
    if (!m.hasMatch()) {
        return false;
    }
    // For 12 × 3 this types '3', then '6'. The keys go to the window, so the answer item must hold
    // the focus.
    for (const QChar c : QString::number(m.captured(1).toInt() * m.captured(2).toInt())) {
        QTest::keyClick(harness.window(), c.toLatin1());
    }
    return harness.click(QStringLiteral("gate-ok"));
}

}  // namespace mindwick::testing
