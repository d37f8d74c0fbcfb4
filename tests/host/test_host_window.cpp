#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "host_window.h"

using namespace mindwick::host;

class TestHostWindow : public QObject {
    Q_OBJECT

  private slots:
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
        QCOMPARE(view->rootObject()->objectName(), QStringLiteral("placeholder-page"));

        const auto& services = window.services();
        QCOMPARE(services.registered(),
                 (QStringList{"audio player", "connectivity", "file chooser", "time zone",
                              "speech synthesiser", "share", "URL launcher"}));
        QCOMPARE(services.arguments, arguments);
        QCOMPARE(mindwick::platform::PlatformServices::of(view->engine()), &services);
        QVERIFY(services.timeZone->isAvailable());
        QVERIFY(!services.timeZone->localZoneId().isEmpty());
        QVERIFY(!services.speechSynthesizer->isAvailable());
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

    void missingModuleFailsToCreate() {
        QTemporaryDir empty;
        HostWindow window(EngineProject{empty.path(), {}});
        QVERIFY(!window.create());
        QVERIFY(!window.view());
    }

    void programExitsWithOneWithoutItsModule() {
        // A copy of the program with no data folder beside it.
        QTemporaryDir folder;
        const QString program = folder.filePath(QStringLiteral("mindwick"));
        QVERIFY(QFile::copy(QStringLiteral(MINDWICK_BIN_DIR "/mindwick"), program));
        QProcess process;
        process.start(program, {});
        QVERIFY(process.waitForFinished(30000));
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 1);
        QVERIFY(process.readAllStandardError().contains("Failed to create view controller.\n"));
    }
};

QTEST_MAIN(TestHostWindow)
#include "test_host_window.moc"
