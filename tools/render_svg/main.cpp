// Renders an SVG drawing to a PNG of a given size, keeping its proportions and centring it on a
// transparent canvas. Used at build time for the brand pictures.
//
//   mw-render-svg drawing.svg picture.png WIDTH HEIGHT
#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    bool okWidth = false;
    bool okHeight = false;
    const int width = args.value(3).toInt(&okWidth);
    const int height = args.value(4).toInt(&okHeight);
    if (args.size() != 5 || !okWidth || !okHeight || width < 1 || height < 1 || width > 8192 ||
        height > 8192) {
        std::fputs("usage: mw-render-svg drawing.svg picture.png WIDTH HEIGHT\n", stderr);
        return 2;
    }
    QSvgRenderer svg(args[1]);
    if (!svg.isValid()) {
        std::fprintf(stderr, "mw-render-svg: cannot read %s\n", qPrintable(args[1]));
        return 1;
    }
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QSizeF size = svg.viewBoxF().size();
    size.scale(width, height, Qt::KeepAspectRatio);
    const QRectF target((width - size.width()) / 2, (height - size.height()) / 2, size.width(),
                        size.height());
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        svg.render(&painter, target);
    }
    if (!image.save(args[2], "PNG")) {
        std::fprintf(stderr, "mw-render-svg: cannot write %s\n", qPrintable(args[2]));
        return 1;
    }
    return 0;
}
