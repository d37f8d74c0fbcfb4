#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <limits>

namespace mindwick {

// Layout rules by window width, in logical pixels.
namespace responsive {

inline constexpr double kWideFrom = 1000;
inline constexpr double kUnbounded = std::numeric_limits<double>::infinity();

inline bool wide(double width) {
    return width >= kWideFrom;
}
// 1,400 when wide, else unbounded.
inline double pageMaxWidth(double width) {
    return wide(width) ? 1400 : kUnbounded;
}
// 900 when wide, else the narrow width (560 unless a screen asks for another).
inline double readingWidth(double width, double narrow = 560) {
    return wide(width) ? 900 : narrow;
}

}  // namespace responsive

// The rules for QML; the application shell keeps `screenWidth` equal to the window's width.
class Responsive : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(double screenWidth READ screenWidth WRITE setScreenWidth NOTIFY changed)
    Q_PROPERTY(bool wide READ wide NOTIFY changed)
    Q_PROPERTY(double pageMaxWidth READ pageMaxWidth NOTIFY changed)

  public:
    using QObject::QObject;

    double screenWidth() const { return m_width; }
    void setScreenWidth(double width) {
        if (width != m_width) {
            m_width = width;
            emit changed();
        }
    }
    bool wide() const { return responsive::wide(m_width); }
    // Unbounded is given to QML as a very large number, which layouts treat the same.
    double pageMaxWidth() const { return wide() ? responsive::pageMaxWidth(m_width) : 1e9; }
    Q_INVOKABLE double readingWidth(double narrow = 560) const {
        return responsive::readingWidth(m_width, narrow);
    }

  signals:
    void changed();

  private:
    double m_width = 1280;
};

}  // namespace mindwick
