// Assembling a practice test when the test screen opens, goal: at most 5 ms for every kind, over
// a pack of 600 picture questions (six sections of 100, two per battery) for a child with 20,000
// answered ids (other packs' questions, and this pack's: all of them, or two in three). With
// photographs wanted, a question's pictures are checked for photographs; every question's when
// the child has answered them all, the slowest case.
// Each figure is the median of many runs on this machine.
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <random>
#include <vector>

#include "content_pack.h"
#include "practice_test.h"
#include "state_fixture.h"
#include "test_kinds.h"

using namespace mindwick;
using namespace mindwick::testing;

namespace {

constexpr int kPerSection = 100;
constexpr int kAnswered = 20000;
constexpr int kRuns = 400;
constexpr double kBudgetMs = 5;

QList<SectionSpec> packSections() {
    return {{"verbal_analogies", "Verbal Analogies", "verbal", kPerSection},
            {"sentence_completion", "Sentence Completion", "verbal", kPerSection},
            {"number_analogies", "Number Analogies", "quantitative", kPerSection},
            {"number_series", "Number Series", "quantitative", kPerSection},
            {"figure_matrices", "Figure Matrices", "nonverbal", kPerSection},
            {"paper_folding", "Paper Folding", "nonverbal", kPerSection}};
}

Json readJson(const QString& file) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
        qFatal("cannot read %s", qPrintable(file));
    }
    return Json::parse(f.readAll().toStdString());
}

void writeJson(const QString& file, const Json& value) {
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        qFatal("cannot write %s", qPrintable(file));
    }
    f.write(QByteArray::fromStdString(value.dump()));
}

// The fixture's text questions turned into matrices of object pictures; two in three pictures
// have a photograph, so about a third of the questions are photo-ready.
PackPtr writePack(const QString& folder) {
    writeSectionsPack(folder, QStringLiteral("cogat-l9"), packSections(), true);
    Json photos = Json::array();
    for (int p = 0; p < 150; ++p) {
        if (p % 3 != 0) {
            photos.push_back("p" + std::to_string(p));
        }
    }
    Json description = readJson(folder + "/pack.json");
    description["photos"] = photos;
    writeJson(folder + "/pack.json", description);
    Json items = readJson(folder + "/items.json");
    for (std::size_t i = 0; i < items.size(); ++i) {
        const auto picture = [i](int k) {
            return "obj/p" + std::to_string((i * 7 + std::size_t(k) * 13) % 150) + ".svg";
        };
        items[i]["layout"] =
            Json{{"type", "matrix2x2"},
                 {"cells", Json::array({picture(0), picture(1), picture(2), nullptr})}};
        items[i]["choices"] = Json::array({Json{{"id", "A"}, {"image", picture(3)}},
                                           Json{{"id", "B"}, {"image", picture(4)}},
                                           Json{{"id", "C"}, {"image", picture(5)}}});
    }
    writeJson(folder + "/items.json", items);
    return ContentPack::read(std::make_shared<FilePackSource>(folder));
}

// Every `step`th question of the pack but the first (all with step 1: none left unanswered),
// and other packs' questions for the rest.
QSet<QString> answeredIds(const ContentPack& pack, std::size_t step) {
    QSet<QString> answered;
    answered.reserve(kAnswered);
    for (std::size_t i = 0; i < pack.items().size(); ++i) {
        if (step == 1 || i % step != 0) {
            answered.insert(pack.items()[i]->id);
        }
    }
    for (int i = 0; answered.size() < kAnswered; ++i) {
        answered.insert(QStringLiteral("other-%1").arg(i));
    }
    return answered;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace

int main() {
    QTemporaryDir dir;
    const PackPtr pack = writePack(dir.path());
    std::printf("a practice test over %zu questions in %zu sections, %d answered ids\n",
                pack->items().size(), pack->sections().size(), kAnswered);
    std::mt19937 random(std::random_device{}());
    struct Case {
        const char* what;
        std::size_t step;
        bool photos;
    };
    for (const Case& c : {Case{"all answered, photographs wanted", 1, true},
                          Case{"two in three answered, photographs wanted", 3, true},
                          Case{"all answered, no photographs", 1, false}}) {
        std::printf(" %s\n", c.what);
        const QSet<QString> answered = answeredIds(*pack, c.step);
        for (const TestKind kind : testKindsOf(*pack)) {
            std::vector<double> runs;
            std::size_t asked = 0;
            for (int run = 0; run < kRuns; ++run) {
                QElapsedTimer timer;
                timer.start();
                const AssembledTest test = buildTest(*pack, kind, answered, c.photos, random);
                runs.push_back(double(timer.nsecsElapsed()) / 1e6);
                asked = 0;
                for (const TestPart& part : test) {
                    asked += part.questions.size();
                }
            }
            const QByteArray what =
                QStringLiteral("%1, %2 questions").arg(titleOf(kind)).arg(asked).toUtf8();
            std::printf("  %-40s median %6.3f ms (min %.3f, max %.3f, %zu runs) | budget %.0f ms\n",
                        what.constData(), median(runs), *std::min_element(runs.begin(), runs.end()),
                        *std::max_element(runs.begin(), runs.end()), runs.size(), kBudgetMs);
        }
    }
    return 0;
}
