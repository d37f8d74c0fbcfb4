#include "screen_harness.h"

#include <QQmlComponent>
#include <QQmlEngine>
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
}

ScreenHarness::~ScreenHarness() {
    m_view.reset();
    qInstallMessageHandler(previousHandler);
    previousHandler = nullptr;
}

bool ScreenHarness::load(const QByteArray& qml) {
    m_view = std::make_unique<QQuickView>();
    m_view->setResizeMode(QQuickView::SizeRootObjectToView);
    m_view->resize(1280, 720);
    QQmlEngine* engine = m_view->engine();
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
    // findChild on the window walks the whole item tree, including items that are not
    // children of contentItem in the QObject sense.
    return m_view ? m_view->findChild<QQuickItem*>(key) : nullptr;
}

bool ScreenHarness::click(const QString& key) {
    QQuickItem* item = find(key);
    if (!item || !item->isVisible()) {
        return false;
    }
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QTest::mouseClick(m_view.get(), Qt::LeftButton, {}, centre.toPoint());
    return true;
}

const QStringList& ScreenHarness::warnings() const {
    return collected();
}

}  // namespace mindwick::testing
