#pragma once

#include <qcoro/qcorotask.h>
#include <QByteArray>
#include <QString>
#include <stdexcept>

namespace mindwick {

// The bytes given for a profile photo are no picture that can be used: not an image at all, a
// damaged or cut-off file, or one too large to decode. The message is the one shown.
class NotAPicture : public std::runtime_error {
  public:
    NotAPicture() : std::runtime_error("Not a picture") {}
};

// The side of a profile photo in pixels, and its JPEG quality.
inline constexpr int kPhotoSide = 256;
inline constexpr int kPhotoQuality = 82;
// A picture whose header claims more pixels than this is refused before decoding.
inline constexpr qint64 kMaxPhotoPixels = 200'000'000;

// A profile photo made from a picture file's bytes (any format the image codec reads): turned
// upright by its EXIF orientation, cut to the centred square, shrunk (or enlarged) to
// kPhotoSide x kPhotoSide with each pixel the average of the source area it covers, and encoded
// as JPEG without any of the original's metadata. Throws NotAPicture. Large JPEG photos are
// decoded already reduced, so a phone's 48-megapixel picture takes a fraction of a second.
// Safe to call on any thread.
QByteArray squareJpeg(const QByteArray& bytes);

// squareJpeg on a worker thread, as Base64 text (standard alphabet, with padding), the form a
// profile keeps.
QCoro::Task<QString> squareJpegBase64(QByteArray bytes);

// The same for a picture file, read on the worker too. Throws NotAPicture, also for a file
// that cannot be read.
QCoro::Task<QString> squareJpegBase64OfFile(QString path);

}  // namespace mindwick
