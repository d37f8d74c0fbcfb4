#pragma once

#include <QQuickImageProvider>

namespace mindwick {

// Draws the packaged icons ("assets/icons/{name}.svg") at the size asked for, in one colour:
// "image://icon/{name}/{AARRGGBB}". Icons are drawn on the CPU, so they look the same under
// the software renderer as on the GPU.
class IconProvider : public QQuickImageProvider {
  public:
    explicit IconProvider(QString dataFolder);
    QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;

    static constexpr int kDefaultSize = 48;

  private:
    QString m_iconFolder;
};

}  // namespace mindwick
