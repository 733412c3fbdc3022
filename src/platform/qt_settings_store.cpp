/*
 * A SettingsStore backed by QSettings. Each section and key become the path "section/key", and
 * values go in and come out as text. At construction, a file that QSettings cannot parse, or that
 * has a NUL in its first MiB, is renamed to a free ".bad" name and the store starts empty. If the
 * rename fails, the store turns read-only, and Write and Sync do nothing.
 */
#include "platform/qt_settings_store.h"

#include <QFile>
#include <QFileInfo>

namespace kavrel {
namespace {

// QSettings treats "/" as its group separator, so the section becomes the group that holds the
// key.
QString KeyPath(std::string_view section, std::string_view key) {
    return QString::fromUtf8(section.data(), static_cast<qsizetype>(section.size())) + '/' +
           QString::fromUtf8(key.data(), static_cast<qsizetype>(key.size()));
}

}  // namespace

QtSettingsStore::QtSettingsStore()
    : settings_(std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                            QStringLiteral("ZANT"), QStringLiteral("Kavrel"))) {
    SetAsideUnreadable();
}

QtSettingsStore::QtSettingsStore(const QString& iniFile)
    : settings_(std::make_unique<QSettings>(iniFile, QSettings::IniFormat)) {
    SetAsideUnreadable();
}

void QtSettingsStore::SetAsideUnreadable() {
    const QString file = settings_->fileName();
    const QFileInfo info(file);
    // Nothing to check when the backing store is not a plain file, or the file does not yet exist.
    if (!info.isFile()) return;
    bool unreadable = settings_->status() == QSettings::FormatError;
    if (!unreadable) {
        // A NUL never belongs in a settings file; QSettings reads past it.
        QFile f(file);
        // Only the first 1 << 20 bytes (1 MiB) are searched.
        if (f.open(QIODevice::ReadOnly)) unreadable = f.read(1 << 20).contains('\0');
    }
    if (!unreadable) return;
    QString aside = file + QStringLiteral(".bad");
    // If "x.ini.bad" and "x.ini.bad-2" both exist, the file goes to "x.ini.bad-3".
    for (int n = 2; QFileInfo::exists(aside); ++n) aside = file + QStringLiteral(".bad-%1").arg(n);
    const QSettings::Format format = settings_->format();
    // The old object is released before the rename; the new one opened afterwards on the same path
    // starts from no file.
    settings_.reset();
    if (!QFile::rename(file, aside)) {
        // It cannot be moved: leave it alone rather than write over it.
        settings_ = std::make_unique<QSettings>(file, format);
        readOnly_ = true;
        return;
    }
    setAside_ = aside;
    settings_ = std::make_unique<QSettings>(file, format);
}

std::optional<std::string> QtSettingsStore::Read(std::string_view section,
                                                 std::string_view key) const {
    const QVariant value = settings_->value(KeyPath(section, key));
    // A missing key gives nullopt, which callers can tell apart from a stored empty string.
    if (!value.isValid()) return std::nullopt;
    return value.toString().toStdString();
}

void QtSettingsStore::Write(std::string_view section, std::string_view key,
                            std::string_view value) {
    if (readOnly_) return;
    settings_->setValue(KeyPath(section, key),
                        QString::fromUtf8(value.data(), static_cast<qsizetype>(value.size())));
}

bool QtSettingsStore::Sync() {
    if (readOnly_) return false;
    settings_->sync();
    // True only if QSettings reports no error after the sync.
    return settings_->status() == QSettings::NoError;
}

}  // namespace kavrel
