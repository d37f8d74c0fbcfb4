#pragma once

#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QString>

#include "platform_services.h"

namespace mindwick::host {

// Open and save dialogs in the program's window, through Qt Quick Dialogs' FileDialog: the
// desktop's own dialog where the platform offers one, else Qt's dialog drawn inside the window.
// Closing a dialog without a choice is a cancel, and so are a window that goes away while a
// dialog is open and a second request while one is open.
class QuickFileChooser final : public QObject, public platform::FileChooser {
    Q_OBJECT

  public:
    // Dialogs start in `startFolder`; empty: the user's documents folder.
    QuickFileChooser(QQmlEngine* engine, QQuickWindow* window, QString startFolder = {});
    ~QuickFileChooser() override;

    bool isAvailable() const override { return m_engine && m_window; }
    QCoro::Task<std::optional<QString>> chooseFileToOpen(platform::FileTypeGroup types) override;
    QCoro::Task<std::optional<QString>> chooseFileToSave(QString suggestedName) override;

    // The dialog's filter for a group: "Mindwick progress (*.json)". Extensions win over MIME
    // types; a group that names neither accepts every file.
    static QString nameFilter(const platform::FileTypeGroup& types);
    // The FileDialog open now, or nullptr.
    QObject* openDialog() const { return m_dialog; }

  private:
    QCoro::Task<std::optional<QString>> choose(bool save, QStringList filters, QString name);

    QPointer<QQmlEngine> m_engine;
    QPointer<QQuickWindow> m_window;
    QString m_startFolder;
    QPointer<QObject> m_dialog;
};

}  // namespace mindwick::host
