/*
 * Keeps up to kMaxFiles paths, newest first. They are read from the INI profile when the list is
 * built, and every slot is rewritten after each change. Add and Remove both save; an empty profile
 * name keeps the list in memory only.
 */
#include "ui/main_window/recent_file_list.h"

#include <QSettings>

namespace kavrel {
namespace {

const QString kSection = QStringLiteral("Recent File List");

// Turns a zero-based index into a one-based key: 0 gives "Recent File List/File1".
QString Key(int i) {
    return kSection + QStringLiteral("/File%1").arg(i + 1);
}

}  // namespace

RecentFileList::RecentFileList(QString iniFile) : iniFile_(std::move(iniFile)) {
    Load();
}

void RecentFileList::Load() {
    files_.clear();
    if (iniFile_.isEmpty()) return;
    QSettings ini(iniFile_, QSettings::IniFormat);
    for (int i = 0; i < kMaxFiles; ++i) {
        const QString path = ini.value(Key(i)).toString();
        // A hand-edited profile may hold blanks, repeats or control bytes.
        const bool printable =
            std::none_of(path.begin(), path.end(), [](QChar c) { return c.unicode() < 0x20; });
        // Entries that are empty, hold control characters or repeat an earlier one are dropped, so
        // the list stays gap-free.
        if (!path.isEmpty() && printable && !files_.contains(path)) files_.append(path);
    }
}

void RecentFileList::Save() const {
    if (iniFile_.isEmpty()) return;
    QSettings ini(iniFile_, QSettings::IniFormat);
    for (int i = 0; i < kMaxFiles; ++i) {
        if (i < files_.size()) {
            ini.setValue(Key(i), files_[i]);
        } else {
            // Slots past the list's end are removed, so entries from an older, longer list do not
            // return on the next Load.
            ini.remove(Key(i));
        }
    }
    ini.sync();
}

void RecentFileList::Add(const QString& path) {
    if (path.isEmpty()) return;
    // Removing first and then prepending moves an existing path to the top without a duplicate; a
    // fifth path pushes the oldest one out.
    files_.removeAll(path);
    files_.prepend(path);
    while (files_.size() > kMaxFiles) files_.removeLast();
    Save();
}

void RecentFileList::Remove(const QString& path) {
    if (files_.removeAll(path) > 0) Save();
}

}  // namespace kavrel
