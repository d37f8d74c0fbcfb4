/*
 * Splits a text into runs of non-space characters and renders it as HTML with the run reached at a
 * given progress coloured. markup asks current for the index of that run, and both split the same
 * text through words, so the index fits either list.
 */
#include "read_along.h"

#include <QRegularExpression>

namespace mindwick::readalong {

QList<ReadAlongWord> words(const QString& text) {
    static const QRegularExpression word(QStringLiteral("\\S+"),
                                         QRegularExpression::UseUnicodePropertiesOption);
    QList<ReadAlongWord> out;
    for (auto it = word.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out.append({m.capturedStart(), m.captured()});
    }
    return out;
}

int current(const QString& text, double progress) {
    const double position = progress * double(text.size());
    int found = -1;
    const QList<ReadAlongWord> all = words(text);
    for (qsizetype i = 0; i < all.size(); ++i) {
        // Starts ascend, so the last match wins. In "one two" the starts are 0 and 4; progress 0.5
        // gives position 3.5, which is still word 0.
        if (double(all[i].start) <= position) {
            found = int(i);
        }
    }
    return found;
}

QString markup(const QString& text, double progress, const QColor& ink, const QColor& paper) {
    const QList<ReadAlongWord> all = words(text);
    const int highlighted = current(text, progress);
    QString out = QStringLiteral("<span style=\"white-space: pre-wrap\">");
    qsizetype at = 0;
    for (qsizetype i = 0; i < all.size(); ++i) {
        out += text.mid(at, all[i].start - at).toHtmlEscaped();
        if (i == highlighted) {
            // The three-argument arg fills its places in one pass, so a "%1" inside the word
            // itself stays as text.
            out += QStringLiteral("<span style=\"color: %1; background-color: %2\">%3</span>")
                       .arg(ink.name(), paper.name(), all[i].word.toHtmlEscaped());
        } else {
            out += all[i].word.toHtmlEscaped();
        }
        at = all[i].start + all[i].word.size();
    }
    out += text.mid(at).toHtmlEscaped();
    out += QStringLiteral("</span>");
    return out;
}

}  // namespace mindwick::readalong
