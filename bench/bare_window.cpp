// The yardstick for the program's start-up: the plainest Qt Quick window there is (one
// coloured rectangle in a QQuickView), showing itself the same way the program's host does.
// Prints "first-frame" on its standard output when its first frame is drawn, then keeps
// running until it is closed or killed. Started by bench_startup beside the program.
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQuickView>
#include <cstdio>

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    QQuickView view;
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.setGeometry(0, 0, 1280, 720);
    QQmlComponent component(view.engine());
    component.setData("import QtQuick\nRectangle { color: \"#2f6b4f\" }\n", QUrl());
    view.setContent(QUrl(), &component, component.create());
    QObject::connect(
        &view, &QQuickWindow::frameSwapped, &view,
        [] {
            std::puts("first-frame");
            std::fflush(stdout);
        },
        Qt::SingleShotConnection);
    view.show();
    return QGuiApplication::exec();
}
