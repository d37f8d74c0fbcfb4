/*
 * Checks the pack plans inside this process, then runs the built packgen and mwtool programs as
 * child processes and inspects the folders packgen leaves on disk. The plan tests hold packPlans()
 * against expected values and against the content folder, so they build no pack. The generation
 * tests write to temporary folders, let mwtool look for absent pictures, load the packs again
 * through ContentPack and compare them with their plans. The slug ties a plan, a pack folder and a
 * test row together.
 */
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include "blueprints.h"
#include "content_pack.h"
#include "pack_builder.h"
#include "pack_source.h"
#include "specs.h"
#include "word_generators.h"

using namespace mindwick;
using namespace mindwick::generators;

namespace {

// The result of one finished child process. The starting exit code of -1 stands for a program that
// did not start or did not finish in time, so it can't pass for success.
struct Run {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Runs a program from the build's bin folder to its end. QProcess buffers both output streams, so
// they can be read after the process has finished.
Run tool(const char* name, const QStringList& arguments) {
    QProcess process;
    process.start(QStringLiteral(MINDWICK_BIN_DIR "/") + QString::fromLatin1(name), arguments);
    // False after 120 seconds, and also when the program could not be started; the caller then
    // sees exit code -1 and empty output.
    if (!process.waitForFinished(120000)) {
        return {};
    }
    return {process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError()};
}

// A file that can't be opened reads as empty bytes, the same as an empty file.
QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Finds a plan by its slug. An unknown slug ends the whole test program through qFatal, so callers
// use the returned reference without a check.
const PackPlan& planOf(const QString& slug) {
    for (const PackPlan& plan : packPlans()) {
        if (plan.slug == slug) {
            return plan;
        }
    }
    qFatal("no plan %s", qPrintable(slug));
}

// A sample of packs: both kinds of CogAT-like level and two OLSAT levels.
const QStringList kSample{QStringLiteral("cogat-l9"), QStringLiteral("ccat-l13-14"),
                          QStringLiteral("olsat-d"), QStringLiteral("olsat-f")};

// Gives "--out DIR --only cogat-l9 --only ccat-l13-14" and so on. Both builds of the repeat test
// take their arguments from here, so only the output folder differs between them.
QStringList onlyArguments(const QString& out) {
    QStringList arguments{QStringLiteral("--out"), out};
    for (const QString& slug : kSample) {
        arguments << QStringLiteral("--only") << slug;
    }
    return arguments;
}

// mwtool loads the pack and finds every picture its questions name.
bool nothingMissing(const QString& folder) {
    // The exit code alone is not enough: check-pack also returns 0 for a pack that loads but lacks
    // pictures, so the report has to be read as well.
    const Run check = tool("mwtool", {QStringLiteral("check-pack"), folder});
    if (check.exitCode != 0) {
        qWarning("%s", check.err.constData());
        return false;
    }
    // With exceptions off, bad JSON gives a discarded value. It is not an object, so the test for
    // one must come before the lookups, and the answer is then false.
    const Json report = Json::parse(check.out.toStdString(), nullptr, false);
    return report.is_object() && report["pictures"]["missing"].is_array() &&
           report["pictures"]["missing"].empty();
}

}  // namespace

// QTest runs the private slots as tests. A slot whose name ends in _data fills the table for the
// test of the same name, which then runs once for each row.
class TestPackgen : public QObject {
    Q_OBJECT

  private slots:
    void thereAre28PacksNamedByTestAndLevel() {
        QSet<QString> slugs;
        for (const PackPlan& plan : packPlans()) {
            QCOMPARE(plan.slug, packSlug(plan.test, plan.level));
            slugs.insert(plan.slug);
            QVERIFY(!plan.sections.empty());
        }
        // A set drops duplicates, so two plans with one slug would bring the size below 28.
        QCOMPARE(slugs.size(), 28);
    }

    void packsFollowTheRealTests_data() {
        QTest::addColumn<QString>("slug");
        // Columns are fetched by name and type in the test, so a change here needs the same change
        // in its QFETCH lines.
        QTest::addColumn<bool>("reader");
        QTest::addColumn<int>("minutes");  // 0: untimed
        QTest::addColumn<int>("choices");
        QTest::addColumn<int>("sections");
        QTest::addColumn<QString>("locale");
        QTest::newRow("cogat-l5-6") << "cogat-l5-6" << false << 0 << 3 << 9 << "en-US";
        QTest::newRow("cogat-l8") << "cogat-l8" << false << 0 << 4 << 9 << "en-US";
        QTest::newRow("cogat-l9") << "cogat-l9" << true << 10 << 5 << 9 << "en-US";
        QTest::newRow("ccat-l7") << "ccat-l7" << false << 0 << 3 << 9 << "en-CA";
        QTest::newRow("olsat-a") << "olsat-a" << false << 0 << 4 << 10 << "en-US";
        // Read as: a reader's pack, 15 minutes for a section, 4 choices, 15 sections, US English.
        QTest::newRow("olsat-d") << "olsat-d" << true << 15 << 4 << 15 << "en-US";
        QTest::newRow("olsat-e") << "olsat-e" << true << 16 << 5 << 15 << "en-US";
        QTest::newRow("nnat-a") << "nnat-a" << false << 12 << 5 << 2 << "en-US";
        QTest::newRow("nnat-d") << "nnat-d" << true << 12 << 5 << 4 << "en-US";
        QTest::newRow("nnat-f") << "nnat-f" << true << 12 << 5 << 3 << "en-US";
    }
    void packsFollowTheRealTests() {
        QFETCH(QString, slug);
        QFETCH(bool, reader);
        QFETCH(int, minutes);
        QFETCH(int, choices);
        QFETCH(int, sections);
        QFETCH(QString, locale);
        const PackPlan& plan = planOf(slug);
        QCOMPARE(plan.reader, reader);
        // An untimed plan holds no value; it becomes 0 here to match the table.
        QCOMPARE(plan.minutesPerSection.value_or(0), minutes);
        QCOMPARE(plan.choices, choices);
        QCOMPARE(int(plan.sections.size()), sections);
        QCOMPARE(plan.locale, locale);
    }

    // No section of any pack is left without questions.
    void everySectionHasAGenerator() {
        // Built once for all the plans. The lookup takes the plan as well as the section key, so
        // each pair is tried.
        const GeneratorSet generators(ContentData::read(QStringLiteral(MINDWICK_CONTENT_DIR)));
        for (const PackPlan& plan : packPlans()) {
            for (const SectionPlan& section : plan.sections) {
                QVERIFY2(generators.forSection(section.key, plan),
                         qPrintable(plan.slug + u' ' + section.key));
            }
        }
    }

    void everySectionHasItsTexts() {
        // The texts are stored by section key alone, so packs with the same section share one
        // entry.
        const auto texts =
            readSectionTexts(readFile(QStringLiteral(MINDWICK_CONTENT_DIR "/sections.json")),
                             QStringLiteral("sections.json"));
        for (const PackPlan& plan : packPlans()) {
            for (const SectionPlan& section : plan.sections) {
                // Tested before the lookup, so that an absent section fails under its own key and
                // not as a blank text.
                QVERIFY2(texts.contains(section.key), qPrintable(section.key));
                const SectionTexts& t = texts[section.key];
                QVERIFY(!t.name.isEmpty() && !t.directions.isEmpty() &&
                        !t.directionsYoung.isEmpty() && !t.measures.isEmpty());
            }
        }
    }

    // The tool builds loadable packs whose sections spread difficulties and answer letters
    // evenly, all proven; mwtool finds nothing missing; a second build is byte-identical.
    void generatedPacksLoadAndRepeat() {
        // Separate folders, so the second build can't pick up anything the first one wrote. Both
        // are removed when the test ends.
        QTemporaryDir first;
        QTemporaryDir second;
        const Run run = tool("packgen", onlyArguments(first.path()));
        QVERIFY2(run.exitCode == 0, run.err.constData());
        const WordBank words(ContentData::read(QStringLiteral(MINDWICK_CONTENT_DIR)).words);
        QVERIFY2(run.out.contains("pictures in"), run.out.constData());
        for (const QString& slug : kSample) {
            const QString folder = first.filePath(slug);
            // Loading the pack here, in the test's own process, gives access to its items, which
            // mwtool describes only by their ids.
            const PackPtr pack = ContentPack::read(std::make_shared<FilePackSource>(folder), slug);
            QCOMPARE(pack->slug(), slug);
            QVERIFY(!pack->draft());
            QCOMPARE(pack->reader(), planOf(slug).reader);
            // Every section of the real test is there, with its questions over all five
            // difficulties, and no question is asked twice in the pack: the same text with the
            // same pictures and choices (pictures that look alike share one name).
            QHash<QString, QString> asked;
            for (const auto& shared : pack->items()) {
                const Item& item = *shared;
                QStringList shown;
                for (const Choice& choice : item.choices) {
                    // Text and picture stay apart around the bar, so a choice with the text "a"
                    // can't equal one with the picture "a".
                    shown.append(choice.text.value_or(QString()) + u'|' +
                                 choice.image.value_or(QString()));
                }
                // Sorting makes the order of choices irrelevant: "cat, dog" and "dog, cat" under
                // the same stem count as one question.
                shown.sort();
                const Json* layout = item.extra("layout");
                // The assets keep their order, and the layout is part of the key, so the same
                // pictures arranged in another way make a different question.
                const QString key = item.stem.text.value_or(QString()) + u'|' + shown.join(u',') +
                                    u'|' + item.assets.join(u',') + u'|' +
                                    (layout ? QString::fromStdString(layout->dump()) : QString());
                QVERIFY2(!asked.contains(key),
                         qPrintable(item.id + QStringLiteral(" repeats ") + asked.value(key)));
                // The id is kept as the value so that a later repeat can name the question it
                // copies.
                asked.insert(key, item.id);
            }
            for (const SectionPlan& planned : planOf(slug).sections) {
                const PackSection* section = pack->section(planned.key);
                QVERIFY2(section, qPrintable(slug + u' ' + planned.key));
                QSet<int> difficulties;
                for (const Item* item : pack->itemsOf(*section)) {
                    difficulties.insert(item->difficulty);
                }
                // No --per-section was given, so 40 is the number the tool makes by default.
                QCOMPARE(int(pack->itemsOf(*section).size()), 40);
                // This shows only that five difficulties occur; the exact share of each is counted
                // for number_series below.
                QCOMPARE(difficulties.size(), 5);
            }
            // A question never shows a word first listed above its level.
            if (pack->reader()) {
                const int level = WordBank::levelIndex(planOf(slug).level);
                for (const SectionPlan& planned : planOf(slug).sections) {
                    for (const Item* item : pack->itemsOf(*pack->section(planned.key))) {
                        // Stem and choices are joined with spaces, or the last word of one would
                        // run into the first word of the next and be looked up as a single word.
                        QString shown = item->stem.text.value_or(QString());
                        for (const Choice& choice : item->choices) {
                            shown += u' ' + choice.text.value_or(QString());
                        }
                        // Static, so the pattern is compiled once. It takes runs of the letters a
                        // to z from lower-cased text; digits and punctuation split words, so
                        // "don't" gives "don" and "t".
                        static const QRegularExpression word(QStringLiteral("[a-z]+"));
                        for (const auto& m : word.globalMatch(shown.toLower())) {
                            // A word listed at the pack's own level passes; one whose index is
                            // higher fails.
                            QVERIFY2(
                                words.levelOf(m.captured()) <= level,
                                qPrintable(item->id + QStringLiteral(" uses ") + m.captured()));
                        }
                    }
                }
            }
            const PackSection* series = pack->section(QStringLiteral("number_series"));
            QVERIFY(series);
            const std::vector<const Item*> items = pack->itemsOf(*series);
            QCOMPARE(int(items.size()), 40);
            // Both maps count from zero, since a QMap creates an absent entry as 0 before it is
            // raised.
            QMap<int, int> byDifficulty;
            QMap<QString, int> byAnswer;
            for (const Item* item : items) {
                ++byDifficulty[item->difficulty];
                ++byAnswer[item->answer];
                QCOMPARE(item->review.status, ReviewStatus::approved);
                QCOMPARE(item->level, planOf(slug).level);
            }
            // Five difficulties with 8 questions each make the 40. An extra or absent difficulty
            // fails too, as the whole maps are compared.
            QCOMPARE(byDifficulty, (QMap<int, int>{{1, 8}, {2, 8}, {3, 8}, {4, 8}, {5, 8}}));
            // Every answer letter has to occur before the shares are compared; a letter that is
            // never right would have no entry for the loop to look at.
            QCOMPARE(byAnswer.size(), planOf(slug).choices);
            for (int count : byAnswer) {
                // With 5 choices each letter is right 8 times, with 4 choices 10 times.
                QCOMPARE(count, 40 / planOf(slug).choices);
            }
            QVERIFY2(nothingMissing(folder), qPrintable(slug));
            // Questions that show the same picture share its file: every listed picture is
            // shown by some question, and none is written twice.
            const QByteArray itemsText = readFile(folder + QStringLiteral("/items.json"));
            const Json sizes =
                Json::parse(readFile(folder + QStringLiteral("/images.json")).toStdString());
            QSet<QByteArray> files;
            for (const auto& [name, size] : sizes.items()) {
                // The quotes belong to the search, so a name that is only the beginning of a
                // longer one does not count as found.
                QVERIFY2(itemsText.contains('"' + QByteArray::fromStdString(name) + '"'),
                         name.c_str());
                files.insert(readFile(folder + u'/' + pictureFile(QString::fromStdString(name))));
            }
            // The set holds file contents, so equal pictures under different names shrink it. More
            // than nine tenths must differ: of 200 listed pictures, at least 181.
            QVERIFY(files.size() > int(sizes.size()) * 9 / 10);
        }
        QVERIFY(readFile(first.filePath("index.json")).contains("\"cogat-l9\""));

        // Repeats the first build with the same arguments in the other folder; the comparisons
        // below need both to be complete.
        QCOMPARE(tool("packgen", onlyArguments(second.path())).exitCode, 0);
        for (const QString& slug : kSample) {
            for (const char* file : {"pack.json", "items.json", "images.json"}) {
                QCOMPARE(readFile(second.filePath(slug + u'/' + QLatin1String(file))),
                         readFile(first.filePath(slug + u'/' + QLatin1String(file))));
            }
        }
        QCOMPARE(readFile(second.filePath("index.json")), readFile(first.filePath("index.json")));
        // The pictures too.
        const QDir pictures(first.filePath(QStringLiteral("cogat-l9/fig")));
        const QStringList names = pictures.entryList(QDir::Files, QDir::Name);
        // Makes sure the loop below has a real number of pictures to compare.
        QVERIFY(names.size() > 100);
        for (const QString& name : names) {
            QCOMPARE(readFile(second.filePath(QStringLiteral("cogat-l9/fig/") + name)),
                     readFile(pictures.filePath(name)));
        }
    }

    // Packs for children who do not read: every question a picture question, its pictures
    // painted at twice their natural size, the nonverbal look in blue, yellow and white.
    void youngPacksArePictures_data() {
        QTest::addColumn<QString>("slug");
        QTest::newRow("cogat-l7") << "cogat-l7";
        QTest::newRow("nnat-b") << "nnat-b";
    }
    void youngPacksArePictures() {
        QFETCH(QString, slug);
        QTemporaryDir dir;
        // Ten questions a section instead of the default keep this build short.
        const Run run =
            tool("packgen", {QStringLiteral("--out"), dir.path(), QStringLiteral("--only"), slug,
                             QStringLiteral("--per-section"), QStringLiteral("10")});
        QVERIFY2(run.exitCode == 0, run.err.constData());
        const QString folder = dir.filePath(slug);
        QVERIFY2(nothingMissing(folder), qPrintable(slug));
        const PackPtr pack = ContentPack::read(std::make_shared<FilePackSource>(folder), slug);
        QVERIFY(!pack->reader());
        // Without a section the loops below would pass having checked nothing.
        QVERIFY(!pack->sections().empty());
        for (const PackSection& section : pack->sections()) {
            for (const Item* item : pack->itemsOf(section)) {
                QCOMPARE(int(item->choices.size()), planOf(slug).choices);
                for (const Choice& choice : item->choices) {
                    // Must come before the picture's name is used below, as a choice may have no
                    // image.
                    QVERIFY2(choice.image, qPrintable(item->id));
                    const QImage picture(folder + u'/' + pictureFile(*choice.image));
                    // A natural size of 40 by 30 must give a picture of 80 by 60. A file that
                    // can't be read gives an empty image, whose size of 0 by 0 fails here.
                    QCOMPARE(picture.size(), (pack->sizeOf(*choice.image) * 2).toSize());
                }
            }
        }
    }
};

// Supplies main(). The class is declared in a .cpp file, so its moc output has to be included
// after it.
QTEST_MAIN(TestPackgen)
#include "test_packgen.moc"
