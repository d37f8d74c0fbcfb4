// Making a profile photo from a phone's picture: squareJpeg of a 24-megapixel (6000 x 4000) and a
// 48-megapixel (8000 x 6000) JPEG with an EXIF orientation, within 0.5 s each (median of the
// runs). The pictures are made here: smooth colour with grain, so they compress about as a
// photograph does (several megabytes), not as a flat fill would.
#include <benchmark/benchmark.h>
#include <QBuffer>
#include <QCoreApplication>
#include <QImage>
#include <QImageWriter>
#include <algorithm>
#include <cstdio>
#include <random>

#include "profile_photo.h"

using namespace mindwick;

namespace {

QByteArray photoLike(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    std::minstd_rand random(7);
    std::uniform_int_distribution<int> grain(-14, 14);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const int r = 60 + 150 * x / width + grain(random);
            const int g = 90 + 120 * y / height + grain(random);
            const int b = 200 - 120 * (x + y) / (width + height) + grain(random);
            line[x] = qRgb(std::clamp(r, 0, 255), std::clamp(g, 0, 255), std::clamp(b, 0, 255));
        }
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(90);
    writer.write(image);
    // Turned a quarter, as a phone held upright stores it.
    const QByteArray exif(
        "\xFF\xE1\x00\x22"
        "Exif\x00\x00"
        "MM\x00\x2A\x00\x00\x00\x08"
        "\x00\x01"
        "\x01\x12\x00\x03\x00\x00\x00\x01"
        "\x00\x06\x00\x00"
        "\x00\x00\x00\x00",
        36);
    return bytes.left(2) + exif + bytes.mid(2);
}

void squareJpegOf(benchmark::State& state) {
    const int width = int(state.range(0));
    const int height = int(state.range(1));
    const QByteArray picture = photoLike(width, height);
    for (auto _ : state) {
        benchmark::DoNotOptimize(squareJpeg(picture));
    }
    state.SetLabel(QStringLiteral("%1 MP, %2 MB")
                       .arg(width * height / 1e6, 0, 'f', 0)
                       .arg(picture.size() / 1e6, 0, 'f', 1)
                       .toStdString());
}
BENCHMARK(squareJpegOf)
    ->Args({6000, 4000})
    ->Args({8000, 6000})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    std::printf("squareJpeg: the goal is a median of at most 500 ms.\n");
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
