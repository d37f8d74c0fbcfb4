/*
 * Turns displayed question text into words for a voice, cuts an explanation's closing answer
 * sentence from its body, and picks which of an item's texts are read aloud. The functions share
 * no state and do not call one another: readAloudFor hands back the stem as displayed, so its
 * result has not been through speakable.
 */
#include "speakable.h"

#include <QRegularExpression>

#include "item.h"

namespace mindwick {

QString speakable(const QString& text) {
    static const QRegularExpression blanks(QStringLiteral("_{2,}"));
    // "\\z" ties this to the very end: "2, 4, ?" becomes "2, 4, and what comes next?", while ", ?"
    // in mid-text stays.
    static const QRegularExpression nextTerm(QStringLiteral(",\\s*\\?\\z"),
                                             QRegularExpression::UseUnicodePropertiesOption);
    static const QRegularExpression capitals(QStringLiteral("\\b[A-Z]{2,}\\b"),
                                             QRegularExpression::UseUnicodePropertiesOption);
    static const QRegularExpression spaces(QStringLiteral("\\s+"),
                                           QRegularExpression::UseUnicodePropertiesOption);

    // The replacements carry their own spaces, so "3 × 4" is for a while "3  times  4"; the
    // whitespace step below must come after them.
    QString s = text;
    s.replace(QChar(0x00D7), QStringLiteral(" times "));
    s.replace(QChar(0x00F7), QStringLiteral(" divided by "));
    s.replace(QChar(0x2212), QStringLiteral(" minus "));
    s.replace(QChar(0x2192), QStringLiteral(" becomes "));
    s.replace(blanks, QStringLiteral(" blank "));
    s.replace(QChar(0x25CF), QStringLiteral(" the circle "));
    s.replace(QStringLiteral(" = "), QStringLiteral(" equals "));
    s.replace(nextTerm, QStringLiteral(", and what comes next?"));

    // Words in capitals are read as words, not spelled out.
    QString lowered;
    lowered.reserve(s.size());
    // Copies the text between matches unchanged and lowers just the matches. A single capital is
    // no match, so "NOT answer B" gives "not answer B".
    qsizetype from = 0;
    for (QRegularExpressionMatchIterator it = capitals.globalMatch(s); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        lowered += QStringView(s).mid(from, m.capturedStart() - from);
        lowered += m.captured().toLower();
        from = m.capturedEnd();
    }
    lowered += QStringView(s).mid(from);

    lowered.replace(spaces, QStringLiteral(" "));
    return lowered.trimmed();
}

QStringList splitAnswerSuffix(const QString& text) {
    // "." stops at line breaks, so the body is one line; the gap before the sentence may not be.
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(
        QStringLiteral("(.*\\S)\\s+(That is answer [A-E]\\.)")));
    // The pattern is anchored at both ends, so outer whitespace is trimmed before matching.
    const QRegularExpressionMatch match = pattern.match(text.trimmed());
    if (!match.hasMatch()) {
        return {text};
    }
    return {match.captured(1), match.captured(2)};
}

QHash<QString, QString> readAloudFor(const Item& item) {
    if (!item.stem.text) {
        return {};
    }
    bool listen = false;
    if (const Json* layout = item.extra("layout"); layout && layout->is_object()) {
        // get<std::string>() throws on another type, hence is_string() first.
        const Json* type = json::find(*layout, "type");
        listen = type && type->is_string() && type->get<std::string>() == "listen";
    }
    static const QStringList youngLevels{QStringLiteral("5/6"), QStringLiteral("7"),
                                         QStringLiteral("8"), QStringLiteral("A"),
                                         QStringLiteral("B")};
    if (!listen && !youngLevels.contains(item.level)) {
        return {};
    }
    return {{QStringLiteral("stem"), *item.stem.text}};
}

}  // namespace mindwick
