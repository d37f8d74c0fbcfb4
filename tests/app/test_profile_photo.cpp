#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QTest>
#include <array>
#include <functional>

#include "profile_photo.h"
#include "wait.h"

using namespace mindwick;

namespace {

// A spot of the photo and the colour it should have.
struct Probe {
    QPoint at;
    QColor colour;
};
using Probes = QList<Probe>;

const QColor kRed(220, 40, 40);
const QColor kGreen(40, 180, 70);
const QColor kBlue(40, 70, 210);
const QColor kYellow(240, 210, 40);

QByteArray encoded(const QImage& image, const char* format, int quality = 95) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(quality);
    writer.write(image);
    return bytes;
}

// An EXIF block (APP1) holding only the orientation tag, put after the start-of-image marker of
// a JPEG, as cameras write it.
QByteArray withOrientation(const QByteArray& jpeg, int orientation) {
    QByteArray app1(
        "\xFF\xE1\x00\x22"                  // marker and length (34)
        "Exif\x00\x00"                      // EXIF header
        "MM\x00\x2A\x00\x00\x00\x08"        // big-endian TIFF header, first IFD at 8
        "\x00\x01"                          // one entry:
        "\x01\x12\x00\x03\x00\x00\x00\x01"  // orientation, SHORT, one value
        "\x00\x00\x00\x00"                  // the value (set below)
        "\x00\x00\x00\x00",                 // no further IFD
        36);
    app1[4 + 6 + 8 + 2 + 8 + 1] = char(orientation);
    return jpeg.left(2) + app1 + jpeg.mid(2);
}

// Where a stored pixel (x, y) of a picture sw x sh shows once turned upright by EXIF
// orientation 1 to 8.
QPoint shownAt(int orientation, int x, int y, int sw, int sh) {
    switch (orientation) {
        case 2:
            return {sw - 1 - x, y};  // mirrored left to right
        case 3:
            return {sw - 1 - x, sh - 1 - y};  // turned half way
        case 4:
            return {x, sh - 1 - y};  // mirrored top to bottom
        case 5:
            return {y, x};  // mirrored along the main diagonal
        case 6:
            return {sh - 1 - y, x};  // turned a quarter clockwise
        case 7:
            return {sh - 1 - y, sw - 1 - x};  // mirrored along the other diagonal
        case 8:
            return {y, sw - 1 - x};  // turned a quarter anticlockwise
        default:
            return {x, y};
    }
}

// The picture a viewer sees: 96 x 160, black bands of 32 rows above and below a square of four
// coloured quarters (red, green / blue, yellow).
QImage upright() {
    QImage image(96, 160, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    painter.fillRect(0, 32, 48, 48, kRed);
    painter.fillRect(48, 32, 48, 48, kGreen);
    painter.fillRect(0, 80, 48, 48, kBlue);
    painter.fillRect(48, 80, 48, 48, kYellow);
    return image;
}

// A JPEG whose pixels are stored so that EXIF `orientation` shows them as upright().
QByteArray orientedJpeg(int orientation) {
    const QImage shown = upright();
    const bool turned = orientation >= 5;
    const int sw = turned ? shown.height() : shown.width();
    const int sh = turned ? shown.width() : shown.height();
    QImage stored(sw, sh, QImage::Format_RGB32);
    for (int y = 0; y < sh; ++y) {
        for (int x = 0; x < sw; ++x) {
            const QPoint p = shownAt(orientation, x, y, sw, sh);
            stored.setPixel(x, y, shown.pixel(p));
        }
    }
    return withOrientation(encoded(stored, "jpeg"), orientation);
}

// The quarters of upright()'s square, away from their edges, and its top and bottom rows, which
// show black when the bands were not cut off.
Probes quarters() {
    return {{{64, 64}, kRed},      {{192, 64}, kGreen}, {{64, 192}, kBlue},
            {{192, 192}, kYellow}, {{40, 3}, kRed},     {{216, 252}, kYellow}};
}

// A baseline JPEG in Adobe CMYK (stored inverted, as Adobe programs write it) whose 8 x 8 blocks
// are each one colour. Qt writes no CMYK, so the few parts a decoder needs are written here: a
// quantisation table of ones, and Huffman tables for the DC categories and end-of-block only.
QByteArray cmykJpeg(int width, int height,
                    const std::function<std::array<int, 4>(int x, int y)>& cmykAt) {
    struct Bits {
        QByteArray out;
        int acc = 0;
        int count = 0;
        void put(int code, int length) {
            for (int i = length - 1; i >= 0; --i) {
                acc = (acc << 1) | ((code >> i) & 1);
                if (++count == 8) {
                    out.append(char(acc));
                    if (acc == 0xFF) {
                        out.append('\0');  // a stuffed zero after 0xFF in scan data
                    }
                    acc = 0;
                    count = 0;
                }
            }
        }
    } bits;
    auto u16 = [](int v) { return QByteArray(1, char(v >> 8)) + char(v & 0xFF); };
    QByteArray jpeg("\xFF\xD8", 2);
    jpeg += QByteArray(
        "\xFF\xEE\x00\x0E"
        "Adobe\x00\x64\x00\x00\x00\x00\x00",
        16);  // transform 0: the components are CMYK as they are
    jpeg += QByteArray("\xFF\xDB\x00\x43\x00", 5) + QByteArray(64, '\x01');
    jpeg +=
        QByteArray("\xFF\xC0\x00\x14\x08", 5) + u16(height) + u16(width) + QByteArray("\x04", 1);
    for (int c = 1; c <= 4; ++c) {
        jpeg += char(c);
        jpeg += char(0x11);  // no subsampling
        jpeg += char(0);     // quantisation table 0
    }
    // DC table: the twelve categories as four-bit codes 0000 to 1011.
    QByteArray dc("\xFF\xC4\x00\x1F\x00", 5);
    QByteArray counts(16, '\0');
    counts[3] = 12;
    dc += counts;
    for (int s = 0; s < 12; ++s) {
        dc += char(s);
    }
    jpeg += dc;
    // AC table: end-of-block alone, as the one-bit code 0.
    QByteArray ac("\xFF\xC4\x00\x14\x10", 5);
    counts.fill('\0');
    counts[0] = 1;
    jpeg += ac + counts + QByteArray(1, '\0');
    jpeg += QByteArray("\xFF\xDA\x00\x0E\x04\x01\x00\x02\x00\x03\x00\x04\x00\x00\x3F\x00", 16);
    std::array<int, 4> previous{};
    for (int by = 0; by < height; by += 8) {
        for (int bx = 0; bx < width; bx += 8) {
            const std::array<int, 4> cmyk = cmykAt(bx, by);
            for (int c = 0; c < 4; ++c) {
                // A flat block is its DC coefficient alone: eight times the level-shifted value.
                const int dcValue = 8 * (cmyk[std::size_t(c)] - 128);
                const int diff = dcValue - previous[std::size_t(c)];
                previous[std::size_t(c)] = dcValue;
                int category = 0;
                while ((std::abs(diff) >> category) != 0) {
                    ++category;
                }
                bits.put(category, 4);
                if (category > 0) {
                    bits.put(diff >= 0 ? diff : diff + (1 << category) - 1, category);
                }
                bits.put(0, 1);  // end of block
            }
        }
    }
    while (bits.count != 0) {
        bits.put(1, 1);  // padding with ones
    }
    return jpeg + bits.out + QByteArray("\xFF\xD9", 2);
}

// 64 x 32 in CMYK: red on the left half, green on the right (inverted: 255 means no ink).
QByteArray twoColourCmyk() {
    return cmykJpeg(64, 32, [](int x, int) -> std::array<int, 4> {
        return x < 32 ? std::array<int, 4>{255, 0, 0, 255}   // red: all magenta and yellow
                      : std::array<int, 4>{0, 255, 0, 255};  // green: cyan and yellow
    });
}

// 4000 x 3000: red and blue bands of 500 columns on each side of a square that is green on its
// left half and yellow on its right.
QByteArray landscapeJpeg() {
    QImage image(4000, 3000, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.fillRect(0, 0, 500, 3000, kRed);
    painter.fillRect(500, 0, 1500, 3000, kGreen);
    painter.fillRect(2000, 0, 1500, 3000, kYellow);
    painter.fillRect(3500, 0, 500, 3000, kBlue);
    painter.end();
    return encoded(image, "jpeg", 90);
}

// 3 x 5 PNG: rows red, green, blue, yellow, black.
QByteArray tallPng() {
    QImage image(3, 5, QImage::Format_RGB32);
    const QColor rows[] = {kRed, kGreen, kBlue, kYellow, Qt::black};
    for (int y = 0; y < 5; ++y) {
        for (int x = 0; x < 3; ++x) {
            image.setPixelColor(x, y, rows[y]);
        }
    }
    return encoded(image, "png");
}

QByteArray smallJpeg() {
    QImage image(64, 64, QImage::Format_RGB32);
    image.fill(kGreen);
    return encoded(image, "jpeg");
}

// A JPEG whose frame header claims 50,000 x 50,000 pixels.
QByteArray hugeHeader() {
    QByteArray jpeg = smallJpeg();
    const qsizetype sof = jpeg.indexOf(QByteArray("\xFF\xC0", 2));
    const QByteArray side("\xC3\x50", 2);  // 50,000
    jpeg.replace(sof + 5, 2, side);
    jpeg.replace(sof + 7, 2, side);
    return jpeg;
}

bool near(QColor a, QColor b, int tolerance = 48) {
    return std::abs(a.red() - b.red()) <= tolerance &&
           std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

// The markers of a JPEG before its first scan, e.g. 0xE0 for APP0.
QList<int> markersOf(const QByteArray& jpeg) {
    QList<int> markers;
    qsizetype i = 2;
    while (i + 3 < jpeg.size() && uchar(jpeg[i]) == 0xFF) {
        const int marker = uchar(jpeg[i + 1]);
        markers.append(marker);
        if (marker == 0xDA) {
            break;
        }
        i += 2 + ((uchar(jpeg[i + 2]) << 8) | uchar(jpeg[i + 3]));
    }
    return markers;
}

}  // namespace

Q_DECLARE_METATYPE(Probes)

class TestProfilePhoto : public QObject {
    Q_OBJECT

  private slots:
    // Each picture comes out as a 256 x 256 JPEG of its centred square, upright; or it is no
    // picture and nothing comes out.
    void squareOfEachPicture_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("picture");
        QTest::addColumn<Probes>("probes");
        for (int orientation = 1; orientation <= 8; ++orientation) {
            QTest::addRow("EXIF orientation %d", orientation)
                << orientedJpeg(orientation) << true << quarters();
        }
        QTest::newRow("4000 x 3000: the centred 3000 square") << landscapeJpeg() << true
                                                              << Probes{{{2, 128}, kGreen},
                                                                        {{100, 128}, kGreen},
                                                                        {{156, 128}, kYellow},
                                                                        {{253, 128}, kYellow}};
        QTest::newRow("3 x 5 PNG: rows 1 to 3")
            << tallPng() << true
            << Probes{{{128, 10}, kGreen}, {{128, 128}, kBlue}, {{128, 245}, kYellow}};
        QTest::newRow("CMYK JPEG")
            << twoColourCmyk() << true
            << Probes{{{64, 128}, QColor(255, 0, 0)}, {{192, 128}, QColor(0, 255, 0)}};
        QByteArray cut = smallJpeg();
        QTest::newRow("JPEG cut short") << cut.left(cut.size() * 3 / 5) << false << Probes{};
        QTest::newRow("JPEG header only") << cut.left(200) << false << Probes{};
        QTest::newRow("text") << QByteArray("Dear diary, today we went to the zoo.\n") << false
                              << Probes{};
        QTest::newRow("nothing") << QByteArray() << false << Probes{};
        QTest::newRow("header claims 50,000 x 50,000") << hugeHeader() << false << Probes{};
    }
    void squareOfEachPicture() {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, picture);
        QFETCH(Probes, probes);
        QByteArray photo;
        QString failure;
        try {
            photo = squareJpeg(bytes);
        } catch (const NotAPicture& e) {
            failure = QString::fromUtf8(e.what());
        }
        if (!picture) {
            QCOMPARE(failure, QStringLiteral("Not a picture"));
            QVERIFY(photo.isEmpty());
            return;
        }
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QVERIFY(photo.startsWith("\xFF\xD8\xFF"));
        const QImage image = QImage::fromData(photo, "jpeg");
        QCOMPARE(image.size(), QSize(256, 256));
        for (const Probe& probe : probes) {
            const QColor seen = image.pixelColor(probe.at);
            QVERIFY2(near(seen, probe.colour),
                     qPrintable(QStringLiteral("at %1,%2: %3, not %4")
                                    .arg(probe.at.x())
                                    .arg(probe.at.y())
                                    .arg(seen.name(), probe.colour.name())));
        }
    }

    // Each new pixel is the average of what it covers: a one-pixel checkerboard shrunk by 2 or
    // by 4 is an even grey (a sampling scaler would keep black and white spots).
    void eachPixelIsTheAverageOfItsArea_data() {
        QTest::addColumn<int>("side");
        QTest::newRow("512") << 512;
        QTest::newRow("1024") << 1024;
    }
    void eachPixelIsTheAverageOfItsArea() {
        QFETCH(int, side);
        QImage board(side, side, QImage::Format_RGB32);
        for (int y = 0; y < side; ++y) {
            for (int x = 0; x < side; ++x) {
                board.setPixel(x, y, (x + y) % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
            }
        }
        const QImage image = QImage::fromData(squareJpeg(encoded(board, "png")), "jpeg");
        for (const QPoint at : {QPoint(0, 0), QPoint(1, 0), QPoint(128, 77), QPoint(255, 255)}) {
            QVERIFY2(std::abs(qGray(image.pixel(at)) - 128) <= 3,
                     qPrintable(QString::number(qGray(image.pixel(at)))));
        }
    }

    // Nothing of the original's metadata is kept: no EXIF, no colour profile, no comments; just
    // the JFIF header and the picture, which needs no turning.
    void noMetadataSurvives() {
        QImage image(300, 200, QImage::Format_RGB32);
        image.fill(kBlue);
        image.setText(QStringLiteral("Author"), QStringLiteral("Ada's mother"));
        const QByteArray jpeg = withOrientation(encoded(image, "jpeg"), 6);
        QVERIFY(markersOf(jpeg).contains(0xE1));
        for (const QByteArray& source : {jpeg, encoded(image, "png")}) {
            const QByteArray photo = squareJpeg(source);
            const QList<int> markers = markersOf(photo);
            QVERIFY(!markers.contains(0xE1));  // EXIF
            QVERIFY(!markers.contains(0xE2));  // colour profile
            QVERIFY(!markers.contains(0xFE));  // comment
            QVERIFY(!photo.contains("Ada's mother"));
            QVERIFY(!photo.contains("Exif"));
        }
    }

    // The worker's answer is the same photo as Base64 text; no picture fails the same way.
    void onAWorkerAsBase64() {
        const QByteArray png = tallPng();
        const QString text = testing::wait(squareJpegBase64(png));
        QCOMPARE(text, QString::fromLatin1(squareJpeg(png).toBase64()));
        QCOMPARE(text.size() % 4, 0);  // padded
        QVERIFY_THROWS_EXCEPTION(NotAPicture, testing::wait(squareJpegBase64("no picture")));
    }
};

QTEST_GUILESS_MAIN(TestProfilePhoto)
#include "test_profile_photo.moc"
