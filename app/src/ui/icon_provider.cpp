/*
 * Serves single-colour icons to QML by drawing an SVG into an image and then replacing its colour.
 * An id that does not match, a missing file or an invalid SVG gives a transparent image of the
 * requested size, not a null one.
 */
#include "icon_provider.h"

#include <QFile>
#include <QPainter>
#include <QRegularExpression>
#include <QSvgRenderer>

namespace mindwick {

IconProvider::IconProvider(QString dataFolder)
    : QQuickImageProvider(QQuickImageProvider::Image),
      m_iconFolder(std::move(dataFolder) + QStringLiteral("/assets/icons/")) {}

QImage IconProvider::requestImage(const QString& id, QSize* size, const QSize& requestedSize) {
    // Only names of the packaged set: the id comes from QML and must not reach other files.
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(
        QStringLiteral("([a-z0-9_]+(?:-fill)?)/([0-9a-f]{8})")));
    const QRegularExpressionMatch match = pattern.match(id);
    // A missing width becomes kDefaultSize and a missing height copies the width, so 20 by 0 gives
    // 20 by 20.
    const int width = requestedSize.width() > 0 ? requestedSize.width() : kDefaultSize;
    const int height = requestedSize.height() > 0 ? requestedSize.height() : width;
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    if (size) {
        *size = image.size();
    }
    if (!match.hasMatch()) {
        return image;
    }
    const QString file = m_iconFolder + match.captured(1) + QStringLiteral(".svg");
    if (!QFile::exists(file)) {
        return image;
    }
    QSvgRenderer svg(file);
    if (!svg.isValid()) {
        return image;
    }
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    svg.render(&painter, QRectF(0, 0, width, height));
    // Keep the drawn shape, take the colour asked for.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    // SourceIn multiplies the new colour by the alpha already drawn, so smooth edges survive. The
    // digits read as AARRGGBB: 80ff0000 is half-transparent red.
    painter.fillRect(image.rect(), QColor::fromRgba(match.captured(2).toUInt(nullptr, 16)));
    return image;
}

}  // namespace mindwick
