// Builds the question packs from the generators: one folder per pack (pack.json, items.json,
// images.json) and an index.json listing them, in the folder given. The same sources give
// byte-identical packs.
//
//   packgen --out DIR [--content DIR] [--only SLUG]... [--per-section N]
#include <QBuffer>
#include <QCommandLineParser>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QHash>
#include <QImageWriter>
#include <QPainter>
#include <QSvgRenderer>
#include <QThreadPool>
#include <atomic>
#include <cstdio>

#include "pack_builder.h"

using namespace mindwick;
using namespace mindwick::generators;

namespace {

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(bytes) != bytes.size()) {
        throw std::runtime_error(
            QStringLiteral("%1: %2").arg(path, file.errorString()).toStdString());
    }
}

// A picture of few colours (flat shapes with smooth edges usually have well under 256) as
// an indexed PNG: a third of the size on disk, the same pixels.
QImage compact(const QImage& image) {
    QHash<QRgb, int> index;
    QVector<QRgb> table;
    QImage out(image.size(), QImage::Format_Indexed8);
    for (int y = 0; y < image.height(); ++y) {
        const QRgb* from = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        uchar* to = out.scanLine(y);
        for (int x = 0; x < image.width(); ++x) {
            const QRgb colour = qUnpremultiply(from[x]);
            auto it = index.constFind(colour);
            if (it == index.constEnd()) {
                if (table.size() == 256) {
                    return image;
                }
                it = index.insert(colour, int(table.size()));
                table.append(colour);
            }
            to[x] = uchar(*it);
        }
    }
    out.setColorTable(table);
    return out;
}

// Paints the pack's pictures at twice their natural size, on every core; the bytes written.
qint64 paintPictures(const QString& dir, const BuiltPack& pack) {
    std::atomic<qint64> bytes = 0;
    std::atomic<bool> failed = false;
    QString problem;
    for (const auto& [name, figure] : pack.pictures) {
        QDir(dir).mkpath(QFileInfo(pictureFile(name)).path());
        QThreadPool::globalInstance()->start([&, name = name, figure = figure] {
            const QString path = dir + u'/' + pictureFile(name);
            QImageWriter writer(path, "png");
            if (!writer.write(compact(paintFigure(figure, 2)))) {
                if (!failed.exchange(true)) {
                    problem = QStringLiteral("%1: %2").arg(path, writer.errorString());
                }
                return;
            }
            bytes += QFileInfo(path).size();
        });
    }
    QThreadPool::globalInstance()->waitForDone();
    if (failed) {
        throw std::runtime_error(problem.toStdString());
    }
    return bytes;
}

// The object table's Twemoji drawings, read once before any painting starts, so the painting
// threads only read them.
class Twemoji {
  public:
    Twemoji(const Json& table, const QString& folder) {
        const Json* objects = json::find(table, "objects");
        for (const Json& entry : objects && objects->is_array() ? *objects : Json::array()) {
            if (!entry.is_object() || !entry.value("name", Json()).is_string() ||
                !entry.value("twemoji", Json()).is_string()) {
                continue;
            }
            QFile file(folder + u'/' + json::toQString(entry["twemoji"]) + QStringLiteral(".svg"));
            if (file.open(QIODevice::ReadOnly)) {
                m_drawings.insert(json::toQString(entry["name"]), file.readAll());
            }
        }
    }

    // Draws the object into the box; false when there is no valid drawing of it.
    bool paint(QPainter& painter, const QString& name, const QRectF& box) const {
        const auto found = m_drawings.constFind(name);
        if (found == m_drawings.constEnd()) {
            return false;
        }
        QSvgRenderer svg(*found);
        if (!svg.isValid()) {
            return false;
        }
        svg.render(&painter, box);
        return true;
    }

  private:
    QHash<QString, QByteArray> m_drawings;
};

// The object pictures of a pack, painted once per run at twice their natural 120 by 120; the
// bytes written.
qint64 paintObjects(const QString& dir, const BuiltPack& pack, const Twemoji& twemoji,
                    QHash<QString, QByteArray>& painted) {
    qint64 bytes = 0;
    for (const QString& name : pack.objects) {
        if (!painted.contains(name)) {
            QImage image(240, 240, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            if (!twemoji.paint(painter, name, QRectF(12, 12, 216, 216))) {
                throw std::runtime_error(
                    QStringLiteral("no drawing for object \"%1\"").arg(name).toStdString());
            }
            painter.end();
            QByteArray png;
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            QImageWriter writer(&buffer, "png");
            writer.write(compact(image));
            painted.insert(name, png);
        }
        QDir(dir).mkpath(QStringLiteral("obj"));
        writeFile(dir + QStringLiteral("/obj/") + QString(name).replace(u' ', u'-') +
                      QStringLiteral(".png"),
                  painted[name]);
        bytes += painted[name].size();
    }
    return bytes;
}

QByteArray dump(const Json& value) {
    return QByteArray::fromStdString(value.dump(1)) + '\n';
}

}  // namespace

int main(int argc, char** argv) {
    // Pictures with text need fonts, which need a GUI application; no window is opened.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Builds the question packs."));
    parser.addHelpOption();
    const QCommandLineOption out(QStringLiteral("out"), QStringLiteral("The packs folder."),
                                 QStringLiteral("dir"));
    const QCommandLineOption content(QStringLiteral("content"),
                                     QStringLiteral("The generators' data folder."),
                                     QStringLiteral("dir"), QStringLiteral(MINDWICK_CONTENT_DIR));
    const QCommandLineOption only(QStringLiteral("only"), QStringLiteral("Build only this pack."),
                                  QStringLiteral("slug"));
    const QCommandLineOption perSection(QStringLiteral("per-section"),
                                        QStringLiteral("Questions per section."),
                                        QStringLiteral("n"), QStringLiteral("40"));
    const QCommandLineOption twemoji(QStringLiteral("twemoji"),
                                     QStringLiteral("The folder of the Twemoji drawings."),
                                     QStringLiteral("dir"), QStringLiteral(MINDWICK_TWEMOJI_DIR));
    parser.addOptions({out, content, only, perSection, twemoji});
    parser.process(app);
    if (!parser.isSet(out)) {
        parser.showHelp(2);
    }
    try {
        QElapsedTimer timer;
        timer.start();
        QFile textsFile(parser.value(content) + QStringLiteral("/sections.json"));
        if (!textsFile.open(QIODevice::ReadOnly)) {
            throw std::runtime_error(QStringLiteral("%1: %2")
                                         .arg(textsFile.fileName(), textsFile.errorString())
                                         .toStdString());
        }
        const auto texts = readSectionTexts(textsFile.readAll(), textsFile.fileName());
        const ContentData data = ContentData::read(parser.value(content));
        // Scenes of several objects (where things are, what comes next) draw them from the same
        // drawings as the single object pictures.
        const Twemoji twemojiDrawings(data.objects, parser.value(twemoji));
        setObjectPainter(
            [&twemojiDrawings](QPainter& painter, const QString& name, const QRectF& box) {
                return twemojiDrawings.paint(painter, name, box);
            });
        const GeneratorSet generators(data);
        QHash<QString, QByteArray> objectPictures;
        const QString folder = parser.value(out);
        QDir().mkpath(folder);
        const QStringList wanted = parser.values(only);
        Json index = Json::array();
        qint64 totalBytes = 0;
        qint64 pictures = 0;
        int built = 0;
        for (const PackPlan& plan : packPlans()) {
            if (!wanted.isEmpty() && !wanted.contains(plan.slug)) {
                continue;
            }
            const BuiltPack pack =
                buildPack(plan, texts, parser.value(perSection).toInt(), &generators);
            if (pack.sections() == 0) {
                std::printf("%-12s no section has a generator yet; left out\n",
                            qPrintable(plan.slug));
                continue;
            }
            const QString dir = folder + u'/' + plan.slug;
            // A fresh folder: no picture of an earlier build stays behind.
            QDir(dir).removeRecursively();
            QDir().mkpath(dir);
            const QByteArray items = dump(pack.items);
            const QByteArray images = dump(pack.images);
            // The version follows the content (pictures included), so a changed pack is offered
            // as an update; it is written into the description too, where the catalogue reads it.
            QCryptographicHash hash(QCryptographicHash::Sha256);
            hash.addData(dump(pack.pack) + items + images);
            for (const auto& [name, figure] : pack.pictures) {
                hash.addData(name.toUtf8());
                hash.addData(QByteArray::fromStdString(figure.toJson().dump()));
            }
            const QByteArray version = hash.result().toHex().left(12);
            Json described = pack.pack;
            described["version"] = version.toStdString();
            const QByteArray description = dump(described);
            writeFile(dir + QStringLiteral("/pack.json"), description);
            writeFile(dir + QStringLiteral("/items.json"), items);
            writeFile(dir + QStringLiteral("/images.json"), images);
            totalBytes += items.size() + description.size() + images.size();
            totalBytes += paintPictures(dir, pack);
            totalBytes += paintObjects(dir, pack, twemojiDrawings, objectPictures);
            pictures += qint64(pack.pictures.size() + pack.objects.size());
            index.push_back(Json{{"slug", json::toStd(plan.slug)},
                                 {"title", json::toStd(plan.title)},
                                 {"grade", json::toStd(plan.grade)},
                                 {"version", version.toStdString()},
                                 {"format", 1}});
            std::printf("%-12s %d sections, %zu questions, %zu pictures%s\n", qPrintable(plan.slug),
                        pack.sections(), pack.items.size(),
                        pack.pictures.size() + std::size_t(pack.objects.size()),
                        pack.draft ? ", draft" : "");
            ++built;
        }
        writeFile(folder + QStringLiteral("/index.json"), dump(Json{{"packs", index}}));
        // Budgets for all the packs together: 4 minutes on two cores, 150 MB.
        const double seconds = double(timer.elapsed()) / 1000.0;
        const double megabytes = double(totalBytes) / 1e6;
        std::printf("%d packs, %lld pictures in %.1f s (budget 240 s), %.1f MB (budget 150 MB)\n",
                    built, static_cast<long long>(pictures), seconds, megabytes);
        if (seconds > 240 || megabytes > 150) {
            std::printf("over budget\n");
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "packgen: %s\n", e.what());
        return 1;
    }
    return 0;
}
