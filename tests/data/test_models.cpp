/*
 * Checks how time stamps, ids, nicknames and the records for children, attempts and test results
 * are read, written and refused. Most record tests start from a valid JSON sample, change or
 * remove one key in a copy and read the result, so a failure points at that key. Reads that must
 * fail go through one helper that looks for a piece of the error message. Round trips go both ways
 * and also compare the order of the keys. The tests on local time rely on the zone set in
 * initTestCase, which QTest runs before the other slots.
 */
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <ctime>

#include "json_edit.h"
#include "models.h"
#include "test_results.h"
#include "timestamp.h"

using namespace mindwick;
using mindwick::testing::keysOf;
using mindwick::testing::with;
using mindwick::testing::without;

namespace {

// The JSON samples below spell out this same id, and attemptRoundTrips compares the two, so they
// must change together.
const QString kChildId = QStringLiteral("0f8fad5b-d9cb-469f-a165-70867728950e");

// Photo and test date are left out because they are optional; tests that need them add them to a
// copy.
Json profileJson() {
    return Json::parse(R"({"id": "0f8fad5b-d9cb-469f-a165-70867728950e", "nickname": "Ava",
                           "avatar": "owl", "grade": "2", "test": "cogat",
                           "created_at": "2025-03-03T08:00:00.000Z"})");
}

// This has to be exactly what toJson writes, keys in order and time in its final form, because
// attemptRoundTrips compares the output with it. The time has six fraction digits since 250123
// microseconds are not whole milliseconds.
Json attemptJson() {
    return Json::parse(R"({"id": "7c9e6679-7425-40de-944b-e07fc1f90ae7",
                           "child_id": "0f8fad5b-d9cb-469f-a165-70867728950e",
                           "pack": "cogat-grade2", "item_id": "q17", "section": "verbal",
                           "chosen": "B", "correct": true, "ms": 4250,
                           "answered_at": "2025-03-03T08:00:04.250123Z"})");
}

// Kind, ms and timed are missing, so this sample also serves to test their defaults. The sections
// are not in alphabetical order, so a reader that sorted keys would put nonverbal first and fail
// sectionsSumInOrder.
Json testResultJson() {
    return Json::parse(R"({"id": "16fd2706-8baf-433b-82eb-8c7fada847da",
                           "child_id": "0f8fad5b-d9cb-469f-a165-70867728950e",
                           "pack": "cogat-grade2", "at": "2025-03-03T09:00:00.000Z",
                           "sections": {"quantitative": [3, 5], "nonverbal": [2, 4]}})");
}

// An unreadable text makes value() throw, so a typing error in a test can't turn into a wrong
// time.
Timestamp at(const char* iso) {
    return Timestamp::parseIso(QString::fromLatin1(iso)).value();
}

// The creation time has microseconds that are not whole milliseconds, so a round trip that dropped
// them would not give an equal profile.
ChildProfile sampleProfile(std::optional<QString> photo, std::optional<QDate> testDate) {
    return ChildProfile{
        .id = kChildId,
        .nickname = QStringLiteral("Ava"),
        .avatar = QStringLiteral("fox"),
        .photo = std::move(photo),
        .grade = QStringLiteral("K"),
        .test = QStringLiteral("olsat"),
        .testDate = testDate,
        .createdAt = at("2025-01-10T15:30:00.123456Z"),
    };
}

// Runs `read` and checks it fails with a FormatError whose text contains `message`.
template <typename Read>
void expectFormatError(Read read, const QString& message) {
    // QFAIL and QVERIFY2 return from this helper only, not from the calling test, but the failure
    // is still recorded. Matching a part of the message lets a row give just the piece that tells
    // its case apart.
    try {
        read();
        QFAIL("read a record that should fail");
    } catch (const FormatError& e) {
        QVERIFY2(e.message().contains(message), qPrintable(e.message()));
    }
}

}  // namespace

// Lets a table column hold a whole JSON record.
Q_DECLARE_METATYPE(Json)

class TestModels : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() {
        // Texts without a zone are local times; pin the zone so those cases mean one instant.
        qputenv("TZ", "America/New_York");
        // Changing the variable is not enough once the C library has read the zone; tzset makes it
        // read TZ again. New York is 5 hours behind UTC in winter and 4 in summer, which the
        // expected values below build on.
        tzset();
    }

    // ----- time stamps

    void utcTextsRoundTrip_data() {
        QTest::addColumn<qint64>("micros");
        QTest::addColumn<QString>("text");
        QTest::newRow("epoch") << qint64(0) << "1970-01-01T00:00:00.000Z";
        // The fraction has three digits when the microseconds are whole milliseconds and six
        // otherwise: 123000 is written as .123, while 123456 in the next row is written as
        // .123456.
        QTest::newRow("whole milliseconds")
            << qint64(1740988800123000) << "2025-03-03T08:00:00.123Z";
        QTest::newRow("microseconds") << qint64(1740988800123456) << "2025-03-03T08:00:00.123456Z";
        QTest::newRow("one microsecond past a second")
            << qint64(1740988800000001) << "2025-03-03T08:00:00.000001Z";
        QTest::newRow("leap day") << qint64(1709251199500000) << "2024-02-29T23:59:59.500Z";
        // Times before 1970 must round down, not toward zero. Here -1 is second -1 plus 999999
        // microseconds, which gives 23:59:59.999999 on the day before.
        QTest::newRow("microsecond before epoch") << qint64(-1) << "1969-12-31T23:59:59.999999Z";
        QTest::newRow("millisecond before epoch") << qint64(-1000) << "1969-12-31T23:59:59.999Z";
        // Rounding down gives second -14182940 plus 1 microsecond, hence :40.000001; rounding
        // toward zero would land on second 41 with a negative fraction.
        QTest::newRow("before 1970 with microseconds")
            << qint64(-14182939999999) << "1969-07-20T20:17:40.000001Z";
        QTest::newRow("1900") << qint64(-2208988800000000) << "1900-01-01T00:00:00.000Z";
        // Years past 9999 are written with a sign and six digits, and so is the negative year of
        // the last row.
        QTest::newRow("five-digit year")
            << qint64(253402300800000000) << "+010000-01-01T00:00:00.000Z";
        QTest::newRow("latest") << std::numeric_limits<qint64>::max()
                                << "+294247-01-10T04:00:54.775807Z";
        // The smallest value is second -9223372036855 plus 224192 microseconds. That second times
        // a million is already below the 64-bit range, so a parser that multiplied first and added
        // the fraction afterwards would overflow.
        QTest::newRow("earliest") << std::numeric_limits<qint64>::min()
                                  << "-290308-12-21T19:59:05.224192Z";
    }

    void utcTextsRoundTrip() {
        QFETCH(qint64, micros);
        QFETCH(QString, text);
        // One row checks both directions, so its text must be exactly the form toIso writes. Other
        // accepted spellings belong in the next table.
        QCOMPARE(Timestamp::fromMicros(micros).toIso(), text);
        QCOMPARE(Timestamp::parseIso(text), std::optional(Timestamp::fromMicros(micros)));
    }

    void zonedTextsGiveThatInstant_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("utc");
        QTest::newRow("offset") << "2025-03-03T10:00:00+02:00"
                                << "2025-03-03T08:00:00.000Z";
        // A negative offset means the clock is behind UTC, and its sign covers the minutes too:
        // 10:00 plus 5:30 is 15:30.
        QTest::newRow("negative offset with minutes") << "2025-03-03T10:00:00-05:30"
                                                      << "2025-03-03T15:30:00.000Z";
        // Taking off two hours goes back over a month boundary, and 2025 is not a leap year, so
        // the day before 1 March is 28 February.
        QTest::newRow("offset crosses midnight") << "2025-03-01T01:00:00+02:00"
                                                 << "2025-02-28T23:00:00.000Z";
        QTest::newRow("lower-case z") << "2025-03-03T10:00:00z"
                                      << "2025-03-03T10:00:00.000Z";
        QTest::newRow("space before zone") << "2025-03-03T10:00:00 Z"
                                           << "2025-03-03T10:00:00.000Z";
        QTest::newRow("space as separator") << "2025-03-03 10:00:00Z"
                                            << "2025-03-03T10:00:00.000Z";
        QTest::newRow("compact") << "20250303T100000+0200"
                                 << "2025-03-03T08:00:00.000Z";
        QTest::newRow("offset hours only") << "2025-03-03T10:00+02"
                                           << "2025-03-03T08:00:00.000Z";
        QTest::newRow("hour only") << "2025-03-03T10Z"
                                   << "2025-03-03T10:00:00.000Z";
        // Fraction digits count by place, so a single 5 means 500 milliseconds, not 5.
        QTest::newRow("comma fraction") << "2025-03-03T10:00:00,5Z"
                                        << "2025-03-03T10:00:00.500Z";
        // Extra digits are cut off, not rounded; rounding .1234569 would give .123457.
        QTest::newRow("digits past microseconds dropped") << "2025-03-03T10:00:00.1234569Z"
                                                          << "2025-03-03T10:00:00.123456Z";
        // A century year is a leap year only when 400 divides it. 2000 passes here, and 1900 is
        // refused in the table of bad texts.
        QTest::newRow("leap day of a 400th year") << "2000-02-29T00:00:00Z"
                                                  << "2000-02-29T00:00:00.000Z";
    }

    void zonedTextsGiveThatInstant() {
        QFETCH(QString, text);
        QFETCH(QString, utc);
        const std::optional<Timestamp> read = Timestamp::parseIso(text);
        // Stops at a refused text before the empty optional is used below.
        QVERIFY(read);
        QCOMPARE(read->toIso(), utc);
    }

    void textsWithoutZoneAreLocal_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("utc");
        // Midnight in New York in early March is still winter time, 5 hours behind UTC, so the
        // instant is 05:00 UTC.
        QTest::newRow("date only is local midnight") << "2025-03-03"
                                                     << "2025-03-03T05:00:00.000Z";
        QTest::newRow("winter") << "2025-01-15T12:00:00"
                                << "2025-01-15T17:00:00.000Z";
        QTest::newRow("summer") << "2025-07-15T12:00:00"
                                << "2025-07-15T16:00:00.000Z";
        // On 9 March 2025 the clocks in New York jump from 2:00 to 3:00. So 1:30 is 5 hours behind
        // UTC and 3:30 is only 4 behind, and these two local times are one real hour apart.
        QTest::newRow("before the clocks go forward") << "2025-03-09T01:30:00"
                                                      << "2025-03-09T06:30:00.000Z";
        QTest::newRow("after the clocks go forward") << "2025-03-09T03:30:00"
                                                     << "2025-03-09T07:30:00.000Z";
        // 2:30 does not exist on this day. It is read with the winter offset from before the jump,
        // 2:30 plus 5 hours, and so gives the same instant as 3:30.
        QTest::newRow("skipped by the clocks going forward") << "2025-03-09T02:30:00"
                                                             << "2025-03-09T07:30:00.000Z";
        QTest::newRow("microseconds kept") << "2025-07-15 12:00:00.000001"
                                           << "2025-07-15T16:00:00.000001Z";
        // 19:00 in New York is midnight UTC, so the result is exactly zero, which must count as a
        // valid time and not as a failure.
        QTest::newRow("before 1970") << "1969-12-31T19:00:00"
                                     << "1970-01-01T00:00:00.000Z";
    }

    void textsWithoutZoneAreLocal() {
        QFETCH(QString, text);
        QFETCH(QString, utc);
        const std::optional<Timestamp> read = Timestamp::parseIso(text);
        QVERIFY(read);
        QCOMPARE(read->toIso(), utc);
    }

    void badTextsAreRefused_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << "";
        QTest::newRow("words") << "yesterday";
        QTest::newRow("year only") << "2025";
        QTest::newRow("no day") << "2025-03";
        QTest::newRow("two-digit year") << "25-03-03";
        // Seven digits without a sign don't make a year; the long years accepted above have a sign
        // and six digits.
        QTest::newRow("seven-digit year") << "1234567-01-01";
        QTest::newRow("one-digit month") << "2025-3-03";
        QTest::newRow("slashes") << "2025/03/03";
        QTest::newRow("month 13") << "2025-13-01";
        QTest::newRow("month 0") << "2025-00-01";
        QTest::newRow("day 0") << "2025-03-00";
        QTest::newRow("31 April") << "2025-04-31";
        QTest::newRow("29 February of a common year") << "2025-02-29";
        QTest::newRow("29 February of a century") << "1900-02-29";
        // Hour 24 is refused, not taken as midnight of the next day. In the same way second 60
        // below is refused and not carried over.
        QTest::newRow("hour 24") << "2025-03-03T24:00:00Z";
        QTest::newRow("hour 25") << "2025-03-03T25:00:00Z";
        QTest::newRow("minute 60") << "2025-03-03T10:60Z";
        QTest::newRow("second 60") << "2025-03-03T10:00:60Z";
        QTest::newRow("offset minute 60") << "2025-03-03T10:00+02:60";
        QTest::newRow("one-digit offset") << "2025-03-03T10:00+2";
        QTest::newRow("zone without time") << "2025-03-03Z";
        // A fraction may follow seconds only, not minutes.
        QTest::newRow("fraction without seconds") << "2025-03-03T10:00.5Z";
        QTest::newRow("empty fraction") << "2025-03-03T10:00:00.Z";
        // The whole text has to match, so anything after the zone is refused, even the single
        // space of the next row.
        QTest::newRow("trailing letters") << "2025-03-03T10:00:00Zx";
        QTest::newRow("trailing space") << "2025-03-03T10:00:00Z ";
        QTest::newRow("dangling colon") << "2025-03-03T10:";
        // One microsecond more than the latest value of the round-trip table. It no longer fits in
        // 64 bits and must be refused, not wrap round to a negative time.
        QTest::newRow("past the latest instant") << "+294247-01-10T04:00:54.775808Z";
        // Unicode counts these as digits, and so does QChar::isDigit, but only the ASCII digits
        // are accepted.
        QTest::newRow("full-width digits") << QStringLiteral("２０２５-03-03");
    }

    void badTextsAreRefused() {
        QFETCH(QString, text);
        QCOMPARE(Timestamp::parseIso(text), std::nullopt);
        // The date reader has to refuse the same texts, including those whose date part alone
        // would be fine, such as hour 25.
        QCOMPARE(parseIsoDate(text), std::nullopt);
    }

    void datesAreLocalCalendarDays_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("date");
        QTest::newRow("date") << "2025-03-03" << QDate(2025, 3, 3);
        // This is 04:30 UTC on 4 March, so taking the day from the UTC time would give the wrong
        // date.
        QTest::newRow("late local evening") << "2025-03-03T23:30:00" << QDate(2025, 3, 3);
        // 02:00 UTC is 21:00 on 2 March in New York, and the local day counts.
        QTest::newRow("early UTC morning is the evening before")
            << "2025-03-03T02:00:00Z" << QDate(2025, 3, 2);
    }

    void datesAreLocalCalendarDays() {
        QFETCH(QString, text);
        QFETCH(QDate, date);
        QCOMPARE(parseIsoDate(text), std::optional(date));
    }

    void dateTimesKeepMilliseconds() {
        // QDateTime holds milliseconds, so the microsecond before 1970 is rounded down to .999;
        // rounding toward zero would give 1970 itself.
        const QDateTime utc = Timestamp::fromMicros(-1).toDateTime();
        QCOMPARE(utc.timeSpec(), Qt::UTC);
        QCOMPARE(utc, QDateTime(QDate(1969, 12, 31), QTime(23, 59, 59, 999), Qt::UTC));

        const QDateTime local(QDate(2025, 7, 15), QTime(12, 0, 0, 250));
        const Timestamp fromLocal = Timestamp::fromDateTime(local);
        QCOMPARE(fromLocal.toIso(), QStringLiteral("2025-07-15T16:00:00.250Z"));
        // QDateTime compares instants, so the UTC result equals the local time it came from
        // although their time specs differ.
        QCOMPARE(fromLocal.toDateTime(), local);
    }

    // ----- identifiers

    void newIdsAreDistinctVersion4Uuids() {
        // The 4 marks the version, and 8, 9, a or b the variant. The pattern ends in \z because $
        // would also match before a final newline.
        static const QRegularExpression shape(QStringLiteral(
            "^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}\\z"));
        QSet<QString> seen;
        for (int i = 0; i < 1000; ++i) {
            const QString id = newId();
            QVERIFY2(shape.match(id).hasMatch(), qPrintable(id));
            QVERIFY(looksLikeId(id));
            seen.insert(id);
        }
        // A set drops duplicates, so 1000 entries mean that no id came twice.
        QCOMPARE(seen.size(), 1000);
    }

    void idShapes_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("id") << "0f8fad5b-d9cb-469f-a165-70867728950e" << true;
        QTest::newRow("variant b") << "0f8fad5b-d9cb-469f-b165-70867728950e" << true;
        // Most refused rows from here differ from the first id in one way only, so each one tests
        // a single part of the rule: case, version digit, variant digit, hexadecimal digits,
        // dashes or length.
        QTest::newRow("upper case") << "0F8FAD5B-D9CB-469F-A165-70867728950E" << false;
        QTest::newRow("version 1") << "0f8fad5b-d9cb-169f-a165-70867728950e" << false;
        QTest::newRow("variant c") << "0f8fad5b-d9cb-469f-c165-70867728950e" << false;
        QTest::newRow("not hex") << "0f8fad5b-d9cb-469f-a165-70867728950g" << false;
        QTest::newRow("no dashes") << "0f8fad5bd9cb469fa16570867728950e" << false;
        // The length and the number of dashes are still right here; only the position of one dash
        // is wrong.
        QTest::newRow("dash moved") << "0f8fad5bd-9cb-469f-a165-70867728950e" << false;
        QTest::newRow("too long") << "0f8fad5b-d9cb-469f-a165-70867728950e0" << false;
        QTest::newRow("path") << "../../../../../../../../../etc/passwd" << false;
        QTest::newRow("empty") << "" << false;
    }

    void idShapes() {
        QFETCH(QString, text);
        QFETCH(bool, accepted);
        QCOMPARE(looksLikeId(text), accepted);
    }

    // ----- nicknames

    void checkNickname_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");  // empty: accepted
        const QString enter = QStringLiteral("Please enter a nickname");
        const QString tooLong = QStringLiteral("Keep it to 20 characters");
        const QString notPrivate = QStringLiteral("Just a nickname, please (no emails or numbers)");
        QTest::newRow("short name with spaces around") << "  Ava  " << QString();
        QTest::newRow("empty") << "" << enter;
        QTest::newRow("spaces only") << "   \t " << enter;
        QTest::newRow("20 letters") << QString(20, u'a') << QString();
        // Length counts after trimming: 23 characters come in and 20 are left, which is just
        // allowed.
        QTest::newRow("20 letters and spaces around")
            << "  " + QString(20, u'a') + " " << QString();
        QTest::newRow("21 letters") << QString(21, u'a') << tooLong;
        // Each fox is two UTF-16 units, so 11 of them count as 22 and exceed 20, although a reader
        // sees only 11 characters.
        QTest::newRow("11 emoji are 22 units") << QStringLiteral("🦊").repeated(11) << tooLong;
        // This has 21 characters and an @, so two rules apply. The length is checked first and its
        // message wins; the shorter address in the next row gets the privacy message.
        QTest::newRow("long e-mail gets the length message") << "ava.smith@example.com" << tooLong;
        QTest::newRow("e-mail") << "ava@home" << notPrivate;
        QTest::newRow("lone @") << "@" << notPrivate;
        QTest::newRow("year") << "Ava 2016" << notPrivate;
        QTest::newRow("room number") << "Room 1234" << notPrivate;
        // Three digits in a row pass, while four, as in the two rows above, are refused. The next
        // row has six digits in all and passes because no run is longer than two.
        QTest::newRow("three digits") << "Ava123" << QString();
        QTest::newRow("digits apart") << "12 34 56" << QString();
    }

    void checkNickname() {
        QFETCH(QString, text);
        QFETCH(QString, message);
        // An empty cell stands for an accepted name, for which checkNickname returns no message at
        // all.
        const std::optional<QString> expected =
            message.isEmpty() ? std::nullopt : std::optional(message);
        QCOMPARE(ChildProfile::checkNickname(text), expected);
    }

    // ----- child profiles

    void profileWithoutOptionalsHasSixKeys() {
        // Missing optional values leave their keys out; they are not written as null.
        const Json json = sampleProfile(std::nullopt, std::nullopt).toJson();
        QCOMPARE(keysOf(json), (std::vector<std::string>{"id", "nickname", "avatar", "grade",
                                                         "test", "created_at"}));
        QCOMPARE(json["created_at"].get<std::string>(), "2025-01-10T15:30:00.123456Z");
    }

    void profileRoundTrips() {
        const ChildProfile profile = sampleProfile(QStringLiteral("/9j/4AAQ"), QDate(2025, 3, 3));
        const Json json = profile.toJson();
        // When present, the optional keys have fixed places: photo after avatar, test_date after
        // test.
        QCOMPARE(keysOf(json),
                 (std::vector<std::string>{"id", "nickname", "avatar", "photo", "grade", "test",
                                           "test_date", "created_at"}));
        QCOMPARE(json["test_date"].get<std::string>(), "2025-03-03");
        QVERIFY(ChildProfile::fromJson(json) == profile);
        QVERIFY(ChildProfile::fromJson(sampleProfile(std::nullopt, std::nullopt).toJson()) ==
                sampleProfile(std::nullopt, std::nullopt));
    }

    void testDateIsLocalMidnight() {
        const ChildProfile read =
            ChildProfile::fromJson(with(profileJson(), "test_date", "2025-03-03"));
        QCOMPARE(read.testDate, std::optional(QDate(2025, 3, 3)));
        // The QDateTime built without a time spec is local, so this checks that a text with only a
        // date means midnight in the pinned zone, not midnight UTC.
        QCOMPARE(Timestamp::parseIso(u"2025-03-03")->toDateTime(),
                 QDateTime(QDate(2025, 3, 3), QTime(0, 0)));
    }

    void createdAtOffsetIsConvertedToUtc() {
        const ChildProfile read =
            ChildProfile::fromJson(with(profileJson(), "created_at", "2025-03-03T10:00:00+02:00"));
        // Only the instant is kept. The offset of +02:00 is not stored, so 10:00 is written back
        // as 08:00 UTC.
        QCOMPARE(read.createdAt.toIso(), QStringLiteral("2025-03-03T08:00:00.000Z"));
    }

    void nullOptionalsMeanNone() {
        // A null in an optional key reads the same as a missing key. For required keys it is an
        // error, as the avatar row in badProfilesFail_data shows.
        const ChildProfile read = ChildProfile::fromJson(
            with(with(profileJson(), "photo", nullptr), "test_date", nullptr));
        QCOMPARE(read.photo, std::nullopt);
        QCOMPARE(read.testDate, std::nullopt);
    }

    void copyWithChangesOnlyTheNickname() {
        const ChildProfile profile = sampleProfile(QStringLiteral("/9j/4AAQ"), QDate(2025, 3, 3));
        const ChildProfile renamed = profile.copyWith(QStringLiteral("Bea"));
        QCOMPARE(renamed.nickname, QStringLiteral("Bea"));
        // Changing the nickname back must give an equal profile, which proves in one comparison
        // that no other field was altered.
        QVERIFY(renamed.copyWith(profile.nickname) == profile);
    }

    void badProfilesFail_data() {
        QTest::addColumn<Json>("record");
        QTest::addColumn<QString>("message");
        const Json base = profileJson();
        QTest::newRow("not an object") << Json::array() << "child profile must be a JSON object";
        QTest::newRow("no id") << without(base, "id") << "child profile: \"id\" is missing";
        QTest::newRow("nickname number")
            << with(base, "nickname", 7) << "child profile: \"nickname\" must be a string";
        QTest::newRow("avatar null") << with(base, "avatar", nullptr) << "\"avatar\" must be";
        QTest::newRow("no grade") << without(base, "grade") << "\"grade\" is missing";
        QTest::newRow("no test") << without(base, "test") << "\"test\" is missing";
        QTest::newRow("photo number") << with(base, "photo", 1) << "\"photo\" must be a string";
        QTest::newRow("test date number") << with(base, "test_date", 20250303) << "\"test_date\"";
        QTest::newRow("test date not ISO")
            << with(base, "test_date", "03/03/2025") << "\"test_date\" must be an ISO 8601 date";
        QTest::newRow("no created_at")
            << without(base, "created_at") << "\"created_at\" is missing";
        QTest::newRow("created_at not ISO")
            << with(base, "created_at", "last Monday") << "\"created_at\" must be an ISO 8601 time";
    }

    void badProfilesFail() {
        QFETCH(Json, record);
        QFETCH(QString, message);
        // The record that was read is thrown away; only the exception matters here.
        expectFormatError([&] { ChildProfile::fromJson(record); }, message);
    }

    // ----- attempts

    void attemptRoundTrips() {
        const Attempt attempt = Attempt::fromJson(attemptJson());
        QCOMPARE(attempt.childId, kChildId);
        QCOMPARE(attempt.ms, qint64(4250));
        QVERIFY(attempt.correct);
        const Json json = attempt.toJson();
        QVERIFY(json == attemptJson());
        // Comparing the key lists makes the order of the keys part of the check.
        QCOMPARE(keysOf(json), keysOf(attemptJson()));
        QVERIFY(Attempt::fromJson(json) == attempt);
    }

    void attemptMsIsTruncated_data() {
        QTest::addColumn<Json>("ms");
        QTest::addColumn<qint64>("expected");
        QTest::newRow("fraction") << Json(1234.9) << qint64(1234);
        // Rounding goes toward zero, so -2.7 gives -2; rounding down would give -3.
        QTest::newRow("negative fraction") << Json(-2.7) << qint64(-2);
        // A number beyond the 64-bit range is held at the largest value. A plain cast from double
        // would be undefined behaviour in C++ here.
        QTest::newRow("huge") << Json(1e300) << std::numeric_limits<qint64>::max();
    }

    void attemptMsIsTruncated() {
        QFETCH(Json, ms);
        QFETCH(qint64, expected);
        QCOMPARE(Attempt::fromJson(with(attemptJson(), "ms", ms)).ms, expected);
    }

    void badAttemptsFail_data() {
        QTest::addColumn<Json>("record");
        QTest::addColumn<QString>("message");
        const Json base = attemptJson();
        // Makes one row for each key of the sample, so every key in it is shown to be required. A
        // key added to the sample later is tested without a new row.
        for (const std::string& key : keysOf(base)) {
            QTest::addRow("no %s", key.c_str())
                << without(base, key.c_str())
                << QStringLiteral("attempt: \"%1\" is missing").arg(QString::fromStdString(key));
        }
        QTest::newRow("not an object") << Json("q17") << "attempt must be a JSON object";
        QTest::newRow("item_id null") << with(base, "item_id", nullptr) << "\"item_id\" must be";
        QTest::newRow("correct as text") << with(base, "correct", "true") << "\"correct\" must be";
        // Numbers don't count as booleans, so 1 is refused and not read as true.
        QTest::newRow("correct as 1") << with(base, "correct", 1) << "\"correct\" must be";
        QTest::newRow("ms as text")
            << with(base, "ms", "4250") << "attempt: \"ms\" must be a number";
        QTest::newRow("answered_at not ISO")
            << with(base, "answered_at", "soon") << "\"answered_at\" must be an ISO 8601 time";
    }

    void badAttemptsFail() {
        QFETCH(Json, record);
        QFETCH(QString, message);
        expectFormatError([&] { Attempt::fromJson(record); }, message);
    }

    // ----- test results

    void testResultDefaults_data() {
        QTest::addColumn<Json>("record");
        const Json base = testResultJson();
        QTest::newRow("no kind, ms or timed") << base;
        // An unknown kind, or one that is not text, falls back to mini instead of failing. For ms
        // and timed only a missing key or null gives the default; wrong types there are errors, as
        // badTestResultsFail_data shows.
        QTest::newRow("unknown kind") << with(base, "kind", "speed");
        QTest::newRow("kind null, ms null, timed null")
            << with(with(with(base, "kind", nullptr), "ms", nullptr), "timed", nullptr);
        QTest::newRow("kind not text") << with(base, "kind", 2);
    }

    void testResultDefaults() {
        QFETCH(Json, record);
        const TestResult result = TestResult::fromJson(record);
        QCOMPARE(result.kind, TestKind::mini);
        QCOMPARE(result.ms, qint64(0));
        QCOMPARE(result.timed, false);
    }

    void sectionsSumInOrder() {
        const TestResult result = TestResult::fromJson(testResultJson());
        // Sections keep the order of the JSON. The first number of each pair is the count of right
        // answers and the second the total, so the sums are 3 + 2 = 5 and 5 + 4 = 9.
        QCOMPARE(result.sections, (std::vector<SectionScore>{{QStringLiteral("quantitative"), 3, 5},
                                                             {QStringLiteral("nonverbal"), 2, 4}}));
        QCOMPARE(result.right(), 5);
        QCOMPARE(result.total(), 9);

        // No sections at all is valid and sums to zero, while a missing sections key is an error.
        const TestResult empty =
            TestResult::fromJson(with(testResultJson(), "sections", Json::object()));
        QCOMPARE(empty.right(), 0);
        QCOMPARE(empty.total(), 0);

        // Values after the first two are ignored without looking at their type, so the "x" does no
        // harm.
        const TestResult extra = TestResult::fromJson(
            with(testResultJson(), "sections", Json{{"verbal", Json::array({4, 6, "x"})}}));
        QCOMPARE(extra.sections, (std::vector<SectionScore>{{QStringLiteral("verbal"), 4, 6}}));
    }

    void testResultRoundTrips() {
        // Looping over kTestKinds covers every kind listed there, so a new entry is tested without
        // a change here.
        for (TestKind kind : kTestKinds) {
            const TestResult result{
                .id = QStringLiteral("16fd2706-8baf-433b-82eb-8c7fada847da"),
                .childId = kChildId,
                .pack = QStringLiteral("cogat-grade2"),
                .kind = kind,
                .at = at("2025-03-03T09:00:00.000250Z"),
                .sections = {{QStringLiteral("verbal"), 7, 10}, {QStringLiteral("figural"), 1, 2}},
                .ms = 1'234'567,
                .timed = true,
            };
            const Json json = result.toJson();
            // All eight keys are written, kind, ms and timed included, although a reader could do
            // without those three.
            QCOMPARE(keysOf(json), (std::vector<std::string>{"id", "child_id", "pack", "kind", "at",
                                                             "sections", "ms", "timed"}));
            QCOMPARE(json["kind"].get<std::string>(), nameOf(kind).toStdString());
            QVERIFY(TestResult::fromJson(json) == result);
        }
    }

    void badTestResultsFail_data() {
        QTest::addColumn<Json>("record");
        QTest::addColumn<QString>("message");
        const Json base = testResultJson();
        QTest::newRow("not an object") << Json(3) << "test result must be a JSON object";
        QTest::newRow("no id") << without(base, "id") << "test result: \"id\" is missing";
        QTest::newRow("child_id number") << with(base, "child_id", 1) << "\"child_id\" must be";
        QTest::newRow("no pack") << without(base, "pack") << "\"pack\" is missing";
        QTest::newRow("no at") << without(base, "at") << "\"at\" is missing";
        QTest::newRow("at not ISO") << with(base, "at", "09:00") << "\"at\" must be an ISO 8601";
        // A test result needs a whole number here, unlike an attempt, whose fractional ms is cut
        // to an integer.
        QTest::newRow("fractional ms") << with(base, "ms", 1.5) << "test result: \"ms\" must be";
        QTest::newRow("ms as text") << with(base, "ms", "10") << "\"ms\" must be";
        QTest::newRow("timed as text") << with(base, "timed", "yes") << "\"timed\" must be";
        QTest::newRow("timed as 1") << with(base, "timed", 1) << "\"timed\" must be";
        QTest::newRow("no sections") << without(base, "sections") << "\"sections\" is missing";
        QTest::newRow("sections null") << with(base, "sections", nullptr) << "\"sections\" must";
        QTest::newRow("sections array")
            << with(base, "sections", Json::array({3, 5})) << "\"sections\" must be an object";
        // Wraps a value as the score of a single section, so each row below changes only the
        // score. It must be an array with at least two entries, and the first two must be whole
        // numbers; one entry, text, 3.5 or null is refused.
        const auto section = [&](const Json& value) {
            return with(base, "sections", Json{{"verbal", value}});
        };
        QTest::newRow("score not an array") << section(3) << "\"sections\" must map";
        QTest::newRow("score of one") << section(Json::array({3})) << "\"sections\" must map";
        QTest::newRow("total as text") << section(Json::array({3, "5"})) << "\"sections\" must";
        QTest::newRow("right fractional") << section(Json::array({3.5, 5})) << "\"sections\" must";
        QTest::newRow("right null") << section(Json::array({nullptr, 5})) << "\"sections\" must";
    }

    void badTestResultsFail() {
        QFETCH(Json, record);
        QFETCH(QString, message);
        expectFormatError([&] { TestResult::fromJson(record); }, message);
    }
};

// Generates a main function that runs the slots without a display. The include below needs the
// file that moc writes for this class during the build.
QTEST_GUILESS_MAIN(TestModels)
#include "test_models.moc"
