#include "mwtool.h"

#include <QFile>
#include <algorithm>
#include <set>

#include "content_pack.h"
#include "specs.h"

namespace mindwick::tool {

namespace {

const char* const kUsage =
    "usage:\n"
    "  mwtool check-pack DIR     load a pack folder and describe it as JSON\n"
    "  mwtool item FILE          read one item record and write it back\n"
    "  mwtool slug TEST GRADE    the pack name for a test and a grade\n";

std::string utf8(const QString& s) {
    return s.toStdString();
}

void print(QTextStream& out, const Json& value, int indent) {
    out << QString::fromStdString(value.dump(indent)) << '\n';
}

int checkPack(const QString& folder, QTextStream& out) {
    const PackPtr pack = ContentPack::read(std::make_shared<const FilePackSource>(folder));

    Json sections = Json::array();
    for (const PackSection& section : pack->sections()) {
        Json ids = Json::array();
        for (const Item* item : pack->itemsOf(section)) {
            ids.push_back(utf8(item->id));
        }
        sections.push_back(Json{{"key", utf8(section.key())},
                                {"name", utf8(section.name())},
                                {"battery", utf8(section.battery())},
                                {"items", std::move(ids)}});
    }

    QStringList photos(pack->photos().begin(), pack->photos().end());
    photos.sort();
    Json photoList = Json::array();
    for (const QString& p : photos) {
        photoList.push_back(utf8(p));
    }

    // Every picture an item draws (stem assets and choice pictures) whose PNG is not there.
    std::set<QString> missing;
    auto check = [&](const QString& name) {
        if (!pack->source()->pathOf(ContentPack::pngName(name))) {
            missing.insert(name);
        }
    };
    for (const auto& item : pack->items()) {
        for (const QString& asset : item->assets) {
            check(asset);
        }
        for (const Choice& choice : item->choices) {
            if (choice.image) {
                check(*choice.image);
            }
        }
    }
    Json missingList = Json::array();
    for (const QString& name : missing) {
        missingList.push_back(utf8(name));
    }

    Json report = Json::object();
    report["slug"] = utf8(pack->slug());
    report["title"] = utf8(pack->title());
    report["grade"] = utf8(pack->grade());
    report["locale"] = utf8(pack->locale());
    report["reader"] = pack->reader();
    report["draft"] = pack->draft();
    report["minutesPerSection"] =
        pack->minutesPerSection() ? Json(*pack->minutesPerSection()) : Json(nullptr);
    report["sections"] = std::move(sections);
    report["itemCount"] = pack->items().size();
    report["clipCount"] = pack->clips().size();
    report["photos"] = std::move(photoList);
    report["pictures"] = Json{{"missing", std::move(missingList)}};
    print(out, report, 2);
    return 0;
}

int item(const QString& path, QTextStream& out) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw PackFileError(QStringLiteral("%1: %2").arg(path, file.errorString()));
    }
    const QByteArray bytes = file.readAll();
    const Json record =
        json::parse(std::string_view(bytes.constData(), std::size_t(bytes.size())), path);
    print(out, Item::fromJson(record).toJson(), 2);
    return 0;
}

int slug(const QString& testName, const QString& grade, QTextStream& out) {
    const QString name = testName.toLower();
    const auto found =
        std::find_if(kTestIds.begin(), kTestIds.end(), [&](TestId t) { return nameOf(t) == name; });
    if (found == kTestIds.end()) {
        throw std::invalid_argument(
            QStringLiteral("Unknown test \"%1\" (cogat, ccat, olsat or nnat)")
                .arg(testName)
                .toStdString());
    }
    out << packSlug(*found, levelForGrade(*found, grade)) << '\n';
    return 0;
}

}  // namespace

int run(const QStringList& arguments, QTextStream& out, QTextStream& err) {
    const QString command = arguments.value(0);
    try {
        if (command == QLatin1String("check-pack") && arguments.size() == 2) {
            return checkPack(arguments[1], out);
        }
        if (command == QLatin1String("item") && arguments.size() == 2) {
            return item(arguments[1], out);
        }
        if (command == QLatin1String("slug") && arguments.size() == 3) {
            return slug(arguments[1], arguments[2], out);
        }
    } catch (const std::exception& e) {
        err << "error: " << QString::fromUtf8(e.what()) << '\n';
        return 1;
    }
    err << kUsage;
    return 2;
}

}  // namespace mindwick::tool
