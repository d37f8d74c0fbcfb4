/*
 * Builds household records from fixed values, so two calls differ only in what the caller passes
 * and in ids that default to new ones. numberedAttempt leaves nothing to chance: it derives id,
 * item and correctness from its number and hands them to attempt, which fills in the rest.
 */
#include "household_fixture.h"

namespace mindwick::testing {

ChildProfile child(const QString& nickname, const QString& id) {
    return ChildProfile{.id = id,
                        .nickname = nickname,
                        .avatar = QStringLiteral("owl"),
                        .photo = std::nullopt,
                        .grade = QStringLiteral("2"),
                        .test = QStringLiteral("cogat"),
                        .testDate = QDate(2027, 3, 3),
                        .createdAt = Timestamp::fromMicros(1765000000123000)};
}

ChildProfile withTestDate(const ChildProfile& profile, std::optional<QDate> testDate) {
    // Each field is copied by name, so one added to ChildProfile must be added here too, or the
    // copy gets its default value.
    return ChildProfile{.id = profile.id,
                        .nickname = profile.nickname,
                        .avatar = profile.avatar,
                        .photo = profile.photo,
                        .grade = profile.grade,
                        .test = profile.test,
                        .testDate = testDate,
                        .createdAt = profile.createdAt};
}

Attempt attempt(const QString& childId, const QString& itemId, bool correct, const QString& id) {
    // The time has digits down to the microsecond (.456789 s), so storage that keeps only
    // milliseconds gives back a different value.
    return Attempt{.id = id,
                   .childId = childId,
                   .pack = QStringLiteral("cogat-l8"),
                   .itemId = itemId,
                   .section = QStringLiteral("verbal_analogies"),
                   .chosen = QStringLiteral("B"),
                   .correct = correct,
                   .ms = 4200,
                   .answeredAt = Timestamp::fromMicros(1765000000456789)};
}

TestResult testResult(const QString& childId, const QString& id) {
    return TestResult{.id = id,
                      .childId = childId,
                      .pack = QStringLiteral("cogat-l8"),
                      .kind = TestKind::verbal,
                      .at = Timestamp::fromMicros(1765000000000000),
                      .sections = {SectionScore{QStringLiteral("verbal_analogies"), 3, 5},
                                   SectionScore{QStringLiteral("sentence_completion"), 2, 4}},
                      .ms = 600000,
                      .timed = true};
}

Attempt numberedAttempt(const QString& childId, int i) {
    // Shaped like the ids the program makes, so nothing that checks ids refuses it.
    const QString id = QStringLiteral("00000000-0000-4000-8000-") +
                       QString::number(i, 16).rightJustified(12, u'0');
    // For 26 the id ends in 00000000001a, the item is "26", and 26 % 3 is 2, so the answer is
    // correct; multiples of three, 0 included, are wrong.
    return attempt(childId, QString::number(i), i % 3 != 0, id);
}

}  // namespace mindwick::testing
