// What the fuzz targets that touch files share: a Qt application object, a scratch folder in
// memory where there is one, and the splitting of one input into several files.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QList>
#include <QString>
#include <QTemporaryDir>
#include <cstdlib>
#include <memory>

namespace mindwick::fuzzing {

// Called once from LLVMFuzzerInitialize: Qt's file, image and SQLite code expects an
// application object.
inline void startQt(int* argc, char*** argv) {
    static QCoreApplication* app = new QCoreApplication(*argc, *argv);
    (void)app;
}

// A folder removed when the process ends; in /dev/shm when it exists, since targets that write
// files per input would spend their time on the disk otherwise.
inline const QString& scratchFolder() {
    static const std::unique_ptr<QTemporaryDir> dir = [] {
        const QString base = QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm")
                                                                       : QDir::tempPath();
        return std::make_unique<QTemporaryDir>(base + QStringLiteral("/mindwick-fuzz-XXXXXX"));
    }();
    static const QString path = dir->path();
    return path;
}

// The input cut at each separator line "\n%%\n", at most `count` pieces; missing pieces are
// empty. Seeds join their files with the same line.
inline QList<QByteArray> splitInput(QByteArrayView input, int count) {
    static constexpr QByteArrayView kSeparator("\n%%\n");
    QList<QByteArray> pieces;
    qsizetype from = 0;
    while (pieces.size() < count - 1) {
        const qsizetype at = input.indexOf(kSeparator, from);
        if (at < 0) {
            break;
        }
        pieces.append(input.sliced(from, at - from).toByteArray());
        from = at + kSeparator.size();
    }
    pieces.append(input.sliced(from).toByteArray());
    while (pieces.size() < count) {
        pieces.append(QByteArray());
    }
    return pieces;
}

inline void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(bytes) != bytes.size()) {
        std::abort();  // the scratch folder itself failed; nothing to learn from this input
    }
}

}  // namespace mindwick::fuzzing
