#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QRandomGenerator>
#include <QString>

namespace mindwick {

// A multiplication a young child cannot answer but a grown-up can at a glance.
struct GateQuestion {
    int a = 6;  // 6 to 9
    int b = 6;  // 6 to 12

    // a, then b, drawn from `source`.
    static GateQuestion random(QRandomGenerator& source);
    // "What is {a} × {b}?"
    QString text() const;
    int product() const { return a * b; }
};

// The parental gate's state for one showing: the question, the tries left and the message
// under the answer field. Every question comes from the operating system's secure generator
// unless a test hands in its own. A showing ends with finished(true) when answered right and
// finished(false) after the third wrong answer or a cancel.
class ParentalGate : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString question READ question NOTIFY changed)
    Q_PROPERTY(int triesLeft READ triesLeft NOTIFY changed)
    Q_PROPERTY(QString message READ message NOTIFY changed)
    Q_PROPERTY(bool open READ isOpen NOTIFY changed)

  public:
    static constexpr int kTries = 3;

    explicit ParentalGate(QObject* parent = nullptr);
    // For tests: draw the questions from `source` (kept by the caller).
    void setSource(QRandomGenerator* source) { m_source = source; }

    QString question() const { return m_question.text(); }
    const GateQuestion& current() const { return m_question; }
    int triesLeft() const { return m_triesLeft; }
    const QString& message() const { return m_message; }
    bool isOpen() const { return m_open; }

    // A new showing: three tries, a new question, no message.
    Q_INVOKABLE void start();
    // Checks the answer field's text: trimmed and read as a whole number.
    Q_INVOKABLE void check(const QString& answer);
    // Closes the showing without passing; nothing carries over to the next one.
    Q_INVOKABLE void cancel();
    // What may stand in the answer field: digits only.
    Q_INVOKABLE static bool acceptable(const QString& text);

  signals:
    void changed();
    void finished(bool passed);

  private:
    void close(bool passed);

    QRandomGenerator* m_source;
    GateQuestion m_question;
    int m_triesLeft = kTries;
    QString m_message;
    bool m_open = false;
};

}  // namespace mindwick
