/*
 * Turns the kept answers of a TestSession into strings, maps and lists for QML. The getters cache
 * nothing: each call works from the answers the session holds at that moment. Only setSession
 * emits changed, so answers added later to the same session do not refresh the bindings.
 */
#include "test_results_view.h"

#include "reports.h"

namespace mindwick {

namespace {

// A static list lets the getters choose between two references in one conditional, without copying
// the answers or referring to a temporary.
const std::vector<KeptAnswer>& noAnswers() {
    static const std::vector<KeptAnswer> none;
    return none;
}

}  // namespace

void TestResultsView::setSession(TestSession* session) {
    if (session != m_session) {
        // The QPointer takes no ownership and turns null when the session is destroyed, after
        // which the getters give their empty values.
        m_session = session;
        emit changed();
    }
}

QString TestResultsView::title() const {
    return m_session ? test_results::titleOf(m_session->kind()) : QString();
}

QString TestResultsView::message() const {
    return test_results::messageFor(
        test_results::tallyOf(m_session ? m_session->answers() : noAnswers()));
}

QVariantMap TestResultsView::overall() const {
    const Tally tally = test_results::tallyOf(m_session ? m_session->answers() : noAnswers());
    return QVariantMap{{QStringLiteral("right"), tally.right},
                       {QStringLiteral("wrong"), tally.wrong},
                       {QStringLiteral("ms"), tally.ms}};
}

QString TestResultsView::timeLine() const {
    return test_results::timeLine(m_session ? m_session->answers() : noAnswers());
}

QVariantList TestResultsView::batteries() const {
    return reports::entries(
        test_results::batteryRows(m_session ? m_session->answers() : noAnswers()));
}

QVariantList TestResultsView::sections() const {
    return reports::entries(
        test_results::sectionRows(m_session ? m_session->answers() : noAnswers()));
}

QVariantList TestResultsView::groups() const {
    QVariantList list;
    if (!m_session) {
        return list;
    }
    const std::vector<KeptAnswer>& answers = m_session->answers();
    for (const auto& [section, positions] : test_results::bySection(answers)) {
        QVariantList lines;
        // Positions count from 0 through the whole test, so numbers run on from section to
        // section: position 4 is shown as number 5, and review(5) leads back to index 4.
        for (const int i : positions) {
            const KeptAnswer& answer = answers[std::size_t(i)];
            // A missing choice is tested before right or wrong, so an unanswered question reads
            // "none" here.
            lines.append(QVariantMap{
                {QStringLiteral("number"), i + 1},
                {QStringLiteral("text"), test_results::lineOf(answer, i + 1)},
                {QStringLiteral("outcome"), !answer.chosen   ? QStringLiteral("none")
                                            : answer.right() ? QStringLiteral("right")
                                                             : QStringLiteral("wrong")}});
        }
        list.append(QVariantMap{{QStringLiteral("name"), section ? section->name() : QString()},
                                {QStringLiteral("answers"), lines}});
    }
    return list;
}

QVariantMap TestResultsView::review(int number) const {
    if (!m_session || number < 1 || number > int(m_session->answers().size())) {
        return {};
    }
    const KeptAnswer& answer = m_session->answers()[std::size_t(number - 1)];
    // For an unanswered question "picked" holds the item's right answer, so it does not tell by
    // itself whether a choice was made.
    return QVariantMap{
        {QStringLiteral("title"), QStringLiteral("Question %1").arg(number)},
        {QStringLiteral("itemId"), answer.item->id},
        {QStringLiteral("picked"), answer.chosen.value_or(answer.item->answer)},
        {QStringLiteral("text"), test_results::reviewText(answer)},
        {QStringLiteral("explanation"), answer.item->explanation.text.value_or(QString())}};
}

}  // namespace mindwick
