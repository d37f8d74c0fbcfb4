/*
 * Tests unpackPackZip, limitsFor and sha256Hex with Qt Test. For the unpacking tests, makeZip
 * turns a list of Entry values into the bytes of a real zip, and a Place supplies fresh folders on
 * disk. The bytes then go through unpackPackZip, and the test either compares the files found in
 * the Place with the expected ones or demands an UnsafeZipError. Many refusals are followed by a
 * check that nothing landed outside the unpack folder. Limits are tested on both sides of the
 * boundary, so an accepted case sits next to a refused one.
 */
#include <zip.h>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <limits>
#include <stdexcept>

#include "pack_unzip.h"
#include "sha256.h"

using namespace mindwick;

namespace {

// Being a qint64 keeps products such as 200 * kMiB in 64 bits and gives them the exact type that
// the qint64 test columns require.
constexpr qint64 kMiB = 1024 * 1024;
// A Unix mode sits in the upper 16 bits of the external attributes. 0100000 marks a regular file
// and 0644 holds the permissions. The u suffix keeps the shift unsigned, as the result uses the
// top bit.
constexpr zip_uint32_t kUnixFile = 0100644u << 16;

// The tests fill this with designated initializers, which must follow the order of declaration, so
// moving a field breaks their calls.
struct Entry {
    QByteArray name;
    QByteArray data = {};
    bool stored = false;  // no compression, so the test can find and damage the bytes
    bool folder = false;  // a folder entry made with zip_dir_add
    // Zero cannot mean "not set" here, because ZIP_OPSYS_DOS is 0.
    int system = -1;      // when set, the external attributes below are written
    zip_uint32_t attributes = 0;
};

// Builds a zip with libzip's writer. Names go in as raw bytes (libzip marks them UTF-8 only
// when they are), so every hostile name reaches the reader exactly as written here.
QByteArray makeZip(const QList<Entry>& entries) {
    // The folder is deleted when the function returns, so the zip has to be read into memory
    // before that.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("pack.zip"));
    int error = 0;
    zip_t* archive =
        zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (archive == nullptr) {
        throw std::runtime_error("cannot create a zip");
    }
    for (const Entry& entry : entries) {
        zip_int64_t index = -1;
        if (entry.folder) {
            index = zip_dir_add(archive, entry.name.constData(), ZIP_FL_ENC_GUESS);
        } else {
            // The last argument, 0, leaves the buffer owned by the caller. libzip reads it only in
            // zip_close, so the entries must stay alive and unchanged until then.
            zip_source_t* source = zip_source_buffer(archive, entry.data.constData(),
                                                     zip_uint64_t(entry.data.size()), 0);
            // Without ZIP_FL_OVERWRITE, libzip refuses a second entry with exactly the same name,
            // and makeZip then throws.
            index = source ? zip_file_add(archive, entry.name.constData(), source, ZIP_FL_ENC_GUESS)
                           : -1;
            if (index < 0) {
                // zip_file_add takes over the source only when it succeeds, so after a failure it
                // must be freed here. A null source is accepted and ignored.
                zip_source_free(source);
            }
        }
        if (index < 0) {
            // The message belongs to the archive, so it is copied before zip_discard frees both.
            const std::string why = zip_strerror(archive);
            zip_discard(archive);
            throw std::runtime_error("cannot add " + entry.name.toStdString() + ": " + why);
        }
        if (entry.stored) {
            zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_STORE, 0);
        }
        if (entry.system >= 0) {
            zip_file_set_external_attributes(archive, zip_uint64_t(index), 0,
                                             zip_uint8_t(entry.system), entry.attributes);
        }
    }
    // This is where the zip is actually written. On success the archive handle is gone; on failure
    // it stays open and still needs zip_discard.
    if (zip_close(archive) != 0) {
        const std::string why = zip_strerror(archive);
        zip_discard(archive);
        throw std::runtime_error("cannot write the zip: " + why);
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw std::runtime_error("cannot read the zip back");
    }
    return file.readAll();
}

// A throw-away base folder holding the unpack folder and an empty sibling: whatever escapes
// the unpack folder lands in the base or the sibling, where the tests look for it.
struct Place {
    // Must stay the first member: folder and outside are initialized from it, in order of
    // declaration.
    QTemporaryDir base;
    QString folder = base.filePath(QStringLiteral("pack.tmp"));
    QString outside = base.filePath(QStringLiteral("outside"));

    Place() {
        QDir().mkpath(folder);
        QDir().mkpath(outside);
    }

    bool nothingOutside() const {
        // The Hidden and System flags make dot files, dangling links and special files count as
        // escapes too.
        const QStringList inBase =
            QDir(base.path())
                .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        const QStringList inSibling = QDir(outside).entryList(QDir::AllEntries | QDir::Hidden |
                                                              QDir::System | QDir::NoDotAndDotDot);
        // entryList sorts by name, so the expected list must be in that order. The comparison also
        // fails if the unpack folder itself has disappeared.
        return inBase == QStringList{QStringLiteral("outside"), QStringLiteral("pack.tmp")} &&
               inSibling.isEmpty();
    }

    // Every file under the unpack folder by its relative path, with its content.
    QMap<QString, QByteArray> files() const {
        // A QMap is ordered by key, so comparing two of them does not depend on the order in which
        // the disk lists the files.
        QMap<QString, QByteArray> found;
        // Only files are listed. A folder, even an empty one, does not show up in the result.
        QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System,
                        QDirIterator::Subdirectories);
        const QDir root(folder);
        while (it.hasNext()) {
            const QString path = it.next();
            QFile file(path);
            // A file that cannot be opened is still recorded, with a marker as its content, so it
            // shows up as a mismatch and not as a missing name.
            found.insert(root.relativeFilePath(path),
                         file.open(QIODevice::ReadOnly) ? file.readAll() : "(unreadable)");
        }
        return found;
    }
};

// The fixed seed yields the same bytes on each run. Such bytes hardly compress, so a zip made from
// them stays about as large as its content.
QByteArray randomBytes(qsizetype size, quint32 seed) {
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator generator(seed);
    for (char& byte : bytes) {
        byte = char(generator.bounded(256));
    }
    return bytes;
}

// Far above what the tests using it unpack, so a refusal under these limits comes from something
// other than size or count.
const UnzipLimits kRoomy{64 * kMiB, 20000};

}  // namespace

// Qt Test runs the private slots as tests. A slot ending in _data is not a test itself: it fills a
// table, and the slot with the same name without the ending runs once per row.
class TestPackUnzip : public QObject {
    Q_OBJECT

  private slots:
    void sha256KnownDigests_data() {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QString>("digest");
        QTest::newRow("empty")
            << QByteArray() << "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855";
        QTest::newRow("abc") << QByteArray("abc")
                             << "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";
        // The input is 56 bytes. With the padding byte and the 8-byte length it needs 65, one more
        // than a 64-byte block holds, so the padding spills into a second block.
        QTest::newRow("two blocks")
            << QByteArray("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq")
            << "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1";
    }

    void sha256KnownDigests() {
        QFETCH(QByteArray, input);
        QFETCH(QString, digest);
        // The comparison is case-sensitive, so the digest must be in lowercase hex.
        QCOMPARE(sha256Hex(input), digest);
    }

    void sha256AgreesWithQtOnAMebibyte() {
        // A mebibyte is exactly 16384 blocks of 64 bytes, so the padding fills a block of its own.
        const QByteArray bytes = randomBytes(kMiB, 7);
        const QString expected = QString::fromLatin1(
            QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
        QCOMPARE(sha256Hex(bytes), expected);
    }

    // Six entries give five files, since "obj/" is only a folder. No entry exists for
    // audio/en/directions, so the unpacker has to create missing parent folders itself.
    void unpacksAPack() {
        const QByteArray picture = randomBytes(5000, 1);
        const QByteArray zip = makeZip({
            {.name = "pack.json", .data = "{\"slug\": \"cogat-l7\"}"},
            {.name = "obj/", .folder = true},
            {.name = "obj/cat.png", .data = picture, .stored = true},
            {.name = "obj/caf\xc3\xa9.png", .data = "cafe"},
            {.name = "audio/en/directions/one.mp3", .data = "mp3"},
            {.name = "empty.txt"},
        });
        Place place;
        unpackPackZip(zip, place.folder, limitsFor(zip.size()));
        const QMap<QString, QByteArray> expected{
            {QStringLiteral("pack.json"), "{\"slug\": \"cogat-l7\"}"},
            {QStringLiteral("obj/cat.png"), picture},
            {QString::fromUtf8("obj/caf\xc3\xa9.png"), "cafe"},
            {QStringLiteral("audio/en/directions/one.mp3"), "mp3"},
            {QStringLiteral("empty.txt"), ""},
        };
        QCOMPARE(place.files(), expected);
        QVERIFY(place.nothingOutside());
    }

    // Where a backslash is an ordinary character in file names, an unpacker that did not replace
    // it would create one file called "obj\cat.png", and the comparison would fail.
    void backslashesSeparateFolders() {
        const QByteArray zip = makeZip({
            {.name = "obj\\cat.png", .data = "cat"},
            {.name = "audio\\en\\one.mp3", .data = "mp3"},
        });
        Place place;
        unpackPackZip(zip, place.folder, kRoomy);
        const QMap<QString, QByteArray> expected{
            {QStringLiteral("obj/cat.png"), "cat"},
            {QStringLiteral("audio/en/one.mp3"), "mp3"},
        };
        QCOMPARE(place.files(), expected);
    }

    // The second content is shorter on purpose. Writing it over the first without truncating would
    // leave "second and longer".
    void laterDuplicateReplacesEarlier() {
        // Two spellings of one name after the backslash replacement.
        const QByteArray zip = makeZip({
            {.name = "obj/cat.png", .data = "first, and longer"},
            {.name = "obj\\cat.png", .data = "second"},
        });
        Place place;
        unpackPackZip(zip, place.folder, kRoomy);
        QCOMPARE(place.files().value(QStringLiteral("obj/cat.png")), QByteArray("second"));
    }

    void acceptsOrdinaryNames_data() {
        // The names are wrapped in QByteArray because Qt Test stores a bare string literal as a
        // QString, which would not match this column's type.
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QString>("path");
        QTest::newRow("device name inside a word") << QByteArray("console.txt") << "console.txt";
        QTest::newRow("COM with two digits") << QByteArray("com10.txt") << "com10.txt";
        QTest::newRow("LPT without digit") << QByteArray("lpt.json") << "lpt.json";
        QTest::newRow("leading dot") << QByteArray(".hidden") << ".hidden";
        QTest::newRow("dots inside") << QByteArray("a.b/x..y.png") << "a.b/x..y.png";
        QTest::newRow("space inside") << QByteArray("my pack/a b.txt") << "my pack/a b.txt";
        // The empty part between the slashes is dropped, which is why the expected path has a
        // column of its own.
        QTest::newRow("doubled slash") << QByteArray("a//b.txt") << "a/b.txt";
    }

    void acceptsOrdinaryNames() {
        QFETCH(QByteArray, name);
        QFETCH(QString, path);
        const QByteArray zip = makeZip({{.name = name, .data = "x"}});
        Place place;
        unpackPackZip(zip, place.folder, kRoomy);
        // Comparing the whole key list also catches any extra file.
        QCOMPARE(place.files().keys(), QStringList{path});
    }

    void refusesNames_data() {
        QTest::addColumn<QByteArray>("name");
        QTest::newRow("absolute") << QByteArray("/abs.txt");
        QTest::newRow("absolute with backslash") << QByteArray("\\abs.txt");
        QTest::newRow("parent") << QByteArray("../x");
        // Goes into a, then up twice, and so ends one level above the unpack folder.
        QTest::newRow("parent further down") << QByteArray("a/../../x");
        // This path would resolve to x inside the unpack folder, yet it must be refused: a ".."
        // part is not allowed even where it does no harm.
        QTest::newRow("parent with backslashes") << QByteArray("a\\..\\x");
        QTest::newRow("drive") << QByteArray("C:/x");
        // On Windows this means x in the current folder of drive C, although no slash follows the
        // colon.
        QTest::newRow("drive-relative") << QByteArray("c:x");
        // On NTFS this names the stream b of the file a.
        QTest::newRow("stream") << QByteArray("a:b");
        QTest::newRow("device") << QByteArray("CON");
        // Windows reserves device names even when an extension follows.
        QTest::newRow("device with extension") << QByteArray("con.txt");
        QTest::newRow("device in a folder") << QByteArray("obj/NUL.png");
        QTest::newRow("numbered device") << QByteArray("COM1");
        QTest::newRow("numbered device, extension") << QByteArray("lpt9.json");
        QTest::newRow("console input") << QByteArray("a/CONIN$");
        QTest::newRow("device as folder") << QByteArray("aux/x.txt");
        // Windows strips dots and spaces from the end of a name, so "a." and "a" would be the same
        // folder there.
        QTest::newRow("trailing dot") << QByteArray("a./b");
        QTest::newRow("trailing space") << QByteArray("a /b");
        QTest::newRow("dot part") << QByteArray("a/./b");
        // A \x escape takes in every hex digit after it, so the next character must not be one; y
        // is fine.
        QTest::newRow("control character") << QByteArray("x\x01y");
        QTest::newRow("delete character") << QByteArray("x\x7fy");
        QTest::newRow("Windows wildcard") << QByteArray("obj/cat?.png");
        // The byte 0xff never occurs in valid UTF-8.
        QTest::newRow("not UTF-8") << QByteArray("obj/\xff.png");
        QTest::newRow("empty") << QByteArray("");
    }

    void refusesNames() {
        QFETCH(QByteArray, name);
        // A good entry first, so the refusal happens in the middle of unpacking.
        const QByteArray zip = makeZip({{.name = "pack.json", .data = "{}"}, {.name = name}});
        Place place;
        QVERIFY_THROWS_EXCEPTION(UnsafeZipError, unpackPackZip(zip, place.folder, kRoomy));
        // Only the surroundings are checked. Whether pack.json remains in the unpack folder after
        // the refusal is left open.
        QVERIFY(place.nothingOutside());
    }

    void entryTypes_data() {
        QTest::addColumn<int>("system");
        QTest::addColumn<quint32>("attributes");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("Unix file") << int(ZIP_OPSYS_UNIX) << kUnixFile << true;
        // The mode has permissions but no type bits, which must pass as an ordinary file.
        QTest::newRow("Unix, no file type") << int(ZIP_OPSYS_UNIX) << (0644u << 16) << true;
        QTest::newRow("DOS archive bit") << int(ZIP_OPSYS_DOS) << 0x20u << true;
        QTest::newRow("symbolic link") << int(ZIP_OPSYS_UNIX) << (0120777u << 16) << false;
        // The attributes say folder while the name has no trailing slash, and this contradiction
        // must be refused.
        QTest::newRow("Unix folder, no slash") << int(ZIP_OPSYS_UNIX) << (040755u << 16) << false;
        QTest::newRow("named pipe") << int(ZIP_OPSYS_UNIX) << (010644u << 16) << false;
        QTest::newRow("DOS folder, no slash") << int(ZIP_OPSYS_DOS) << 0x10u << false;
    }

    // From obj/ inside the unpack folder, "../../outside" leads to the sibling folder that Place
    // creates.
    void entryTypes() {
        QFETCH(int, system);
        QFETCH(quint32, attributes);
        QFETCH(bool, accepted);
        // A link's content is its target; unpacked as a link it would lead out of the folder.
        const QByteArray zip = makeZip({{.name = "obj/cat.png",
                                         .data = "../../outside",
                                         .system = system,
                                         .attributes = attributes}});
        Place place;
        if (accepted) {
            unpackPackZip(zip, place.folder, kRoomy);
            // In an accepted entry the same text is plain file content and must arrive unchanged.
            QCOMPARE(place.files().value(QStringLiteral("obj/cat.png")),
                     QByteArray("../../outside"));
        } else {
            QVERIFY_THROWS_EXCEPTION(UnsafeZipError, unpackPackZip(zip, place.folder, kRoomy));
        }
        QVERIFY(place.nothingOutside());
    }

    // To libzip these are just different names, so the zip can be built. The clash appears only on
    // disk, where one path would have to be both a file and a folder.
    void fileAndFolderClash_data() {
        QTest::addColumn<QByteArray>("first");
        QTest::addColumn<QByteArray>("second");
        QTest::newRow("file, then a file below it") << QByteArray("obj") << QByteArray("obj/a");
        QTest::newRow("file below, then the folder as file")
            << QByteArray("obj/a/b") << QByteArray("obj/a");
    }

    void fileAndFolderClash() {
        QFETCH(QByteArray, first);
        QFETCH(QByteArray, second);
        const QByteArray zip = makeZip({{.name = first, .data = "1"}, {.name = second}});
        Place place;
        QVERIFY_THROWS_EXCEPTION(UnsafeZipError, unpackPackZip(zip, place.folder, kRoomy));
    }

    void refusesAZipBomb() {
        // 50 MB of zeros deflate to about 50 KB.
        const QByteArray zip = makeZip({{.name = "zeros.bin", .data = QByteArray(50'000'000, 0)}});
        // Checks the test data itself: 50 MB from under 1 MB is a ratio of more than 50 to 1.
        QVERIFY(zip.size() < 1'000'000);
        Place place;
        const UnzipLimits limits{10 * kMiB, 20000};
        QVERIFY_THROWS_EXCEPTION(UnsafeZipError, unpackPackZip(zip, place.folder, limits));
        // QFileInfo reports size 0 for a file that does not exist, so both a removed file and a
        // partial one pass. What must not happen is writing beyond the limit before refusing.
        QVERIFY(QFileInfo(place.folder + QStringLiteral("/zeros.bin")).size() <= 10 * kMiB);
        QVERIFY(place.nothingOutside());
    }

    // Two entries of 600 bytes make 1200, and the limit is inclusive. At 1199 each entry would
    // still fit alone, so only a running total can refuse.
    void totalSizeLimit_data() {
        QTest::addColumn<qint64>("maxTotalBytes");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("exactly the total") << qint64(1200) << true;
        QTest::newRow("one byte short") << qint64(1199) << false;
    }

    void totalSizeLimit() {
        QFETCH(qint64, maxTotalBytes);
        QFETCH(bool, accepted);
        // The limit is on all entries together, not each one.
        const QByteArray zip = makeZip({{.name = "a.bin", .data = QByteArray(600, 'a')},
                                        {.name = "b.bin", .data = QByteArray(600, 'b')}});
        Place place;
        const UnzipLimits limits{maxTotalBytes, 20000};
        if (accepted) {
            unpackPackZip(zip, place.folder, limits);
            QCOMPARE(place.files().size(), 2);
        } else {
            QVERIFY_THROWS_EXCEPTION(UnsafeZipError, unpackPackZip(zip, place.folder, limits));
        }
    }

    void entryLimit_data() {
        QTest::addColumn<int>("maxEntries");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("exactly the count") << 3 << true;
        QTest::newRow("one short") << 2 << false;
    }

    void entryLimit() {
        QFETCH(int, maxEntries);
        QFETCH(bool, accepted);
        // Two of the three entries are empty, so they use up the entry limit without adding any
        // bytes.
        const QByteArray zip = makeZip({{.name = "a"}, {.name = "b"}, {.name = "c", .data = "c"}});
        Place place;
        const UnzipLimits limits{kMiB, maxEntries};
        if (accepted) {
            unpackPackZip(zip, place.folder, limits);
            QCOMPARE(place.files().size(), 3);
        } else {
            QVERIFY_THROWS_EXCEPTION(UnsafeZipError, unpackPackZip(zip, place.folder, limits));
        }
    }

    void refusesWhatIsNotAZip_data() {
        QTest::addColumn<QByteArray>("bytes");
        // Random content keeps this zip above 8000 bytes, so cutting it in half ends within the
        // entry data and loses the directory at the end.
        const QByteArray good = makeZip({{.name = "pack.json", .data = randomBytes(4000, 2)},
                                         {.name = "obj/cat.png", .data = randomBytes(4000, 3)}});
        QTest::newRow("nothing") << QByteArray();
        QTest::newRow("random bytes") << randomBytes(4096, 4);
        QTest::newRow("first half of a zip") << good.left(good.size() / 2);
        // The end record closes the zip, so without this byte it is incomplete.
        QTest::newRow("last byte missing") << good.chopped(1);
        // These four bytes start each header in the central directory. The last match is the
        // header of the second entry, so the cut keeps the first header and drops the second along
        // with the end record.
        QTest::newRow("directory missing") << good.left(good.lastIndexOf("PK\x01\x02"));
    }

    void refusesWhatIsNotAZip() {
        QFETCH(QByteArray, bytes);
        Place place;
        QVERIFY_THROWS_EXCEPTION(UnsafeZipError, unpackPackZip(bytes, place.folder, kRoomy));
        QVERIFY(place.nothingOutside());
    }

    void refusesADamagedEntry() {
        const QByteArray content = "{\"slug\": \"cogat-l7\", \"title\": \"CogAT Level 7\"}";
        // Stored without compression, the content appears in the zip byte for byte, so indexOf can
        // find it.
        QByteArray zip = makeZip({{.name = "pack.json", .data = content, .stored = true}});
        const qsizetype at = zip.indexOf(content);
        // A local header comes before the content, so the position cannot be 0; -1 would mean it
        // was not found.
        QVERIFY(at > 0);
        // Index 3 is the l of "slug", which becomes L. The length stays the same and the text is
        // still valid JSON, so only the checksum gives the change away.
        zip[at + 3] = char(zip[at + 3] ^ 0x20);  // the CRC in the headers no longer matches
        Place place;
        QVERIFY_THROWS_EXCEPTION(UnsafeZipError, unpackPackZip(zip, place.folder, kRoomy));
    }

    void limitsForZipSize_data() {
        QTest::addColumn<qint64>("zipBytes");
        QTest::addColumn<qint64>("maxTotalBytes");
        QTest::newRow("small zip gets the floor") << qint64(1000) << 64 * kMiB;
        // 64 MiB / 20 rounds down to 3355443, and 20 times that is 67108860, 4 bytes under 64 MiB,
        // so the floor still applies.
        QTest::newRow("just at the floor") << qint64(64 * kMiB / 20) << 64 * kMiB;
        QTest::newRow("large zip gets 20 times") << 10 * kMiB << 200 * kMiB;
    }

    void limitsForZipSize() {
        QFETCH(qint64, zipBytes);
        QFETCH(qint64, maxTotalBytes);
        const UnzipLimits limits = limitsFor(zipBytes);
        QCOMPARE(limits.maxTotalBytes, maxTotalBytes);
        QCOMPARE(limits.maxEntries, 20000);
    }

    void limitsForHugeSizeDoesNotOverflow() {
        // Twenty times this size does not fit in a qint64. A wrapped product would be -20 and fall
        // back to the floor, which the strict comparison rejects.
        QVERIFY(limitsFor(std::numeric_limits<qint64>::max()).maxTotalBytes > 64 * kMiB);
    }
};

// Runs the tests with a QCoreApplication, so no display is needed. The .moc file has to be
// included because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestPackUnzip)
#include "test_pack_unzip.moc"
