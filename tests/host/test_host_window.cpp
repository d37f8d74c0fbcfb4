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

#include "desktop_look.h"
#include "host_window.h"

using namespace mindwick::host;

class TestHostWindow : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() {
        // The module starts up for real: keep its household out of the user's folders.
        QStandardPaths::setTestModeEnabled(true);
    }

    void showsTheModuleMaximisedAfterTheFirstFrame() {
        const QStringList arguments{QStringLiteral("--lesson"), QStringLiteral("zoë ☃")};
        HostWindow window(EngineProject::beside(QStringLiteral(MINDWICK_BIN_DIR), arguments));
        QSignalSpy shown(&window, &HostWindow::shown);
        QVERIFY(window.create());
        QQuickView* view = window.view();
        QCOMPARE(view->title(), QStringLiteral("Mindwick Gifted Test Prep"));
        QCOMPARE(view->geometry().topLeft(), QPoint(10, 10));
        QCOMPARE(view->geometry().size(), QSize(1280, 720));
        if (shown.isEmpty()) {
            // Nothing may be seen before the first frame.
            QCOMPARE(view->opacity(), 0.0);
        }
        QVERIFY(shown.count() == 1 || shown.wait(10000));
        QCOMPARE(view->opacity(), 1.0);
        QVERIFY(view->windowStates().testFlag(Qt::WindowMaximized));
        QVERIFY(view->rootObject());
        QCOMPARE(view->rootObject()->objectName(), QStringLiteral("boot"));

        const auto& services = window.services();
        QCOMPARE(services.registered(),
                 (QStringList{"audio player", "connectivity", "file chooser", "time zone",
                              "speech synthesiser", "share", "URL launcher", "clipboard",
                              "package information"}));
        QCOMPARE(services.arguments, arguments);
        QCOMPARE(services.dataFolder, QStringLiteral(MINDWICK_BIN_DIR "/data"));
        QVERIFY(services.desktopLook);
        QCOMPARE(mindwick::platform::PlatformServices::of(view->engine()), &services);
        QVERIFY(services.timeZone->isAvailable());
        QVERIFY(!services.timeZone->localZoneId().isEmpty());
        QVERIFY(services.audioPlayer->isAvailable());
        QVERIFY(services.fileChooser->isAvailable());
        QVERIFY(services.speechSynthesizer->isAvailable());
        QVERIFY(!services.share->isAvailable());
    }

    void theClipboardKeepsText() {
        HostWindow window(EngineProject::beside(QStringLiteral(MINDWICK_BIN_DIR), {}));
        QVERIFY(window.create());
        mindwick::platform::Clipboard& clipboard = *window.services().clipboard;
        QVERIFY(clipboard.isAvailable());
        const QString text = QStringLiteral("Have a look: https://mindwick.app/?src=share ☃");
        clipboard.setText(text);
        QCOMPARE(clipboard.text(), text);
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
        QVERIFY(QRegularExpression(QStringLiteral("^\\d+\\.\\d+\\.\\d+$"))
                    .match(info->version)
                    .hasMatch());
    }

    void closingTheWindowEndsTheProgramWithZero() {
        HostWindow window(EngineProject::beside(QStringLiteral(MINDWICK_BIN_DIR), {}));
        QVERIFY(window.create());
        connect(&window, &HostWindow::shown, window.view(), &QWindow::close, Qt::QueuedConnection);
        // Should no frame ever come, end the loop with a code the test rejects.
        QTimer::singleShot(20000, qApp, [] { QCoreApplication::exit(2); });
        QCOMPARE(QGuiApplication::exec(), 0);
        QVERIFY(!window.view()->isVisible());
    }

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
        QTest::newRow("environment wins") << "no"
                                          << "0"
                                          << "[Settings]\ngtk-enable-animations=false\n"
                                             "gtk-application-prefer-dark-theme=1"
                                          << false << false;
        QTest::newRow("environment asks") << "YES"
                                          << "true"
                                          << "" << true << true;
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
        QVERIFY(!window.view());
    }

    void programExitsWithOneWithoutItsModule() {
        // A copy of the program with no data folder beside it.
        QTemporaryDir folder;
        const QString program = folder.filePath(QStringLiteral("mindwick"));
        QVERIFY(QFile::copy(QStringLiteral(MINDWICK_BIN_DIR "/mindwick"), program));
        QProcess process;
        QTemporaryDir home;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_DATA_HOME"), home.path());
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path());
        process.setProcessEnvironment(environment);
        process.start(program, {});
        QVERIFY(process.waitForFinished(30000));
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 1);
        QVERIFY(process.readAllStandardError().contains("Failed to create view controller.\n"));
    }
};

QTEST_MAIN(TestHostWindow)
#include "test_host_window.moc"
