#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include "test_session.h"

namespace mindwick {

// What the results screen shows of the test a TestSession has just stored: the message, the
// score, the time, the tables and every question for a look back.
class TestResultsView : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(mindwick::TestSession* session READ session WRITE setSession NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString message READ message NOTIFY changed)
    // {right, wrong, ms} of the whole test.
    Q_PROPERTY(QVariantMap overall READ overall NOTIFY changed)
    Q_PROPERTY(QString timeLine READ timeLine NOTIFY changed)
    // Table entries {label, right, wrong, ms}; no battery rows for a test of one battery.
    Q_PROPERTY(QVariantList batteries READ batteries NOTIFY changed)
    Q_PROPERTY(QVariantList sections READ sections NOTIFY changed)
    // [{name, answers: [{number, text, outcome: "none" | "right" | "wrong"}]}].
    Q_PROPERTY(QVariantList groups READ groups NOTIFY changed)

  public:
    using QObject::QObject;

    TestSession* session() const { return m_session; }
    void setSession(TestSession* session);

    QString title() const;
    QString message() const;
    QVariantMap overall() const;
    QString timeLine() const;
    QVariantList batteries() const;
    QVariantList sections() const;
    QVariantList groups() const;
    // One question for its review: {title, itemId, picked, text, explanation}; number from 1.
    Q_INVOKABLE QVariantMap review(int number) const;

  signals:
    void changed();

  private:
    QPointer<TestSession> m_session;
};

}  // namespace mindwick
