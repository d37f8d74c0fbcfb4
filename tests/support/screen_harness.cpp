#include "screen_harness.h"

#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlExpression>
#include <QTest>

namespace mindwick::testing {

namespace {

QStringList& collected() {
    static QStringList list;
    return list;
}

QtMessageHandler previousHandler = nullptr;

void collect(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type != QtDebugMsg && type != QtInfoMsg) {
        collected().append(message);
    }
    if (previousHandler) {
        previousHandler(type, context, message);
    }
}

}  // namespace

ScreenHarness::ScreenHarness() {
    collected().clear();
    previousHandler = qInstallMessageHandler(collect);
    m_view = std::make_unique<QQuickView>();
    services.dataFolder = QStringLiteral(MINDWICK_DATA_DIR);
    services.desktopLook = [this] { return look; };
}

QQmlEngine* ScreenHarness::engine() const {
    return m_view->engine();
}

ScreenHarness::~ScreenHarness() {
    m_view.reset();
    qInstallMessageHandler(previousHandler);
    previousHandler = nullptr;
}

bool ScreenHarness::load(const QByteArray& qml) {
    m_view->setResizeMode(QQuickView::SizeRootObjectToView);
    m_view->resize(1280, 720);
    QQmlEngine* engine = m_view->engine();
    services.attachTo(engine);
    engine->addImportPath(QStringLiteral(MINDWICK_DATA_DIR));
    QObject::connect(engine, &QQmlEngine::warnings, [](const QList<QQmlError>& errors) {
        for (const QQmlError& e : errors) {
            collected().append(e.toString());
        }
    });
    auto* component = new QQmlComponent(engine, m_view.get());
    component->setData(qml, QUrl::fromLocalFile(QStringLiteral(MINDWICK_DATA_DIR "/")));
    QObject* root = component->isReady() ? component->create() : nullptr;
    if (!root) {
        for (const QQmlError& e : component->errors()) {
            collected().append(e.toString());
        }
        return false;
    }
    m_view->setContent(component->url(), component, root);
    m_view->show();
    return QTest::qWaitForWindowExposed(m_view.get());
}

QQuickItem* ScreenHarness::find(const QString& key) const {
    if (!m_view) {
        return nullptr;
    }
    // Items made by repeaters and loaders are not always QObject children of the items they
    // are shown in, so the visual tree is walked too.
    QList<QQuickItem*> queue{m_view->contentItem()};
    while (!queue.isEmpty()) {
        QQuickItem* item = queue.takeFirst();
        if (item->objectName() == key) {
            return item;
        }
        queue.append(item->childItems());
    }
    return m_view->findChild<QQuickItem*>(key);
}

bool ScreenHarness::click(const QString& key) {
    QQuickItem* item = find(key);
    if (!item || !item->isVisible()) {
        return false;
    }
    // Let pending layout and entrances settle first (the element is inside the window and
    // keeps its place for three looks in a row, or two seconds pass), so the click lands where
    // the element is drawn. The navigation stack ignores taps while a screen comes or goes.
    QPointF centre(-1, -1);
    int still = 0;
    for (int look = 0; look < 100 && still < 2; ++look) {
        QTest::qWait(20);
        item = find(key);
        if (!item || !item->isVisible()) {
            return false;
        }
        const QQuickItem* navigator = find(QStringLiteral("navigator"));
        const bool moving = navigator && navigator->property("busy").toBool();
        const QPointF now = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        const bool inside = QRectF(QPointF(0, 0), QSizeF(m_view->size())).contains(now);
        still = now == centre && inside && !moving ? still + 1 : 0;
        centre = now;
    }
    QTest::mouseClick(m_view.get(), Qt::LeftButton, {}, centre.toPoint());
    return true;
}

const QStringList& ScreenHarness::warnings() const {
    return collected();
}

QVariant evaluate(QQuickItem* item, const QString& expression) {
    if (!item) {
        return {};
    }
    QQmlExpression e(qmlContext(item), item, expression);
    const QVariant value = e.evaluate();
    return e.hasError() ? QVariant() : value;
}

}  // namespace mindwick::testing
