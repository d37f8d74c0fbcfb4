// The choices the Windows host makes, checked without Windows.
#include "host_decisions.h"

#include <QtTest>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

using mindwick::win32::ConsoleAction;
using mindwick::win32::Frame;
using mindwick::win32::Point;
using mindwick::win32::Size;

// The test tables carry these types as columns, so Qt's meta-type system has to know them. QFETCH
// must name the same type as addColumn.
Q_DECLARE_METATYPE(mindwick::win32::Frame)
Q_DECLARE_METATYPE(mindwick::win32::ConsoleAction)
Q_DECLARE_METATYPE(std::optional<std::uint32_t>)
Q_DECLARE_METATYPE(std::optional<bool>)
Q_DECLARE_METATYPE(std::optional<std::string>)
Q_DECLARE_METATYPE(std::u16string)
Q_DECLARE_METATYPE(std::vector<std::u16string>)
Q_DECLARE_METATYPE(std::vector<std::string>)

namespace mindwick::win32 {
// Readable failure messages for QCOMPARE.
char* toString(const Frame& frame) {
    // QCOMPARE finds this by argument-dependent lookup, so it must stay in the namespace of Frame.
    // It yields texts such as "(13, 13) 1600x900", in a buffer that Qt Test frees.
    return QTest::toString(QStringLiteral("(%1, %2) %3x%4")
                               .arg(frame.origin.x)
                               .arg(frame.origin.y)
                               .arg(frame.size.width)
                               .arg(frame.size.height));
}
}  // namespace mindwick::win32

namespace {

// Order and empty strings are kept, so a failed list comparison can name the place where the two
// lists part.
QList<QByteArray> bytes(const std::vector<std::string>& texts) {
    QList<QByteArray> list;
    for (const std::string& text : texts) {
        list.append(QByteArray::fromStdString(text));
    }
    return list;
}

}  // namespace

// Plain functions from values to values are tested here, so no window, registry or console is
// touched. Each slot ending in _data fills the table for the slot of the same name without that
// ending.
class TestWin32Decisions : public QObject {
    Q_OBJECT

  private slots:
    void scalesWindowFrameForDpi_data();
    void scalesWindowFrameForDpi();

    void choosesTitleBarFromAppsTheme_data();
    void choosesTitleBarFromAppsTheme();
    void reducesMotionOnlyWhenAnimationsAreOff();

    void convertsUtf16ToUtf8Strictly_data();
    void convertsUtf16ToUtf8Strictly();

    void convertsArgumentsAfterProgramName_data();
    void convertsArgumentsAfterProgramName();

    void decidesConsole_data();
    void decidesConsole();
};

// The factor is dpi / 96, applied to position and size alike.
void TestWin32Decisions::scalesWindowFrameForDpi_data() {
    QTest::addColumn<Frame>("logical");
    QTest::addColumn<unsigned>("dpi");
    QTest::addColumn<Frame>("expected");

    const Frame window{Point{10, 10}, Size{1280, 720}};
    QTest::newRow("96 dpi keeps logical pixels") << window << 96u << window;
    // 120 / 96 is 1.25, so 10 becomes 12.5 and must give 13, while 1280 x 720 becomes 1600 x 900
    // with nothing to round.
    QTest::newRow("120 dpi rounds halves up")
        << window << 120u << Frame{Point{13, 13}, Size{1600, 900}};
    QTest::newRow("144 dpi") << window << 144u << Frame{Point{15, 15}, Size{1920, 1080}};
    QTest::newRow("192 dpi") << window << 192u << Frame{Point{20, 20}, Size{2560, 1440}};
    // Taken literally, 0 would shrink the window to nothing.
    QTest::newRow("unreadable dpi counts as 96") << window << 0u << window;
    // -10 becomes -12.5 and must give -13; adding a half and rounding down would give -12. -3
    // becomes -3.75 and gives -4.
    QTest::newRow("monitor left of the primary rounds away from zero")
        << Frame{Point{-10, -3}, Size{1280, 720}} << 120u << Frame{Point{-13, -4}, Size{1600, 900}};
}

void TestWin32Decisions::scalesWindowFrameForDpi() {
    QFETCH(Frame, logical);
    QFETCH(unsigned, dpi);
    QFETCH(Frame, expected);

    QCOMPARE(mindwick::win32::scaleToDpi(logical, dpi), expected);
}

// Both columns have a third state, the empty optional: the setting could not be read, and the
// title bar is then left alone.
void TestWin32Decisions::choosesTitleBarFromAppsTheme_data() {
    QTest::addColumn<std::optional<std::uint32_t>>("appsUseLightTheme");
    QTest::addColumn<std::optional<bool>>("dark");

    QTest::newRow("dark app mode") << std::optional<std::uint32_t>(0) << std::optional<bool>(true);
    QTest::newRow("light app mode")
        << std::optional<std::uint32_t>(1) << std::optional<bool>(false);
    // Only 0 asks for dark, so the test is for zero and not for exactly 1.
    QTest::newRow("any other value is light")
        << std::optional<std::uint32_t>(0xFFFFFFFF) << std::optional<bool>(false);
    QTest::newRow("unreadable keeps the system default")
        << std::optional<std::uint32_t>() << std::optional<bool>();
}

void TestWin32Decisions::choosesTitleBarFromAppsTheme() {
    QFETCH(std::optional<std::uint32_t>, appsUseLightTheme);
    QFETCH(std::optional<bool>, dark);

    // The title bar can answer "leave it", while the appearance needs a yes or no. The two
    // functions therefore differ only for an unreadable setting.
    QCOMPARE(mindwick::win32::useDarkTitleBar(appsUseLightTheme), dark);
    // The program's own appearance follows the same value; unreadable means light.
    QCOMPARE(mindwick::win32::appsPreferDark(appsUseLightTheme), dark.value_or(false));
}

// The argument says whether animations are on. The three calls cover each state it can have, and
// an unknown setting leaves motion as it is.
void TestWin32Decisions::reducesMotionOnlyWhenAnimationsAreOff() {
    QVERIFY(mindwick::win32::reduceMotion(false));
    QVERIFY(!mindwick::win32::reduceMotion(true));
    QVERIFY(!mindwick::win32::reduceMotion(std::nullopt));
}

// Utf8("") is a successful conversion to empty text, whereas Utf8() stands for a refusal. Mixing
// them up would turn a failure row into a success row.
void TestWin32Decisions::convertsUtf16ToUtf8Strictly_data() {
    QTest::addColumn<std::u16string>("utf16");
    QTest::addColumn<std::optional<std::string>>("utf8");

    using Utf8 = std::optional<std::string>;
    QTest::newRow("empty") << std::u16string() << Utf8("");
    QTest::newRow("ascii") << std::u16string(u"--level=2") << Utf8("--level=2");
    QTest::newRow("two and three byte sequences")
        << std::u16string(u"zo\u00EB \u2603") << Utf8("zo\xC3\xAB \xE2\x98\x83");
    // U+1F600 is the pair D83D DE00 in UTF-16 and must come out as one four-byte sequence, not as
    // two of three bytes.
    QTest::newRow("surrogate pair (emoji)")
        << std::u16string(u"a\U0001F600z") << Utf8("a\xF0\x9F\x98\x80z");
    QTest::newRow("highest code point")
        << std::u16string(u"\U0010FFFF") << Utf8("\xF4\x8F\xBF\xBF");
    QTest::newRow("noncharacter is still valid")
        << std::u16string(u"\uFFFF") << Utf8("\xEF\xBF\xBF");
    // The length is given because a constructor without it would stop at the nul and leave only
    // "a".
    QTest::newRow("embedded nul is kept")
        << std::u16string(u"a\0b", 3) << Utf8(std::string("a\0b", 3));
    QTest::newRow("lone high surrogate at end") << std::u16string(u"ab\xD83D") << Utf8();
    QTest::newRow("high surrogate before a letter") << std::u16string(u"\xD83Dx") << Utf8();
    QTest::newRow("lone low surrogate") << std::u16string(u"x\xDE00") << Utf8();
    QTest::newRow("pair in the wrong order") << std::u16string(u"\xDE00\xD83D") << Utf8();
}

void TestWin32Decisions::convertsUtf16ToUtf8Strictly() {
    QFETCH(std::u16string, utf16);
    QFETCH(std::optional<std::string>, utf8);

    const std::optional<std::string> converted = mindwick::win32::utf16ToUtf8(utf16);
    // A mismatch leaves the test here, so the dereference below is reached only when both sides
    // hold a value.
    QCOMPARE(converted.has_value(), utf8.has_value());
    if (utf8) {
        // Byte arrays compare the full length, embedded nul included, and print readably when they
        // differ.
        QCOMPARE(QByteArray::fromStdString(*converted), QByteArray::fromStdString(*utf8));
    }
}

// The first element of the command line is the program's name and never appears in the result.
void TestWin32Decisions::convertsArgumentsAfterProgramName_data() {
    QTest::addColumn<std::vector<std::u16string>>("commandLine");
    QTest::addColumn<std::vector<std::string>>("arguments");

    using Wide = std::vector<std::u16string>;
    using Utf8 = std::vector<std::string>;
    QTest::newRow("ascii") << Wide{u"mindwick.exe", u"--child", u"2"} << Utf8{"--child", "2"};
    QTest::newRow("non-ascii reaches the app as utf-8")
        << Wide{u"mindwick.exe", u"zo\u00EB \u2603"} << Utf8{"zo\xC3\xAB \xE2\x98\x83"};
    // An argument that cannot be converted leaves an empty string in its place. Dropping it would
    // move "last" forward, and it could be taken for the value of another option.
    QTest::newRow("unconvertible argument becomes empty, order kept")
        << Wide{u"mindwick.exe", u"first", u"bad\xD800", u"last"} << Utf8{"first", "", "last"};
    QTest::newRow("empty argument stays") << Wide{u"mindwick.exe", u""} << Utf8{""};
    QTest::newRow("program name only") << Wide{u"mindwick.exe"} << Utf8{};
    // With no program name to skip, the function must not step past the end of an empty list.
    QTest::newRow("nothing at all") << Wide{} << Utf8{};
}

void TestWin32Decisions::convertsArgumentsAfterProgramName() {
    QFETCH(std::vector<std::u16string>, commandLine);
    QFETCH(std::vector<std::string>, arguments);

    // The views only point into commandLine, which therefore has to outlive the call.
    const std::vector<std::u16string_view> views(commandLine.begin(), commandLine.end());
    // The converter is passed in as an argument; here it is the strict one tested above, which is
    // why a bad argument comes back empty.
    const std::vector<std::string> converted =
        mindwick::win32::applicationArguments(views, mindwick::win32::utf16ToUtf8);

    QCOMPARE(bytes(converted), bytes(arguments));
}

// All four combinations are listed. Only a debugger without a parent console gets a new console;
// an attached one is used as it is.
void TestWin32Decisions::decidesConsole_data() {
    QTest::addColumn<bool>("attachedToParentConsole");
    QTest::addColumn<bool>("debuggerPresent");
    QTest::addColumn<ConsoleAction>("action");

    QTest::newRow("started from a console") << true << false << ConsoleAction::None;
    QTest::newRow("started from a console under a debugger") << true << true << ConsoleAction::None;
    QTest::newRow("no console, under a debugger")
        << false << true << ConsoleAction::AllocateAndReopenStreams;
    QTest::newRow("no console, no debugger") << false << false << ConsoleAction::None;
}

void TestWin32Decisions::decidesConsole() {
    QFETCH(bool, attachedToParentConsole);
    QFETCH(bool, debuggerPresent);
    QFETCH(ConsoleAction, action);

    QCOMPARE(mindwick::win32::consoleAction(attachedToParentConsole, debuggerPresent), action);
}

// No application object is created, as these functions need neither an event loop nor a display.
QTEST_APPLESS_MAIN(TestWin32Decisions)
#include "test_win32_decisions.moc"
