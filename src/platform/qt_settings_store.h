#pragma once
// The per-user profile behind the settings store: QSettings under
// organisation "ZANT", application "Kavrel" (the registry on Windows, an INI
// file in the user's configuration folder elsewhere), or a given INI file.
// Every value is kept as text; keys keep their spaces, parentheses, "=" and
// "," through QSettings' own escaping.

#include <QSettings>
#include <QString>
#include <memory>

#include "core/settings/settings_store.h"

namespace kavrel {

class QtSettingsStore final : public SettingsStore {
public:
    // The user's profile.
    QtSettingsStore();
    // An INI file of the same layout (`--settings FILE`).
    explicit QtSettingsStore(const QString& iniFile);

    std::optional<std::string> Read(std::string_view section, std::string_view key) const override;
    void Write(std::string_view section, std::string_view key, std::string_view value) override;
    // Pushes pending writes to disk now; false when the file cannot be written.
    bool Sync();
    QString FileName() const { return settings_->fileName(); }
    // Where an unreadable settings file was moved, so that saving never
    // writes over it; empty when the file was read (or did not exist).
    QString SetAsideFile() const { return setAside_; }

private:
    // A file that is not settings at all (random bytes, a binary written
    // over it) is moved aside whole and the defaults are used.
    void SetAsideUnreadable();

    std::unique_ptr<QSettings> settings_;
    QString setAside_;
    // An unreadable file that could not be moved is never written.
    bool readOnly_ = false;
};

}  // namespace kavrel
