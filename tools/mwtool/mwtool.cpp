/*
 * Carries out one command on packs, zips, the site's catalogue or speech, and writes the result to
 * the streams it is given. run() chooses the command by its name and number of arguments. The
 * command functions throw when they fail, and run() turns that into an error line and exit code 1;
 * download() also reports a failed download itself. Publishing has an order: zipPack() makes a zip
 * from a folder, and catalogue() later reads pack.json back out of the zips to write the index.
 */
#include "mwtool.h"

#include <QFile>
#include <algorithm>
#include <set>

#include <zip.h>
#include <QDirIterator>
#include <QEventLoop>
#include <QSaveFile>
#include <QTemporaryDir>

#include "content_pack.h"
#include "espeak_engine.h"
#include "pack_library.h"
#include "settings.h"
#include "sha256.h"
#include "site_address.h"
#include "speakable.h"
#include "specs.h"
#include "sync_wait.h"

namespace mindwick::tool {

namespace {

// Printed when no command matches. The argument counts tested in run() must agree with the forms
// given here.
const char* const kUsage =
    "usage:\n"
    "  mwtool check-pack DIR     load a pack folder and describe it as JSON\n"
    "  mwtool item FILE          read one item record and write it back\n"
    "  mwtool slug TEST GRADE    the pack name for a test and a grade\n"
    "  mwtool zip-pack DIR OUT.zip\n"
    "                            zip a pack folder for publishing\n"
    "  mwtool catalogue SITE_DIR write SITE_DIR/packs/index.json for the zips in SITE_DIR/packs\n"
    "  mwtool download --site URL --installed DIR SLUG\n"
    "                            download and install a pack as the program does\n"
    "  mwtool speak TEXT [--rate R] [--wav FILE]\n"
    "                            the speakable form and the words as the voice says them\n";

std::string utf8(const QString& s) {
    return s.toStdString();
}

void print(QTextStream& out, const Json& value, int indent) {
    out << QString::fromStdString(value.dump(indent)) << '\n';
}

// Describes a pack as JSON. A folder that can't be loaded throws, but absent pictures are only
// listed: the result is still 0, so a caller has to read pictures.missing.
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
    // Sorted so that the report does not depend on the order in which the pack holds its photos.
    photos.sort();
    Json photoList = Json::array();
    for (const QString& p : photos) {
        photoList.push_back(utf8(p));
    }

    // Every picture an item draws (stem assets and choice pictures) whose PNG is not there.
    std::set<QString> missing;
    // Collects into a set, so a picture used by many items is listed once and the list comes out
    // sorted.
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
            // A choice may be text only and then has no picture to look for.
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
    // An untimed pack gives null, which a reader of the report can tell from a number of minutes.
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

// Passes a record through Item and back, so the output shows the record as the program understands
// it.
int item(const QString& path, QTextStream& out) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw PackFileError(QStringLiteral("%1: %2").arg(path, file.errorString()));
    }
    const QByteArray bytes = file.readAll();
    // The view points into bytes without copying, so bytes must live until parsing is done.
    const Json record =
        json::parse(std::string_view(bytes.constData(), std::size_t(bytes.size())), path);
    print(out, Item::fromJson(record).toJson(), 2);
    return 0;
}

// The test name is compared in lower case, so "CogAT" and "cogat" both work. The grade goes on as
// typed.
int slug(const QString& testName, const QString& grade, QTextStream& out) {
    const QString name = testName.toLower();
    const auto found =
        std::find_if(kTestIds.begin(), kTestIds.end(), [&](TestId t) { return nameOf(t) == name; });
    if (found == kTestIds.end()) {
        // The message quotes the name as it was typed, not its lower-case form.
        throw std::invalid_argument(
            QStringLiteral("Unknown test \"%1\" (cogat, ccat, olsat or nnat)")
                .arg(testName)
                .toStdString());
    }
    out << packSlug(*found, levelForGrade(*found, grade)) << '\n';
    return 0;
}

// Writes a zip from pairs of a name inside the zip and a path on disk. libzip reads the files only
// when the archive is closed, so they must stay in place until this function returns.
void writeZip(const QString& out, const QList<std::pair<QString, QString>>& files) {
    int error = 0;
    // ZIP_TRUNCATE ignores what an existing file holds, so entries from an earlier run can't
    // survive.
    zip_t* archive = zip_open(out.toUtf8().constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive) {
        throw PackFileError(out + QStringLiteral(": cannot be created"));
    }
    for (const auto& [name, path] : files) {
        // Start 0 and length -1 take the whole file.
        zip_source_t* source = zip_source_file(archive, path.toUtf8().constData(), 0, -1);
        const zip_int64_t index =
            source ? zip_file_add(archive, name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8)
                   : -1;
        // A successful zip_file_add hands the source over to the archive. Only after a failure is
        // it still ours to free; freeing a null source does nothing.
        if (index < 0) {
            zip_source_free(source);
            zip_discard(archive);
            throw PackFileError(path + QStringLiteral(": cannot be zipped"));
        }
        zip_file_set_mtime(archive, zip_uint64_t(index), 0, 0);  // reproducible zips
    }
    // The zip is written here, so a full disk or an unreadable file shows up at this point. A
    // failed close leaves the archive open, and it has to be discarded.
    if (zip_close(archive) != 0) {
        zip_discard(archive);
        throw PackFileError(out + QStringLiteral(": cannot be written"));
    }
}

// One entry's content from an in-memory zip.
QByteArray zipEntry(const QByteArray& zipBytes, const QString& name) {
    zip_error_t error;
    zip_error_init(&error);
    // The 0 tells libzip not to free the buffer. It reads straight from zipBytes, which must
    // therefore outlive the archive.
    zip_source_t* source =
        zip_source_buffer_create(zipBytes.constData(), zip_uint64_t(zipBytes.size()), 0, &error);
    // An opened archive owns the source and frees it on closing. If opening fails, the source is
    // freed below instead.
    zip_t* archive = source ? zip_open_from_source(source, ZIP_RDONLY, &error) : nullptr;
    zip_error_fini(&error);
    if (!archive) {
        zip_source_free(source);
        throw FormatError(QStringLiteral("not a zip file"));
    }
    QByteArray content;
    zip_file_t* file = zip_fopen(archive, name.toUtf8().constData(), 0);
    if (file) {
        char buffer[65536];
        zip_int64_t n;
        // Reads in pieces of at most 65536 bytes: an entry of 150000 bytes arrives as 65536, 65536
        // and 18928.
        while ((n = zip_fread(file, buffer, sizeof buffer)) > 0) {
            content.append(buffer, qsizetype(n));
        }
        zip_fclose(file);
    }
    zip_close(archive);
    // The throw waits until the archive is closed, or it would leak. The file pointer is only
    // compared with null here, not used.
    if (!file) {
        throw FormatError(QStringLiteral("the zip has no %1").arg(name));
    }
    return content;
}

int zipPack(const QString& folder, const QString& out, QTextStream& output) {
    // Loading first refuses a folder the program could not read.
    const PackPtr pack = ContentPack::read(std::make_shared<const FilePackSource>(folder));
    QList<std::pair<QString, QString>> files;  // zip name, path
    // Hidden files are asked for by name, as the iterator would otherwise leave them out.
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString name = QDir(folder).relativeFilePath(path);
        // The name is relative to the pack folder, so only a .version at its top is left out;
        // "sub/.version" would be packed.
        if (name != QLatin1String(".version")) {
            files.append({name, path});
        }
    }
    // The iterator promises no order, and a zip keeps its entries in the order they were added.
    // Pairs sort by the name in the zip first.
    std::sort(files.begin(), files.end());  // the same folder always gives the same zip
    writeZip(out, files);
    output << "zipped " << pack->slug() << " (" << files.size() << " files) to " << out << '\n';
    return 0;
}

// Builds the index from the zips themselves, in order of file name. One zip that can't be read or
// lacks a required field stops the whole run before the index is touched.
int catalogue(const QString& siteFolder, QTextStream& output) {
    const QDir packs(siteFolder + QStringLiteral("/packs"));
    Json entries = Json::array();
    for (const QString& name :
         packs.entryList({QStringLiteral("*.zip")}, QDir::Files, QDir::Name)) {
        QFile file(packs.filePath(name));
        if (!file.open(QIODevice::ReadOnly)) {
            throw PackFileError(file.fileName() + QStringLiteral(": cannot be read"));
        }
        // The zip is held in memory whole, so the hash, the size and the description all come from
        // the same bytes.
        const QByteArray zip = file.readAll();
        const Json description = json::parse(
            zipEntry(zip, QStringLiteral("pack.json")).toStdString(), name + "/pack.json");
        // The version is optional. When it is absent or not a string, the first 12 hex digits of
        // the zip's SHA-256 take its place, so different content gets a different version.
        const Json* version = json::find(description, "version");
        entries.push_back(Json{
            {"slug", json::requireString(description, "slug", name).toStdString()},
            {"title", json::requireString(description, "title", name).toStdString()},
            {"grade", json::requireString(description, "grade", name).toStdString()},
            {"version", version && version->is_string() ? version->get<std::string>()
                                                        : sha256Hex(zip).left(12).toStdString()},
            {"sha256", sha256Hex(zip).toStdString()},
            {"bytes", zip.size()},
            {"format", 1},
            {"file", name.toStdString()}});
    }
    const QString path = packs.filePath(QStringLiteral("index.json"));
    // QSaveFile writes to a temporary file and replaces the index on commit, so a failure leaves
    // the old index as it was.
    QSaveFile index(path);
    const QByteArray text = QByteArray::fromStdString(Json{{"packs", entries}}.dump(2)) + '\n';
    if (!index.open(QIODevice::WriteOnly) || index.write(text) != text.size() || !index.commit()) {
        throw PackFileError(path + QStringLiteral(": cannot be written"));
    }
    output << "wrote " << path << " (" << entries.size() << " packs)\n";
    return 0;
}

// Returns 1 when the download itself fails and throws for an unusable address or a file that can't
// be written.
int download(const QString& site, const QString& installed, const QString& slug, QTextStream& out,
             QTextStream& err) {
    const std::optional<QUrl> address = acceptSiteAddress(site);
    if (!address) {
        throw std::invalid_argument("the site must be an https address (or http on this computer)");
    }
    QTemporaryDir empty;  // no packaged or shipped packs: only what the site offers
    // The library gets this temporary folder as its assets, so an index without packs has to be in
    // place before it opens.
    QDir().mkpath(empty.filePath(QStringLiteral("assets/packs")));
    QFile index(empty.filePath(QStringLiteral("assets/packs/index.json")));
    if (!index.open(QIODevice::WriteOnly) || index.write("{\"packs\": []}") < 0) {
        throw PackFileError(index.fileName() + QStringLiteral(": cannot be written"));
    }
    // Closing flushes the text to disk before the library reads it.
    index.close();
    QDir().mkpath(installed);
    auto library = PackLibrary::open(AssetReader(empty.path()), std::nullopt, installed, *address);
    QString lastLabel;
    // The handler uses this function's variables by reference. That holds while syncWait() keeps
    // the function from returning until the work is done.
    QObject::connect(library.get(), &PackLibrary::changed, [&] {
        // The library may report a change when this pack has no download in progress; there is
        // nothing to print then.
        if (!library->progress().contains(slug)) {
            return;
        }
        const auto info = library->info(slug);
        // A pack without info counts as 0 bytes for the label.
        const QString label =
            downloadProgressLabel(info ? info->bytes : 0, library->progress().value(slug));
        // Progress can change many times without changing the label, so a line is printed only
        // when its text is new. The flush shows it while the download is still running.
        if (label != lastLabel) {
            lastLabel = label;
            out << label << '\n';
            out.flush();
        }
    });
    // The local index is empty, so the site's list is fetched before the pack is asked for.
    syncWait(library->refresh());
    // Only a download failure is caught here, to print its own message without the "error:"
    // prefix. Anything else, a failed refresh included, goes on to run().
    try {
        syncWait(library->download(slug));
    } catch (const PackDownloadException& e) {
        err << e.message() << '\n';
        return 1;
    }
    out << "installed " << slug << ' ' << library->installed().value(slug) << '\n';
    return 0;
}

// Prints the speakable form of a text, then each word the synthesiser says with its UTF-16
// offsets in that form, and writes the audio to a WAV file when asked.
int speak(const QStringList& arguments, QTextStream& out) {
    QString text;
    double rate = Settings::kDefaultRate;
    std::optional<QString> wav;
    // Starts at 1 because argument 0 is the command. Options and text may come in any order:
    // "speak hello --rate 0.4" and "speak --rate 0.4 hello" do the same.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        // An option counts only if a value follows. As the last argument, "--rate" is taken for
        // the text, or refused if there is a text already.
        if (arguments[i] == QLatin1String("--rate") && i + 1 < arguments.size()) {
            bool ok = false;
            rate = arguments[++i].toDouble(&ok);
            if (!ok || rate < 0 || rate > 1) {
                throw std::invalid_argument("the rate must be a number from 0 to 1");
            }
        } else if (arguments[i] == QLatin1String("--wav") && i + 1 < arguments.size()) {
            wav = arguments[++i];
        } else if (text.isNull()) {
            text = arguments[i];
        } else {
            throw std::invalid_argument("give the text as one argument (quote it)");
        }
    }
    // Checked after the arguments, so a mistake in them is reported even where the engine can't
    // start.
    if (!EspeakEngine::instance().available()) {
        throw std::runtime_error("the speech engine (espeak-ng) cannot start");
    }
    const QString spoken = speakable(text);
    out << spoken << '\n';
    // The engine gets the speakable form, not the text as typed, so the offsets printed below fit
    // the line just written.
    const Synthesis speech =
        EspeakEngine::instance().synthesizeAll(spoken, QStringLiteral("en-US"), rate);
    for (const SpokenWord& word : speech.words) {
        out << word.start << ' ' << word.end << ' ' << word.word << '\n';
    }
    if (wav) {
        // An existing WAV file is replaced only when the new one is complete.
        QSaveFile file(*wav);
        if (!file.open(QIODevice::WriteOnly) || file.write(speech.wav()) < 0 || !file.commit()) {
            throw std::runtime_error(("cannot write " + *wav).toStdString());
        }
    }
    return 0;
}

}  // namespace

// Gives 0 for success, 1 for a command that failed and 2 for a command line it does not know.
int run(const QStringList& arguments, QTextStream& out, QTextStream& err) {
    // With no arguments this is an empty string, which matches no command and leads to the usage
    // text.
    const QString command = arguments.value(0);
    try {
        // The count includes the command's own name, so "check-pack DIR" has 2 arguments.
        if (command == QLatin1String("check-pack") && arguments.size() == 2) {
            return checkPack(arguments[1], out);
        }
        if (command == QLatin1String("item") && arguments.size() == 2) {
            return item(arguments[1], out);
        }
        if (command == QLatin1String("slug") && arguments.size() == 3) {
            return slug(arguments[1], arguments[2], out);
        }
        if (command == QLatin1String("zip-pack") && arguments.size() == 3) {
            return zipPack(arguments[1], arguments[2], out);
        }
        if (command == QLatin1String("catalogue") && arguments.size() == 2) {
            return catalogue(arguments[1], out);
        }
        // The options have fixed places: --site, the address, --installed, the folder, then the
        // slug.
        if (command == QLatin1String("download") && arguments.size() == 6 &&
            arguments[1] == QLatin1String("--site") &&
            arguments[3] == QLatin1String("--installed")) {
            return download(arguments[2], arguments[4], arguments[5], out, err);
        }
        // Only a lower limit is set, as speak() reads its options itself.
        if (command == QLatin1String("speak") && arguments.size() >= 2) {
            return speak(arguments, out);
        }
    } catch (const std::exception& e) {
        err << "error: " << QString::fromUtf8(e.what()) << '\n';
        return 1;
    }
    // Reached by an unknown command and also by a known one with the wrong number of arguments.
    err << kUsage;
    return 2;
}

}  // namespace mindwick::tool
