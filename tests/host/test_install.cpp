// Installs the current build into a scratch prefix, as `cmake --install` does for a family's
// computer, and checks the layout and that the installed program finds its data there.
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The id goes into the names of the desktop entry, the metainfo file and the icons, and it must
// also be the entry's Icon key. The macro has to expand to a string literal, since QStringLiteral
// accepts nothing else.
const QString kAppId = QStringLiteral(MINDWICK_APP_ID);

// The result of one finished program. An exit code of -1 means it gave no usable code: it timed
// out, never started or crashed.
struct Run {
    int exitCode = -1;
    QString output;
};

// Starts a program and blocks until it ends or timeoutMs milliseconds pass. A program that cannot
// be started also takes the first return, because waitForFinished is false for it too.
Run run(const QString& program, const QStringList& arguments, int timeoutMs = 60000) {
    QProcess process;
    // Errors and normal output come back as one text, so a failure message shows both in the order
    // they arrived.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        // The killed process must be waited for, so that its last output can be read and the
        // QProcess is not destroyed while its child still runs.
        process.waitForFinished();
        return {-1, QStringLiteral("timed out: ") + QString::fromUtf8(process.readAll())};
    }
    // exitCode means something only after a normal exit. A crash becomes -1 here, so a test for 0
    // cannot pass by accident.
    const int code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return {code, QString::fromUtf8(process.readAll())};
}

// The slugs listed by a catalogue file.
QStringList slugsIn(const QString& indexFile) {
    // The slugs keep the order of the file. A file that cannot be opened and one that is not valid
    // JSON both give an empty list, so a caller has to tell "no packs" from "no file" itself.
    QFile file(indexFile);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    QStringList slugs;
    const QJsonArray packs = QJsonDocument::fromJson(file.readAll()).object()["packs"].toArray();
    for (const QJsonValue& pack : packs) {
        slugs.append(pack.toObject()["slug"].toString());
    }
    return slugs;
}

// Names of the entries of a folder, sorted.
QStringList entriesOf(const QString& folder) {
    // Hidden entries are listed too, so a stray dot file makes an exact comparison fail. A folder
    // that does not exist gives an empty list.
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                                  QDir::Name);
}

// The keys of a desktop entry file's main group.
QHash<QString, QString> desktopEntry(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        return {};
    }
    QHash<QString, QString> keys;
    QString group;
    for (const QString& line : QString::fromUtf8(file.readAll()).split(u'\n')) {
        if (line.startsWith(u'[')) {
            // Each header line switches the group, so keys of further groups, such as menu actions
            // with an Exec of their own, do not overwrite those of the main one.
            group = line;
        } else if (group == u"[Desktop Entry]" && line.contains(u'=')) {
            // Only the first equals sign separates key from value: "Exec=a --b=c" is stored as
            // "Exec" with "a --b=c". If a key is repeated, the last value stays.
            keys.insert(line.section(u'=', 0, 0), line.section(u'=', 1));
        }
    }
    return keys;
}

}  // namespace

// One installation serves all the tests: initTestCase fills m_prefix and the other slots only look
// into it, so they can run in any order or singly.
class TestInstall : public QObject {
    Q_OBJECT

  private slots:
    // Qt Test runs this before the other slots and skips them if it fails, so none of them looks
    // at a half-filled prefix.
    void initTestCase() {
        QVERIFY(m_prefix.isValid());
        QElapsedTimer clock;
        clock.start();
        // The prefix on the command line replaces the configured one, so nothing is written to the
        // system's own folders. The run has the default limit of one minute.
        const Run install = run(QStringLiteral(CMAKE_COMMAND),
                                {QStringLiteral("--install"), QStringLiteral(MINDWICK_BUILD_DIR),
                                 QStringLiteral("--prefix"), m_prefix.path()});
        QVERIFY2(install.exitCode == 0, qPrintable(install.output));
        qInfo("installed in %lld ms", static_cast<long long>(clock.elapsed()));
    }

    // Gives one row for each path and names the row after it, so a missing file is reported by
    // name and does not hide the others.
    void installsWhatTheProgramNeeds_data() {
        QTest::addColumn<QString>("path");
        const QString data = QStringLiteral("share/mindwick/");
        const QStringList paths{
            QStringLiteral("bin/mindwick"),
            QStringLiteral("lib/mindwick/Mindwick/qmldir"),
            QStringLiteral("lib/mindwick/Mindwick/libapp.so"),
            data + "assets/packs/index.json",
            data + "assets/brand/owl-icon.png",
            data + "assets/fonts/Fredoka_700Bold.ttf",
            data + "assets/icons/settings.svg",
            data + "assets/licences/GPL-3.0-or-later.txt",
            data + "assets/licences/OFL-Fredoka.txt",
            data + "assets/licences/OFL-Nunito.txt",
            data + "assets/licences/Apache-MaterialSymbols.txt",
            data + "assets/licences/CC-BY-4.0-Twemoji.txt",
            data + "assets/licences/GPL-3.0-espeak-ng.txt",
            data + "packs/index.json",
            "share/applications/" + kAppId + ".desktop",
            "share/metainfo/" + kAppId + ".metainfo.xml",
            "share/icons/hicolor/scalable/apps/" + kAppId + ".svg",
            QStringLiteral("share/doc/mindwick/copyright"),
        };
        for (const QString& path : paths) {
            QTest::newRow(qPrintable(path)) << path;
        }
    }

    void installsWhatTheProgramNeeds() {
        QFETCH(QString, path);
        // isFile is false both for a missing path and for a folder of that name.
        QVERIFY2(QFileInfo(m_prefix.filePath(path)).isFile(), qPrintable(path));
    }

    // The counterpart of the path list above: whole folders are compared, so one extra entry
    // fails. The expected names must stand in sorted order, as entriesOf returns them.
    void installsNothingElse() {
        // No tools, tests or benchmarks: the program alone, its module alone.
        QCOMPARE(entriesOf(m_prefix.filePath(QStringLiteral("bin"))),
                 QStringList{QStringLiteral("mindwick")});
        QVERIFY(QFileInfo(m_prefix.filePath(QStringLiteral("bin/mindwick"))).isExecutable());
        QCOMPARE(entriesOf(m_prefix.filePath(QStringLiteral("lib/mindwick/Mindwick"))),
                 (QStringList{QStringLiteral("libapp.so"), QStringLiteral("qmldir")}));
        QCOMPARE(entriesOf(m_prefix.filePath(QStringLiteral("lib"))),
                 QStringList{QStringLiteral("mindwick")});
        QCOMPARE(entriesOf(m_prefix.filePath(QStringLiteral("share"))),
                 (QStringList{"applications", "doc", "icons", "metainfo", "mindwick"}));
        QCOMPARE(entriesOf(m_prefix.filePath(QStringLiteral("share/mindwick"))),
                 (QStringList{"assets", "packs"}));
    }

    void installsEveryShippedPack() {
        const QStringList built = slugsIn(QStringLiteral(MINDWICK_DATA_DIR "/packs/index.json"));
        // Without this check a missing catalogue on both sides would pass, since two empty lists
        // are equal.
        QVERIFY(!built.isEmpty());
        QCOMPARE(slugsIn(m_prefix.filePath(QStringLiteral("share/mindwick/packs/index.json"))),
                 built);
        for (const QString& slug : built) {
            const QString pack = QStringLiteral("share/mindwick/packs/") + slug;
            QVERIFY2(QFileInfo(m_prefix.filePath(pack + "/pack.json")).isFile(), qPrintable(slug));
            QVERIFY2(QFileInfo(m_prefix.filePath(pack + "/items.json")).isFile(), qPrintable(slug));
        }
    }

    void iconsHaveTheirSizes() {
        const QString hicolor = m_prefix.filePath(QStringLiteral("share/icons/hicolor/"));
        // Both %1 marks take the same number, so 48 gives "48x48/apps/" and then the file name.
        // The image is null if the file is missing or cannot be decoded, and its real pixel size
        // must match its folder.
        for (int size : {16, 22, 24, 32, 48, 64, 128, 256, 512}) {
            const QString file =
                hicolor + QStringLiteral("%1x%1/apps/").arg(size) + kAppId + ".png";
            const QImage icon(file);
            QVERIFY2(!icon.isNull(), qPrintable(file));
            QCOMPARE(icon.size(), QSize(size, size));
            QVERIFY(icon.hasAlphaChannel());
        }
    }

    void theMenuEntryStartsTheInstalledProgram() {
        const QString entry =
            m_prefix.filePath(QStringLiteral("share/applications/") + kAppId + ".desktop");
        const QString validator =
            QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
        QVERIFY2(!validator.isEmpty(), "desktop-file-validate is missing: run scripts/setup.sh");
        const Run validate = run(validator, {entry});
        // Silence is asked for as well as exit code 0, so a mere warning from the validator fails
        // the test too.
        QVERIFY2(validate.exitCode == 0 && validate.output.trimmed().isEmpty(),
                 qPrintable(validate.output));

        const QHash<QString, QString> keys = desktopEntry(entry);
        // A missing key reads as an empty string and so fails these comparisons. Exec is the bare
        // program name, which the desktop looks up on its search path.
        QCOMPARE(keys.value(QStringLiteral("Exec")), QStringLiteral("mindwick"));
        QCOMPARE(keys.value(QStringLiteral("Icon")), kAppId);
        QCOMPARE(keys.value(QStringLiteral("Categories")), QStringLiteral("Education;"));
        // The window tells the desktop which entry it belongs to by its class.
        QCOMPARE(keys.value(QStringLiteral("StartupWMClass")), QStringLiteral("Mindwick"));
    }

    void theDescriptionIsValid() {
        const QString validator = QStandardPaths::findExecutable(QStringLiteral("appstreamcli"));
        QVERIFY2(!validator.isEmpty(), "appstreamcli is missing: run scripts/setup.sh");
        // The whole tree: the description, its menu entry and its icon together.
        const Run validate =
            run(validator, {QStringLiteral("validate-tree"), QStringLiteral("--no-net"),
                            QStringLiteral("--explain"), m_prefix.path()});
        QVERIFY2(validate.exitCode == 0, qPrintable(validate.output));
    }

    void theInstalledProgramFindsItsData() {
        // The program as a family starts it, with its household in a scratch folder and no
        // website to reach; its start-up log says where it found its data and how many packs.
        QTemporaryDir home;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // All the places where the program could look for a user's files lead to the scratch
        // folder, so the real settings of whoever runs the test neither change nor matter.
        for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "HOME"}) {
            environment.insert(QString::fromLatin1(name), home.path());
        }
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("MINDWICK_SITE_URL"),
                           QStringLiteral("http://127.0.0.1:9/"));
        // Replaces any logging rules inherited from the caller, since the checks below read info
        // messages.
        environment.insert(QStringLiteral("QT_LOGGING_RULES"),
                           QStringLiteral("mindwick.start.info=true"));
        // With these paths set, a QML module from a build folder could be loaded and hide a fault
        // in the installed one.
        environment.remove(QStringLiteral("QML_IMPORT_PATH"));
        environment.remove(QStringLiteral("QML2_IMPORT_PATH"));
        QProcess program;
        program.setProcessEnvironment(environment);
        program.setProcessChannelMode(QProcess::MergedChannels);
        program.start(m_prefix.filePath(QStringLiteral("bin/mindwick")), {});
        QVERIFY(program.waitForStarted());

        QString log;
        const QRegularExpression started(QStringLiteral("Started with (\\d+) packs"));
        QElapsedTimer clock;
        clock.start();
        // Ends at the awaited line, when the program exits by itself, or after ten seconds. Each
        // wait lasts at most 200 ms, so an early exit is noticed soon.
        while (!started.match(log).hasMatch() && program.state() == QProcess::Running &&
               clock.elapsed() < 10000) {
            program.waitForReadyRead(200);
            log += QString::fromUtf8(program.readAll());
        }
        // The program would go on running after its start, so it is asked to quit and killed only
        // if it has not done so in five seconds.
        program.terminate();
        if (!program.waitForFinished(5000)) {
            program.kill();
            program.waitForFinished();
        }
        // Collects what was written between the last read and the exit, which matters most when
        // the program stopped early.
        log += QString::fromUtf8(program.readAll());

        const QString data = m_prefix.filePath(QStringLiteral("share/mindwick"));
        QVERIFY2(log.contains(QStringLiteral("Data folder ") + data + ", module folder " +
                              m_prefix.filePath(QStringLiteral("lib/mindwick"))),
                 qPrintable(log));
        QVERIFY2(!log.contains(QStringLiteral("failed to start")), qPrintable(log));
        const QRegularExpressionMatch match = started.match(log);
        QVERIFY2(match.hasMatch(), qPrintable(log));
        // A new household has no installed packs and the program packages none: every pack
        // counted is a shipped one, read from the installed data folder.
        const QStringList shipped = slugsIn(data + QStringLiteral("/packs/index.json"));
        // "Started with 12 packs" captures 12, and the installed catalogue must then list exactly
        // 12 slugs.
        QCOMPARE(match.captured(1).toInt(), shipped.size());
        // The comma ends the path, so a longer folder name that merely begins alike does not
        // match.
        QVERIFY2(log.contains(QStringLiteral("shipped packs in ") + data + "/packs,"),
                 qPrintable(log));
    }

  private:
    // Created with the test object and deleted with all its contents when that object goes.
    QTemporaryDir m_prefix;
};

// A core application is enough: images load without a display, and the installed program runs as a
// process of its own.
QTEST_GUILESS_MAIN(TestInstall)
#include "test_install.moc"
