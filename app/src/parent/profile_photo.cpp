#include "profile_photo.h"

#include <qcoro/qcorofuture.h>
#include <QBuffer>
#include <QColorSpace>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <cmath>
#include <exception>
#include <vector>

namespace mindwick {

namespace {

// What a decoder may allocate for one picture, in megabytes: a picture needing more is refused
// rather than taking the program's memory.
constexpr int kAllocationLimitMb = 256;
// Files larger than this are no photo anyone chooses for a child's profile.
constexpr qint64 kMaxFileBytes = 256LL * 1024 * 1024;
// Decoding a large JPEG reduced keeps at least this many pixels across the square for each pixel
// of the photo, so the average over each photo pixel still sees more than one decoded pixel.
constexpr double kOversample = 1.5;

// True when JPEG bytes reach their end-of-image marker. A file cut short still decodes (the
// decoder fills the missing part with grey), but such a picture is damaged, not a photo.
bool jpegComplete(const QByteArray& data) {
    const auto* b = reinterpret_cast<const uchar*>(data.constData());
    const qsizetype n = data.size();
    qsizetype i = 2;  // after the start-of-image marker
    while (i + 1 < n) {
        if (b[i] != 0xFF) {
            ++i;  // entropy-coded data, or stray bytes the decoder skips too
            continue;
        }
        const uchar m = b[i + 1];
        if (m == 0xFF) {
            ++i;  // a fill byte before a marker
        } else if (m == 0xD9) {
            return true;
        } else if (m < 0xC0 || (m >= 0xD0 && m <= 0xD8)) {
            // A stuffed 0xFF inside entropy-coded data, a restart marker, or a marker without
            // contents.
            i += 2;
        } else {
            // A marker segment: two bytes of length (counting themselves), then its contents.
            // Entropy-coded data after a start of scan is walked byte by byte above.
            if (i + 3 >= n) {
                return false;
            }
            const int length = (b[i + 2] << 8) | b[i + 3];
            if (length < 2) {
                return false;
            }
            i += 2 + length;
        }
    }
    return false;
}

// How one side of the square maps onto the source: for each output pixel, the source pixels it
// covers with the share of the output pixel each one takes.
struct Tap {
    int first = 0;               // first source index
    std::vector<float> weights;  // for first, first + 1, ...
};

std::vector<Tap> tapsFor(double start, double length, int out, int sourceSize) {
    std::vector<Tap> taps(static_cast<std::size_t>(out));
    const double step = length / out;
    for (int j = 0; j < out; ++j) {
        const double from = start + j * step;
        const double to = from + step;
        const int first = std::clamp(int(std::floor(from)), 0, sourceSize - 1);
        const int last = std::clamp(int(std::ceil(to)) - 1, first, sourceSize - 1);
        Tap& tap = taps[std::size_t(j)];
        tap.first = first;
        double total = 0;
        for (int i = first; i <= last; ++i) {
            const double w = std::min(to, double(i + 1)) - std::max(from, double(i));
            tap.weights.push_back(float(std::max(w, 0.0)));
            total += std::max(w, 0.0);
        }
        if (total <= 0) {
            tap.weights.assign(1, 1.0f);  // rounding left nothing: take the nearest pixel
            total = 1;
        }
        for (float& w : tap.weights) {
            w = float(w / total);
        }
    }
    return taps;
}

// The area [x, x + width) x [y, y + height) of `image` (in pixels, fractions allowed) as
// kPhotoSide x kPhotoSide, each new pixel the exact average of the area it covers. Works on
// premultiplied colour so transparent parts do not darken their neighbours; what is left
// transparent becomes white, as a photo has no transparency.
QImage areaAverage(const QImage& source, double x, double y, double width, double height) {
    const QImage image = source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int n = kPhotoSide;
    const std::vector<Tap> columns = tapsFor(x, width, n, image.width());
    const std::vector<Tap> rows = tapsFor(y, height, n, image.height());

    // Across first, for every source row the square touches.
    const int top = rows.front().first;
    const int bottom = rows.back().first + int(rows.back().weights.size());
    std::vector<float> across(std::size_t(bottom - top) * std::size_t(n) * 4);
    for (int sy = top; sy < bottom; ++sy) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(sy));
        float* out = &across[std::size_t(sy - top) * std::size_t(n) * 4];
        for (const Tap& tap : columns) {
            float a = 0, r = 0, g = 0, b = 0;
            for (std::size_t k = 0; k < tap.weights.size(); ++k) {
                const QRgb p = line[tap.first + int(k)];
                const float w = tap.weights[k];
                a += w * float(qAlpha(p));
                r += w * float(qRed(p));
                g += w * float(qGreen(p));
                b += w * float(qBlue(p));
            }
            *out++ = a;
            *out++ = r;
            *out++ = g;
            *out++ = b;
        }
    }

    // Then down, composed over white.
    QImage result(n, n, QImage::Format_RGB32);
    auto channel = [](float premultiplied, float alpha) {
        return std::clamp(int(std::lround(premultiplied + (255.0f - alpha))), 0, 255);
    };
    for (int oy = 0; oy < n; ++oy) {
        const Tap& tap = rows[std::size_t(oy)];
        auto* line = reinterpret_cast<QRgb*>(result.scanLine(oy));
        for (int ox = 0; ox < n; ++ox) {
            float a = 0, r = 0, g = 0, b = 0;
            for (std::size_t k = 0; k < tap.weights.size(); ++k) {
                const float* p = &across[(std::size_t(tap.first - top + int(k)) * std::size_t(n) +
                                          std::size_t(ox)) *
                                         4];
                const float w = tap.weights[k];
                a += w * p[0];
                r += w * p[1];
                g += w * p[2];
                b += w * p[3];
            }
            line[ox] = qRgb(channel(r, a), channel(g, a), channel(b, a));
        }
    }
    return result;
}

// The reduced size to decode a large JPEG at: the decoder shrinks by M/8 almost for free, so
// the smallest M that leaves enough pixels across the square is asked for. None when the full
// picture is needed.
QSize reducedJpegSize(QSize stored) {
    const int shortSide = std::min(stored.width(), stored.height());
    for (int m = 1; m < 8; ++m) {
        if (shortSide * m / 8.0 >= kOversample * kPhotoSide) {
            return QSize(stored.width() * m / 8, stored.height() * m / 8);
        }
    }
    return {};
}

QByteArray encodeJpeg(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(kPhotoQuality);
    if (!writer.write(image)) {
        throw NotAPicture();
    }
    return bytes;
}

struct Outcome {
    QString text;
    std::exception_ptr error;
};

QCoro::Task<QString> onWorker(std::function<QByteArray()> work) {
    QFuture<Outcome> running = QtConcurrent::run([work = std::move(work)] {
        try {
            return Outcome{QString::fromLatin1(work().toBase64()), nullptr};
        } catch (...) {
            return Outcome{QString(), std::current_exception()};
        }
    });
    Outcome outcome = co_await running;
    if (outcome.error) {
        std::rethrow_exception(outcome.error);
    }
    co_return outcome.text;
}

}  // namespace

QByteArray squareJpeg(const QByteArray& bytes) {
    static const bool limited = [] {
        QImageReader::setAllocationLimit(kAllocationLimitMb);
        return true;
    }();
    Q_UNUSED(limited);

    QByteArray data = bytes;  // shares the bytes; QBuffer wants a non-const array
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    if (!reader.canRead()) {
        throw NotAPicture();
    }
    const bool jpeg = reader.format() == "jpeg";
    if (jpeg && !jpegComplete(bytes)) {
        throw NotAPicture();
    }
    // The header's size, before any pixel is decoded.
    const QSize stored = reader.size();
    if (stored.isValid() &&
        (stored.isEmpty() || qint64(stored.width()) * stored.height() > kMaxPhotoPixels)) {
        throw NotAPicture();
    }
    if (jpeg && stored.isValid()) {
        if (const QSize reduced = reducedJpegSize(stored); reduced.isValid()) {
            reader.setScaledSize(reduced);
        }
    }
    QImage image = reader.read();
    if (image.isNull()) {
        throw NotAPicture();
    }
    // The picture as a viewer sees it, at full size: the square is cut from that, wherever the
    // decoder's reduction rounded.
    const bool turned = reader.transformation() & QImageIOHandler::TransformationRotate90;
    const QSize full = !stored.isValid() ? image.size() : turned ? stored.transposed() : stored;
    if (image.colorSpace().isValid() && image.colorSpace() != QColorSpace::SRgb) {
        image.convertToColorSpace(QColorSpace::SRgb);
    }
    const int side = std::min(full.width(), full.height());
    const int left = (full.width() - side) / 2;
    const int top = (full.height() - side) / 2;
    const double fx = double(image.width()) / full.width();
    const double fy = double(image.height()) / full.height();
    return encodeJpeg(areaAverage(image, left * fx, top * fy, side * fx, side * fy));
}

QCoro::Task<QString> squareJpegBase64(QByteArray bytes) {
    return onWorker([bytes = std::move(bytes)] { return squareJpeg(bytes); });
}

QCoro::Task<QString> squareJpegBase64OfFile(QString path) {
    return onWorker([path = std::move(path)] {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxFileBytes) {
            throw NotAPicture();
        }
        const QByteArray bytes = file.readAll();
        if (file.error() != QFileDevice::NoError) {
            throw NotAPicture();
        }
        return squareJpeg(bytes);
    });
}

}  // namespace mindwick
