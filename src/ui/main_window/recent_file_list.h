#pragma once
// The four most recently replayed record files, newest first, kept in the
// settings profile under "Recent File List" (File1 ... File4).

#include <QString>
#include <QStringList>

namespace kavrel {

class RecentFileList {
public:
    static constexpr int kMaxFiles = 4;

    // `iniFile`: the profile's file; empty keeps the list in memory only.
    explicit RecentFileList(QString iniFile = {});

    const QStringList& Files() const { return files_; }
    // Moves the path to the top (it is added when new) and saves the list.
    void Add(const QString& path);
    // Forgets a file that could not be opened, and saves the list.
    void Remove(const QString& path);

private:
    void Load();
    void Save() const;

    QString iniFile_;
    QStringList files_;
};

}  // namespace kavrel
