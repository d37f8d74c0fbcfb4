/*
 * Starts the host window on the built QML module and checks what the program gets from it: the
 * first frame, the platform services, speech, the clipboard, package information and clean exits.
 * Most tests build an EngineProject for the build folder, call create() and then look at the view
 * or services(). Two tests leave the module out and expect failure, and desktopLook tests a plain
 * function with invented settings. The tests share the application's data folder, which init()
 * empties before each of them.
 */
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QQuickItem>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "app_state.h"
#include "desktop_look.h"
#include "device_read_aloud.h"
#include "espeak_speech.h"
#include "host_window.h"
#include "start_up.h"
#include "wait.h"

using namespace mindwick::host;

namespace {

// What a voice made the sound card play.
struct Heard {
    QByteArray pcm;
    int sampleRate = 0;
    // Counts two bytes a sample and one channel: 44100 bytes at 22050 samples a second are 22050
    // samples, so 1000 ms. The rate is 0 until start() is called, and the check keeps that from
    // dividing by zero.
    qint64 ms() const { return sampleRate > 0 ? pcm.size() / 2 * 1000 / sampleRate : 0; }
};

// Stands in for the sound card this machine lacks: keeps the speech and counts it as heard at
// once.
class RecordingOutput final : public mindwick::PcmOutput {
  public:
    // The recording is shared, so the test can still read it after the voice has destroyed this
    // output.
    explicit RecordingOutput(std::shared_ptr<Heard> heard) : m_heard(std::move(heard)) {}
    std::optional<QString> start(int sampleRate) override {
        m_heard->sampleRate = sampleRate;
        return std::nullopt;
    }
    qint64 write(const char* data, qint64 size) override {
        m_heard->pcm.append(data, size);
        // Reports the whole block as taken, which leaves the caller no remainder to offer again.
        return size;
    }
    qint64 playedMs() const override { return m_heard->ms(); }
    bool idle() const override { return true; }
    bool failed() const override { return false; }
    void stop() override {}

  private:
    std::shared_ptr<Heard> m_heard;
};

}  // namespace

class TestHostWindow : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() {
        // The module starts up for real: keep its household out of the user's folders.
        QStandardPaths::setTestModeEnabled(true);
    }

    // Qt Test calls this before each test and each data row, after initTestCase. That order is
    // vital: without test mode the path would be the user's real data folder, and this would
    // delete it. A folder that is not there yet does no harm.
    void init() {
        QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).removeRecursively();
    }

    void showsTheModuleMaximisedAfterTheFirstFrame() {
        // The accent and the snowman show that arguments outside ASCII reach the services
        // unchanged.
        const QStringList arguments{QStringLiteral("--lesson"), QStringLiteral("zoë ☃")};
        HostWindow window(EngineProject::beside(QStringLiteral(MINDWICK_BIN_DIR), arguments));
        // Set up before create(), so that a signal sent during it is counted as well.
        QSignalSpy shown(&window, &HostWindow::shown);
        QVERIFY(window.create());
        QQuickView* view = window.view();
        QCOMPARE(view->title(), QStringLiteral("Mindwick Gifted Test Prep"));
        QCOMPARE(view->geometry().topLeft(), QPoint(10, 10));
        QCOMPARE(view->geometry().size(), QSize(1280, 720));
        // If the first frame came during create(), the view is already opaque, so its opacity can
        // be checked only while the signal is outstanding.
        if (shown.isEmpty()) {
            // Nothing may be seen before the first frame.
            QCOMPARE(view->opacity(), 0.0);
        }
        // The count is asked first because wait() looks for a new signal: it would time out on one
        // that has already come.
        QVERIFY(shown.count() == 1 || shown.wait(10000));
        QCOMPARE(view->opacity(), 1.0);
        QVERIFY(view->windowStates().testFlag(Qt::WindowMaximized));
        QVERIFY(view->rootObject());
        QCOMPARE(view->rootObject()->objectName(), QStringLiteral("boot"));

        const auto& services = window.services();
        // The comparison includes the order of registration. The outer parentheses keep the commas
        // in the braces from splitting the macro's arguments.
        QCOMPARE(services.registered(),
                 (QStringList{"audio player", "connectivity", "file chooser", "time zone",
                              "speech synthesiser", "share", "URL launcher", "clipboard",
                              "package information"}));
        QCOMPARE(services.arguments, arguments);
        QCOMPARE(services.dataFolder, QStringLiteral(MINDWICK_BIN_DIR "/data"));
        QVERIFY(services.desktopLook);
        // Compares addresses: the engine has to lead to the window's own services, not to a copy.
        QCOMPARE(mindwick::platform::PlatformServices::of(view->engine()), &services);
        QVERIFY(services.timeZone->isAvailable());
        QVERIFY(!services.timeZone->localZoneId().isEmpty());
        QVERIFY(services.audioPlayer->isAvailable());
        QVERIFY(services.fileChooser->isAvailable());
        QVERIFY(services.speechSynthesizer->isAvailable());
        // Sharing is registered like the others but says that it is not available here, so being
        // in the list does not mean that a service can be used.
        QVERIFY(!services.share->isAvailable());
    }

    void theStartedProgramReadsAloudWithEspeak_data() {
        QTest::addColumn<bool>("readAloud");
        QTest::newRow("reading aloud on") << true;
        QTest::newRow("reading aloud off") << false;
    }

    void theStartedProgramReadsAloudWithEspeak() {
        QFETCH(bool, readAloud);
        HostWindow window(EngineProject::beside(QStringLiteral(MINDWICK_BIN_DIR), {}));
        QVERIFY(window.create());
        auto* boot = window.view()->rootObject()->findChild<mindwick::Boot*>();
        QVERIFY(boot);
        // The app state is made some time after the window, while events are processed, so this
        // waits up to ten seconds for it.
        QTRY_VERIFY_WITH_TIMEOUT(boot->appState(), 10000);
        mindwick::AppState* state = boot->appState();
        // The service is held by its interface; setOutput needs the concrete class, and the cast
        // gives null if another synthesiser was installed.
        auto espeak = std::dynamic_pointer_cast<mindwick::EspeakSynthesizer>(
            window.services().speechSynthesizer);
        QVERIFY(espeak);
        auto heard = std::make_shared<Heard>();
        // Each output the voice asks for writes to the same recording, because the lambda holds
        // its own share of it.
        espeak->setOutput([heard] { return std::make_unique<RecordingOutput>(heard); });
        // The setting comes before setVoice(), which makes a device voice or a silent one
        // according to it.
        state->setReadAloudOn(readAloud);
        state->setVoice();  // made now, so it is heard by the recording

        mindwick::ReadAloud* voice = state->voice();
        // The pair of checks pins the exact class in both rows: one cast must succeed and the
        // other must fail.
        QCOMPARE(qobject_cast<mindwick::DeviceReadAloud*>(voice) != nullptr, readAloud);
        QCOMPARE(qobject_cast<mindwick::SilentReadAloud*>(voice) != nullptr, !readAloud);
        // Listens before say(), since the progress signals come while the text is being spoken.
        QSignalSpy progress(voice, &mindwick::ReadAloud::progressChanged);
        mindwick::testing::wait(voice->say(QStringLiteral("Which picture goes with the others?")));
        QVERIFY(!voice->saying());
        if (readAloud) {
            // The whole question was spoken, word by word.
            QVERIFY2(heard->ms() > 1000, qPrintable(QString::number(heard->ms())));
            QVERIFY(progress.count() > 3);
            QVERIFY(voice->progress() > 0.8);
        } else {
            // With reading aloud off, say() still finishes, but nothing reaches the output and no
            // progress is reported.
            QCOMPARE(heard->ms(), 0);
            QCOMPARE(progress.count(), 0);
        }
    }

    void theClipboardKeepsText() {
        HostWindow window(EngineProject::beside(QStringLiteral(MINDWICK_BIN_DIR), {}));
        QVERIFY(window.create());
        mindwick::platform::Clipboard& clipboard = *window.services().clipboard;
        QVERIFY(clipboard.isAvailable());
        const QString text = QStringLiteral("Have a look: https://mindwick.app/?src=share ☃");
        clipboard.setText(text);
        QCOMPARE(clipboard.text(), text);
        // Setting an empty text must replace the old one and not be ignored.
        clipboard.setText(QString());
        QCOMPARE(clipboard.text(), QString());
    }

    void thePackageInformationIsTheBuilds() {
        HostWindow window(EngineProject::beside(QStringLiteral(MINDWICK_BIN_DIR), {}));
        QVERIFY(window.create());
        const auto& package = *window.services().packageInformation;
        QVERIFY(package.isAvailable());
        const std::optional<mindwick::platform::PackageInfo> info = package.read();
        QVERIFY(info);
        QCOMPARE(info->version, QStringLiteral(MINDWICK_VERSION));
        QCOMPARE(info->buildNumber, QStringLiteral(MINDWICK_BUILD_NUMBER));
        // Besides matching the build's value, the version must be three numbers with dots, such as
        // 1.2.3; a suffix or a missing part fails.
        QVERIFY(QRegularExpression(QStringLiteral("^\\d+\\.\\d+\\.\\d+$"))
                    .match(info->version)
                    .hasMatch());
    }

    void closingTheWindowEndsTheProgramWithZero() {
        HostWindow window(EngineProject::beside(QStringLiteral(MINDWICK_BIN_DIR), {}));
        QVERIFY(window.create());
        // The queued connection closes the window from the event loop, after the code that sent
        // the signal has returned.
        connect(&window, &HostWindow::shown, window.view(), &QWindow::close, Qt::QueuedConnection);
        // Should no frame ever come, end the loop with a code the test rejects.
        QTimer::singleShot(20000, qApp, [] { QCoreApplication::exit(2); });
        // Closing the last window ends the loop with 0, which tells a normal close from the
        // timer's 2.
        QCOMPARE(QGuiApplication::exec(), 0);
        QVERIFY(!window.view()->isVisible());
    }

    // The environment is asked first and the GTK settings count where it says nothing. An empty
    // column stands for a variable that is not set.
    void desktopLook_data() {
        QTest::addColumn<QString>("reduceMotion");  // the environment's MINDWICK_REDUCE_MOTION
        QTest::addColumn<QString>("dark");          // MINDWICK_DARK
        QTest::addColumn<QString>("gtk");           // the GTK settings file
        QTest::addColumn<bool>("calm");
        QTest::addColumn<bool>("prefersDark");
        QTest::newRow("nothing said") << ""
                                      << ""
                                      << "" << false << false;
        QTest::newRow("animations off") << ""
                                        << ""
                                        << "[Settings]\ngtk-enable-animations=false\n"
                                        << true << false;
        QTest::newRow("animations on") << ""
                                       << ""
                                       << "[Settings]\ngtk-enable-animations=1" << false << false;
        // The same key under another heading is ignored, so the file has to be read by section and
        // not searched as plain text.
        QTest::newRow("another section")
            << ""
            << ""
            << "[Other]\ngtk-enable-animations=false" << false << false;
        QTest::newRow("prefers dark")
            << ""
            << ""
            << "[Settings]\ngtk-application-prefer-dark-theme=true" << false << true;
        QTest::newRow("dark theme name")
            << ""
            << ""
            << "[Settings]\ngtk-theme-name=Adwaita-dark" << false << true;
        // Here the GTK settings ask for both, and the environment's no and 0 turn both off again.
        QTest::newRow("environment wins") << "no"
                                          << "0"
                                          << "[Settings]\ngtk-enable-animations=false\n"
                                             "gtk-application-prefer-dark-theme=1"
                                          << false << false;
        // The words are read without regard to case.
        QTest::newRow("environment asks") << "YES"
                                          << "true"
                                          << "" << true << true;
        // A word that is neither yes nor no is treated as if nothing had been said, which leaves
        // the default of false.
        QTest::newRow("unreadable environment") << "maybe"
                                                << ""
                                                << "" << false << false;
    }

    void desktopLook() {
        QFETCH(QString, reduceMotion);
        QFETCH(QString, dark);
        QFETCH(QString, gtk);
        QFETCH(bool, calm);
        QFETCH(bool, prefersDark);
        // Replaces the real environment, so variables set on the machine that runs the test have
        // no effect.
        const auto environment = [&](const char* name) {
            return QByteArray(name) == "MINDWICK_REDUCE_MOTION" ? reduceMotion
                   : QByteArray(name) == "MINDWICK_DARK"        ? dark
                                                                : QString();
        };
        const mindwick::platform::DesktopLook look = desktopLookFrom(environment, gtk);
        QCOMPARE(look.reduceMotion, calm);
        QCOMPARE(look.prefersDark, prefersDark);
    }

    void missingModuleFailsToCreate() {
        QTemporaryDir empty;
        HostWindow window(EngineProject{empty.path(), empty.path(), {}});
        QVERIFY(!window.create());
        // A failed create() leaves no view behind, so callers have to check its result before they
        // use view().
        QVERIFY(!window.view());
    }

    void programExitsWithOneWithoutItsModule() {
        // A copy of the program with no data folder beside it.
        QTemporaryDir folder;
        const QString program = folder.filePath(QStringLiteral("mindwick"));
        // QFile::copy takes the permissions along, so the copy can be run.
        QVERIFY(QFile::copy(QStringLiteral(MINDWICK_BIN_DIR "/mindwick"), program));
        QProcess process;
        QTemporaryDir home;
        // Starts from the real environment, which the program may need to reach the display. The
        // two folders are redirected by hand because Qt's test mode holds for this process and not
        // for a child.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_DATA_HOME"), home.path());
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path());
        process.setProcessEnvironment(environment);
        process.start(program, {});
        QVERIFY(process.waitForFinished(30000));
        // Comes before the exit code, which has a meaning only if the program did not crash.
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 1);
        QVERIFY(process.readAllStandardError().contains("Failed to create view controller.\n"));
    }
};

QTEST_MAIN(TestHostWindow)
#include "test_host_window.moc"
