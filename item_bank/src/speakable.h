#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

namespace mindwick {

struct Item;

// Question texts are written for the eye (arithmetic signs, arrows, blanks as underscores, a
// black circle for a picture, words in capitals). The speakable form is what a synthesiser
// reads and what recorded clips are looked up by.
QString speakable(const QString& text);

// An explanation's body and its closing sentence "That is answer {letter}." as two texts, or
// the text alone (untrimmed) when it does not end so.
QStringList splitAnswerSuffix(const QString& text);

// The texts of a question that are read aloud: {"stem": stem text} for listening questions and
// for the levels of children who do not read yet (CogAT/CCAT 5/6, 7, 8; OLSAT/NNAT A, B), else
// nothing. The stem is given in its displayed form.
QHash<QString, QString> readAloudFor(const Item& item);

}  // namespace mindwick
