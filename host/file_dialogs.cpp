#include "file_dialogs.h"

#include <qcoro/qcorosignal.h>
#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QMimeDatabase>
#include <QQmlComponent>
#include <QQuickItem>
#include <QStandardPaths>
#include <QUrl>

namespace mindwick::host {

namespace {

// Why a dialog could not be opened.
Q_LOGGING_CATEGORY(dialogLog, "mindwick.dialogs", QtWarningMsg)

// FileDialog.fileMode
constexpr int kOpenFile = 0;
constexpr int kSaveFile = 2;

// Hears how a dialog ended: accepted, rejected, or gone with its window.
class DialogEnd : public QObject {
    Q_OBJECT

  public:
    bool accepted = false;

  signals:
    void ended();

  public slots:
    void accept() {
        accepted = true;
        emit ended();
    }
    void reject() { emit ended(); }
};

QString documentsFolder() {
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return !documents.isEmpty() && QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

// The path of the chosen file. Qt's own dialog gives a name typed into it as a bare path
// rather than a "file:" address.
QString localPath(const QUrl& url) {
    if (url.isLocalFile()) {
        return url.toLocalFile();
    }
    const QString path = url.path(QUrl::FullyDecoded);
    return url.scheme().isEmpty() && QDir::isAbsolutePath(path) ? path : QString();
}

}  // namespace

QuickFileChooser::QuickFileChooser(QQmlEngine* engine, QQuickWindow* window, QString startFolder)
    : m_engine(engine), m_window(window), m_startFolder(std::move(startFolder)) {}

QuickFileChooser::~QuickFileChooser() = default;

QString QuickFileChooser::nameFilter(const platform::FileTypeGroup& types) {
    QStringList globs;
    for (QString extension : types.extensions) {
        extension = extension.trimmed();
        if (extension.startsWith(u'.')) {
            extension.remove(0, 1);
        }
        if (!extension.isEmpty()) {
            globs.append(QStringLiteral("*.") + extension);
        }
    }
    if (globs.isEmpty()) {
        const QMimeDatabase mimes;
        for (const QString& name : types.mimeTypes) {
            const QMimeType type = mimes.mimeTypeForName(name);
            if (type.isValid()) {
                globs.append(type.globPatterns());
            }
        }
    }
    globs.removeDuplicates();
    if (globs.isEmpty()) {
        globs.append(QStringLiteral("*"));
    }
    const QString patterns = globs.join(u' ');
    const QString label = types.label.trimmed();
    return (label.isEmpty() ? patterns : label) + QStringLiteral(" (") + patterns + u')';
}

QCoro::Task<std::optional<QString>> QuickFileChooser::chooseFileToOpen(
    platform::FileTypeGroup types) {
    return choose(false, {nameFilter(types)}, QString());
}

QCoro::Task<std::optional<QString>> QuickFileChooser::chooseFileToSave(QString suggestedName) {
    return choose(true, {}, QFileInfo(suggestedName).fileName());
}

QCoro::Task<std::optional<QString>> QuickFileChooser::choose(bool save, QStringList filters,
                                                             QString name) {
    // One dialog at a time: the family answers the one in front of them first.
    if (!isAvailable() || m_dialog) {
        co_return std::nullopt;
    }
    QPointer<QuickFileChooser> self(this);
    const QString folder = m_startFolder.isEmpty() ? documentsFolder() : m_startFolder;

    QObject* dialog = nullptr;
    {
        // The component only makes the dialog; the dialog does not need it afterwards.
        QQmlComponent component(m_engine);
        component.setData("import QtQuick.Dialogs\nFileDialog {}\n", QUrl());
        dialog = component.isReady() ? component.beginCreate(m_engine->rootContext()) : nullptr;
        if (!dialog) {
            qCWarning(dialogLog).noquote()
                << "The file dialog cannot be made:" << component.errorString();
            co_return std::nullopt;
        }
        // A child of the window's content before it is complete, so the dialog finds its
        // window there and goes away with it.
        dialog->setParent(m_window->contentItem());
        QQmlEngine::setObjectOwnership(dialog, QQmlEngine::CppOwnership);
        dialog->setProperty("fileMode", save ? kSaveFile : kOpenFile);
        dialog->setProperty("nameFilters", filters);
        dialog->setProperty("currentFolder", QUrl::fromLocalFile(folder));
        if (save && !name.isEmpty()) {
            dialog->setProperty("selectedFile", QUrl::fromLocalFile(QDir(folder).filePath(name)));
            dialog->setProperty("defaultSuffix", QFileInfo(name).suffix());
        }
        if (save) {
            // Qt's own dialog would say "Open" on its button whatever it is for.
            dialog->setProperty("acceptLabel", QStringLiteral("Save"));
        }
        component.completeCreate();
    }
    m_dialog = dialog;

    DialogEnd end;
    QObject::connect(dialog, SIGNAL(accepted()), &end, SLOT(accept()));
    QObject::connect(dialog, SIGNAL(rejected()), &end, SLOT(reject()));
    QObject::connect(dialog, &QObject::destroyed, &end, &DialogEnd::reject);
    QPointer<QObject> open(dialog);
    QMetaObject::invokeMethod(dialog, "open");
    co_await qCoro(&end, &DialogEnd::ended);

    std::optional<QString> chosen;
    if (end.accepted && open) {
        const QString path = localPath(open->property("selectedFile").toUrl());
        if (!path.isEmpty()) {
            chosen = QDir::cleanPath(path);
        }
    }
    if (open) {
        open->deleteLater();
    }
    if (self) {
        m_dialog = nullptr;
    }
    co_return chosen;
}

}  // namespace mindwick::host

#include "file_dialogs.moc"
