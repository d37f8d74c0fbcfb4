#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <memory>
#include <stdexcept>

namespace mindwick {

// A pack file that cannot be read (missing, refused name, I/O error).
class PackFileError : public std::runtime_error {
  public:
    explicit PackFileError(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromUtf8(what()); }
};

// The reader of one pack folder. Names are pack-relative with "/" between folders. Sources are
// immutable and may be read from any thread.
class PackSource {
  public:
    virtual ~PackSource() = default;

    // The file's bytes; throws PackFileError when it cannot be read.
    virtual QByteArray bytes(const QString& name) const = 0;
    // The file read as UTF-8 text; throws PackFileError when it cannot be read.
    QString text(const QString& name) const { return QString::fromUtf8(bytes(name)); }
    // The decoded picture, or a null image with `error` set when it cannot be read or decoded.
    virtual QImage image(const QString& name, QString* error = nullptr) const;
    // Where the file is, for messages.
    virtual QString describe(const QString& name) const = 0;
    // The absolute path of the file on disk, or none when the name is refused or the file does
    // not exist.
    virtual std::optional<QString> pathOf(const QString& name) const = 0;
};

// The application's packaged assets: files under the data folder beside the program, named
// "assets/...".
class AssetReader {
  public:
    explicit AssetReader(QString dataFolder) : m_root(std::move(dataFolder)) {}
    // The data folder beside the running program.
    static AssetReader beside(const QString& executableFolder);

    const QString& root() const { return m_root; }
    // Throws PackFileError when the asset cannot be read.
    QByteArray bytes(const QString& name) const;
    QString text(const QString& name) const { return QString::fromUtf8(bytes(name)); }
    std::optional<QString> pathOf(const QString& name) const;

  private:
    QString m_root;
};

// A pack among the packaged assets, under the prefix "assets/packs/{slug}".
class AssetPackSource final : public PackSource {
  public:
    AssetPackSource(AssetReader assets, QString prefix)
        : m_assets(std::move(assets)), m_prefix(std::move(prefix)) {}

    const QString& prefix() const { return m_prefix; }
    const AssetReader& assets() const { return m_assets; }

    QByteArray bytes(const QString& name) const override;
    QString describe(const QString& name) const override { return m_prefix + u'/' + name; }
    std::optional<QString> pathOf(const QString& name) const override;

  private:
    AssetReader m_assets;
    QString m_prefix;
};

// A pack folder on disk (shipped beside the program, or installed by download).
class FilePackSource final : public PackSource {
  public:
    explicit FilePackSource(QString folder) : m_folder(std::move(folder)) {}

    const QString& folder() const { return m_folder; }

    QByteArray bytes(const QString& name) const override;
    QString describe(const QString& name) const override { return m_folder + u'/' + name; }
    std::optional<QString> pathOf(const QString& name) const override;

  private:
    QString m_folder;
};

}  // namespace mindwick
