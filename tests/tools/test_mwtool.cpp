/*
 * Runs the built mwtool as a child process and checks its exit code, standard output and standard
 * error. The helper mwtool() returns all three in a Run, which the tests compare with text, JSON
 * or files written to temporary folders. The codes seen here are 0 for success, 1 for a command
 * that failed and 2 for wrong arguments. One test chains several commands with the mwsite server,
 * each step using what the one before it left on disk.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include "json_read.h"

using mindwick::Json;

namespace {

struct Run {
    // Stays -1 when the program did not start or did not finish in time; no test expects that
    // value, so the comparison of exit codes fails.
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// The arguments go to the program as a list, without a shell, so spaces and signs such as "×" need
// no quoting.
Run mwtool(const QStringList& arguments) {
    QProcess process;
    process.start(QStringLiteral(MINDWICK_BIN_DIR "/mwtool"), arguments);
    // Also false when the program could not be started. One that is still running is killed when
    // the QProcess goes out of scope.
    if (!process.waitForFinished(30000)) {
        return {};
    }
    return {process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError()};
}

// Joins the path without looking at the disk, so a test can also name a folder that is not there,
// such as "packs/none".
QString fixture(const char* path) {
    return QStringLiteral(MINDWICK_FIXTURES_DIR "/") + path;
}

// An unreadable file gives empty bytes, just as an empty file does, so callers have to notice it
// by the contents.
QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

// Needs mwtool and mwsite in MINDWICK_BIN_DIR, and the programs sox and soxi on the search path.
class TestMwtool : public QObject {
    Q_OBJECT

  private slots:
    void speakPrintsTheWordsAndWritesSpeech() {
        QTemporaryDir dir;
        const QString wav = dir.filePath(QStringLiteral("q.wav"));
        const Run run = mwtool(
            {QStringLiteral("speak"), QStringLiteral("Which is NOT round, 3 × 4?"),
             QStringLiteral("--rate"), QStringLiteral("0.45"), QStringLiteral("--wav"), wav});
        QCOMPARE(run.exitCode, 0);
        const QStringList lines = QString::fromUtf8(run.out).split(u'\n', Qt::SkipEmptyParts);
        QVERIFY(!lines.isEmpty());
        const QString spoken = lines[0];
        // The capitals of "NOT" are lowered and "×" becomes a word, so the offsets below count in
        // this text and not in the argument.
        QCOMPARE(spoken, QStringLiteral("Which is not round, 3 times 4?"));
        // Every word line names its own characters of the speakable form.
        QStringList words;
        // A line holds start, end and word, with the end just past the last character: "Which" is
        // 0 to 5, "is" 6 to 8 and "not" 9 to 12.
        for (const QString& line : lines.mid(1)) {
            const QStringList parts = line.split(u' ');
            QCOMPARE(parts.size(), 3);
            const int start = parts[0].toInt();
            const int end = parts[1].toInt();
            QCOMPARE(spoken.mid(start, end - start), parts[2]);
            words.append(parts[2]);
        }
        // Punctuation belongs to no word: the comma after "round" and the question mark are left
        // out.
        QCOMPARE(words, (QStringList{"Which", "is", "not", "round", "3", "times", "4"}));

        // sox hears speech of about the right length: some two seconds of a calm voice.
        QProcess soxi;
        // With -D, soxi prints the length in seconds. If it prints no number, the conversion gives
        // 0 and the lower bound fails.
        soxi.start(QStringLiteral("soxi"), {QStringLiteral("-D"), wav});
        QVERIFY(soxi.waitForFinished(10000));
        const double seconds = soxi.readAllStandardOutput().trimmed().toDouble();
        QVERIFY2(seconds > 1.2 && seconds < 5.0, qPrintable(QString::number(seconds)));
        QProcess stat;
        // With -n, sox writes no sound file, and the stat effect prints its report to standard
        // error.
        stat.start(QStringLiteral("sox"), {wav, QStringLiteral("-n"), QStringLiteral("stat")});
        QVERIFY(stat.waitForFinished(10000));
        const QString report = QString::fromUtf8(stat.readAllStandardError());
        const QRegularExpression rms(QStringLiteral("RMS\\s+amplitude:\\s+([0-9.]+)"));
        const QRegularExpressionMatch match = rms.match(report);
        QVERIFY2(match.hasMatch(), qPrintable(report));
        QVERIFY2(match.captured(1).toDouble() > 0.02, qPrintable(report));  // not silence
    }

    void speakRefusesABadRate() {
        const Run run = mwtool({QStringLiteral("speak"), QStringLiteral("Hello"),
                                QStringLiteral("--rate"), QStringLiteral("fast")});
        // The arguments are complete but a value is bad, so this counts as a failure, 1, and not
        // as wrong usage, 2.
        QCOMPARE(run.exitCode, 1);
        QVERIFY(run.err.startsWith("error: "));
    }

    void checkPackDescribesTheFolder() {
        const Run run = mwtool({QStringLiteral("check-pack"), fixture("packs/good")});
        QCOMPARE(run.exitCode, 0);
        // The pack lacks a picture, yet the command succeeds: "obj/dog.svg" is listed in the
        // output as a finding and not reported as an error.
        QVERIFY(run.err.isEmpty());
        const Json expected = Json::parse(R"({
          "slug": "olsat-b", "title": "OLSAT Level B", "grade": "Grade 1", "locale": "en-US",
          "reader": false, "draft": true, "minutesPerSection": 12,
          "sections": [
            {"key": "picture_analogies", "name": "Picture Analogies", "battery": "nonverbal",
             "items": ["pa-1", "pa-2"]},
            {"key": "aural_reasoning", "name": "Listening", "battery": "verbal", "items": ["ar-1"]}
          ],
          "itemCount": 3, "clipCount": 1, "photos": ["cat", "dog"],
          "pictures": {"missing": ["obj/dog.svg"]}
        })");
        // Both sides are written out by the same dump, so the spacing of the tool's output does
        // not matter and a failure shows readable text.
        QCOMPARE(QString::fromStdString(Json::parse(run.out.toStdString()).dump(2)),
                 QString::fromStdString(expected.dump(2)));
    }

    void failuresGoToStandardError_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");
        QTest::newRow("broken pack") << QStringList{"check-pack", fixture("packs/broken-items")}
                                     << "error: " + fixture("packs/broken-items/items.json");
        // The missing folder shows up as its missing pack.json.
        QTest::newRow("no such folder") << QStringList{"check-pack", fixture("packs/none")}
                                        << "error: " + fixture("packs/none/pack.json");
        QTest::newRow("bad item") << QStringList{"item", fixture("items/bad.json")}
                                  << "error: item \"q1\": \"level\" must be a string";
        // A picture stands in for a file that is no JSON.
        QTest::newRow("item not JSON")
            << QStringList{"item", fixture("packs/good/obj/cat.png")}
            << "error: " + fixture("packs/good/obj/cat.png") + ": not valid JSON";
        QTest::newRow("unknown grade")
            << QStringList{"slug", "cogat", "9"} << "error: Unknown grade \"9\"";
        QTest::newRow("unknown test") << QStringList{"slug", "sat", "3"} << "error: Unknown test";
    }

    void failuresGoToStandardError() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        const Run run = mwtool(arguments);
        QCOMPARE(run.exitCode, 1);
        // A failed command must leave standard output empty, so that whoever reads it does not
        // take part of a result for a whole one.
        QVERIFY(run.out.isEmpty());
        // Just the start is compared, so a row can end at the file's path and leave the rest of
        // the message open.
        QVERIFY2(QString::fromUtf8(run.err).startsWith(message), run.err.constData());
    }

    void itemIsWrittenBack() {
        const Run run = mwtool({QStringLiteral("item"), fixture("items/good.json")});
        QCOMPARE(run.exitCode, 0);
        const Json expected = Json::parse(R"({
          "solution": {"folds": []}, "schemaVersion": 1, "id": "q1", "tests": ["cogat", "cogat"],
          "level": "9", "locale": "en-US", "battery": "nonverbal", "subtest": "paper_folding",
          "difficulty": 4, "skills": [], "stem": {}, "choices": [{"id": "A", "image": "fold/q1-a.svg"}],
          "answer": "A", "explanation": {}, "assets": [], "review": {"status": "draft"},
          "ai": {"text": false, "images": false, "audio": true}
        })");
        // Unlike the check-pack test this compares the raw output, so the indentation by two and
        // the final line break are part of what is expected.
        QCOMPARE(QString::fromUtf8(run.out), QString::fromStdString(expected.dump(2) + "\n"));
    }

    void slugs_data() {
        QTest::addColumn<QString>("test");
        QTest::addColumn<QString>("grade");
        QTest::addColumn<QString>("slug");
        // The rows cover different endings: a range of levels, letters, and a single level number.
        // Grade "K" is passed as text like the numbered ones.
        QTest::newRow("cogat 7") << "cogat"
                                 << "7"
                                 << "cogat-l13-14";
        QTest::newRow("olsat 5") << "olsat"
                                 << "5"
                                 << "olsat-e";
        QTest::newRow("nnat K") << "nnat"
                                << "K"
                                << "nnat-a";
        QTest::newRow("ccat 2") << "ccat"
                                << "2"
                                << "ccat-l8";
    }

    void slugs() {
        QFETCH(QString, test);
        QFETCH(QString, grade);
        QFETCH(QString, slug);
        const Run run = mwtool({QStringLiteral("slug"), test, grade});
        QCOMPARE(run.exitCode, 0);
        // The output is the slug and a line break with nothing around it.
        QCOMPARE(QString::fromUtf8(run.out), slug + u'\n');
    }

    void publishAndDownloadThroughTheLocalSite() {
        QTemporaryDir site, installed;
        QDir().mkpath(site.filePath("packs"));
        Run run = mwtool({"zip-pack", fixture("packs/good"), site.filePath("packs/olsat-b.zip")});
        QCOMPARE(run.exitCode, 0);
        // The zip has to be in place first, because the catalogue lists the packs found there
        // along with their sizes.
        run = mwtool({"catalogue", site.path()});
        QCOMPARE(run.exitCode, 0);
        const QByteArray index = readFile(site.filePath("packs/index.json"));
        const Json catalogue = Json::parse(index.toStdString());
        QVERIFY(catalogue["packs"][0]["slug"] == Json("olsat-b"));
        QCOMPARE(catalogue["packs"][0]["bytes"].get<qint64>(),
                 QFileInfo(site.filePath("packs/olsat-b.zip")).size());

        QProcess server;
        server.start(QStringLiteral(MINDWICK_BIN_DIR "/mwsite"), {site.path()});
        // The port is not known beforehand. The server's first line ends with its address, so this
        // waits for output and takes the last word of that line.
        QVERIFY(server.waitForReadyRead(10000));
        const QString line = QString::fromUtf8(server.readLine()).trimmed();
        const QString address = line.section(u' ', -1);
        QVERIFY2(address.startsWith("http://127.0.0.1:"), qPrintable(line));

        run = mwtool({"download", "--site", address, "--installed", installed.path(), "olsat-b"});
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(run.out.contains("100%"), run.out.constData());
        // The version is read from the catalogue and not written out here, so the test holds when
        // the pack's contents change.
        QVERIFY(run.out.endsWith("installed olsat-b " +
                                 catalogue["packs"][0]["version"].get<std::string>() + "\n"));
        QVERIFY(QFileInfo::exists(installed.filePath("olsat-b/pack.json")));

        // The catalogue has no such pack. The message is a plain sentence without the "error: "
        // that other failures begin with.
        run = mwtool({"download", "--site", address, "--installed", installed.path(), "nnat-f"});
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(QString::fromUtf8(run.err),
                 QStringLiteral("This practice set is not available to download.\n"));
        run = mwtool({"download", "--site", "http://example.org/", "--installed", installed.path(),
                      "olsat-b"});
        QCOMPARE(run.exitCode, 1);
        QVERIFY(run.err.startsWith("error: "));
        // The server does not end by itself. Waiting after the kill lets it finish before its
        // QProcess is destroyed, which would otherwise warn about a running process.
        server.kill();
        server.waitForFinished();
    }

    // The command is known but its folder is missing, which gives the usage text and the code 2.
    void usageOnWrongArguments() {
        const Run run = mwtool({QStringLiteral("check-pack")});
        QCOMPARE(run.exitCode, 2);
        QVERIFY(run.err.startsWith("usage:"));
    }
};

QTEST_GUILESS_MAIN(TestMwtool)
#include "test_mwtool.moc"
