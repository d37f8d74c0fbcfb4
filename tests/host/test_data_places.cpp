/*
 * Checks how the program finds its data folder and its QML module from the folder of its
 * executable. The table test gives findDataPlaces an invented set of files through a callback, so
 * layouts of other systems can be tried without touching the disk. The last test goes through
 * EngineProject::find instead and uses real files in a scratch folder.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "data_places.h"
#include "host_window.h"

using namespace mindwick::host;

class TestDataPlaces : public QObject {
    Q_OBJECT

  private slots:
    // The rows follow one rule: the data folder beside the program is taken if it holds
    // Mindwick/qmldir, else the lib and share folders of the prefix if the module is there, else
    // the folder beside the program again.
    void choosesTheLayout_data() {
        QTest::addColumn<QString>("executableFolder");
        QTest::addColumn<QStringList>("files");  // the files that exist
        QTest::addColumn<QString>("dataFolder");
        QTest::addColumn<QString>("moduleFolder");

        QTest::newRow("build tree")
            << "/src/build/bin" << QStringList{"/src/build/bin/data/Mindwick/qmldir"}
            << "/src/build/bin/data"
            << "/src/build/bin/data";
        QTest::newRow("installed in /usr")
            << "/usr/bin" << QStringList{"/usr/lib/mindwick/Mindwick/qmldir"}
            << "/usr/share/mindwick"
            << "/usr/lib/mindwick";
        QTest::newRow("installed in another prefix")
            << "/home/ada/.local/bin"
            << QStringList{"/home/ada/.local/lib/mindwick/Mindwick/qmldir"}
            << "/home/ada/.local/share/mindwick"
            << "/home/ada/.local/lib/mindwick";
        // The trailing slash must not be taken for one more, empty folder name: the prefix is
        // still /usr.
        QTest::newRow("folder given with a slash")
            << "/usr/bin/" << QStringList{"/usr/lib/mindwick/Mindwick/qmldir"}
            << "/usr/share/mindwick"
            << "/usr/lib/mindwick";
        QTest::newRow("beside wins over installed")
            << "/usr/bin"
            << QStringList{"/usr/bin/data/Mindwick/qmldir", "/usr/lib/mindwick/Mindwick/qmldir"}
            << "/usr/bin/data"
            << "/usr/bin/data";
        QTest::newRow("a data folder without the module is not the program's")
            << "/usr/bin"
            << QStringList{"/usr/bin/data/assets/packs/index.json",
                           "/usr/lib/mindwick/Mindwick/qmldir"}
            << "/usr/share/mindwick"
            << "/usr/lib/mindwick";
        // Data alone does not make an installation. Without the module the answer falls back to
        // the folder beside the program, though nothing is there.
        QTest::newRow("installed data without its module")
            << "/usr/bin" << QStringList{"/usr/share/mindwick/assets/packs/index.json"}
            << "/usr/bin/data"
            << "/usr/bin/data";
        // There is no empty result: even when nothing is found, the caller gets a path.
        QTest::newRow("nothing anywhere") << "/tmp/copy" << QStringList{} << "/tmp/copy/data"
                                          << "/tmp/copy/data";
        QTest::newRow("Windows folder")
            << "C:/Program Files/Mindwick"
            << QStringList{"C:/Program Files/Mindwick/data/Mindwick/qmldir"}
            << "C:/Program Files/Mindwick/data"
            << "C:/Program Files/Mindwick/data";
    }

    void choosesTheLayout() {
        QFETCH(QString, executableFolder);
        QFETCH(QStringList, files);
        QFETCH(QString, dataFolder);
        QFETCH(QString, moduleFolder);
        QStringList asked;
        // Stands in for the disk and notes each question. The paths are compared as text, so one
        // spelled /usr/bin/../lib/mindwick would not match its row; the search has to ask for tidy
        // paths.
        const DataPlaces places = findDataPlaces(executableFolder, [&](const QString& path) {
            asked.append(path);
            return files.contains(path);
        });
        QCOMPARE(places.dataFolder, dataFolder);
        QCOMPARE(places.moduleFolder, moduleFolder);
        // Only the module descriptions are looked at, beside the program first.
        QVERIFY(!asked.isEmpty());
        // The order matters because the first layout that is found wins.
        QVERIFY2(asked.first().endsWith(QStringLiteral("/data/Mindwick/qmldir")),
                 qPrintable(asked.first()));
        for (const QString& path : asked) {
            QVERIFY2(path.endsWith(QStringLiteral("/Mindwick/qmldir")), qPrintable(path));
        }
    }

    void theHostLooksAtTheDisk() {
        // An installed layout in a scratch prefix; a folder named like the module description
        // does not count as one.
        QTemporaryDir prefix;
        // Makes a folder where the description file beside the program would be, so a search that
        // asks merely whether the path exists would stop at the wrong layout.
        QVERIFY(QDir(prefix.path()).mkpath(QStringLiteral("bin/data/Mindwick/qmldir")));
        QVERIFY(QDir(prefix.path()).mkpath(QStringLiteral("lib/mindwick/Mindwick")));
        QFile qmldir(prefix.filePath(QStringLiteral("lib/mindwick/Mindwick/qmldir")));
        // Opening for writing creates the file. It stays empty, as its presence is enough here.
        QVERIFY(qmldir.open(QIODevice::WriteOnly));
        qmldir.close();

        const EngineProject project =
            EngineProject::find(prefix.filePath(QStringLiteral("bin")), {QStringLiteral("-x")});
        // This share folder was not created: the module alone decides the layout, and the data
        // folder follows from it.
        QCOMPARE(project.dataFolder, prefix.filePath(QStringLiteral("share/mindwick")));
        QCOMPARE(project.moduleFolder, prefix.filePath(QStringLiteral("lib/mindwick")));
        QCOMPARE(project.arguments, QStringList{QStringLiteral("-x")});
    }
};

QTEST_GUILESS_MAIN(TestDataPlaces)
#include "test_data_places.moc"
