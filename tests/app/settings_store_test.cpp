// The settings file as the program finds it on disk: whatever is in it, the
// program starts with usable settings, never writes over a file it could not
// read as settings, and keeps values it does not offer as they were stored.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <random>
#include <string>

#include "core/settings/settings.h"
#include "platform/qt_settings_store.h"

namespace kavrel {
namespace {

// An empty array stands for a file that could not be opened, so a missing file compares equal to
// empty content.
QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// ASSERT_TRUE only leaves this helper, not the calling test. The write itself is not checked.
void WriteAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// The fixed seed gives the same bytes on every run, so a failure can be repeated.
QByteArray RandomBytes(int n) {
    std::mt19937 rng(7);
    QByteArray out(n, '\0');
    for (char& c : out) c = static_cast<char>(rng());
    return out;
}

// The table expects content that cannot be parsed as settings to be set aside, and values that are
// non-numeric or too large to be read as 4800. Values that parse, even negative or not offered,
// are kept.
TEST(SettingsStoreTest, BadSettingsFilesNeitherStopTheProgramNorGetWrittenOver) {
    const struct {
        const char* name;
        QByteArray content;
        bool setAside;      // moved to .bad and replaced by defaults
        int baudRate;       // "Nav IO/Baud Rate" as read
        bool savedAgainAsRead;
    } cases[] = {
        {"random bytes", RandomBytes(4096), true, 4800, false},
        {"NULs", QByteArray(512, '\0'), true, 4800, false},
        {"non-numeric", "[Nav%20IO]\nBaud%20Rate=fast\n", false, 4800, false},
        {"huge", "[Nav%20IO]\nBaud%20Rate=99999999999999999999\n", false, 4800, false},
        {"negative", "[Nav%20IO]\nBaud%20Rate=-9600\n", false, -9600, true},
        {"not offered", "[Nav%20IO]\nBaud%20Rate=115200\n", false, 115200, true},
        {"1 MB string", "[Nav%20IO]\nPort%20Name=" + QByteArray(1 << 20, 'x') + "\n", false, 4800,
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("Kavrel.ini"));
        WriteAll(file, c.content);
        QtSettingsStore store(file);
        Settings settings = LoadSettings(store, DataLoggingEnvironment{});
        EXPECT_EQ(settings.navIo.port.baudRate, c.baudRate);
        // A non-empty SetAsideFile is the only sign that the store moved the original away.
        EXPECT_EQ(!store.SetAsideFile().isEmpty(), c.setAside);
        if (c.setAside) {
            // Kept whole beside the new file.
            EXPECT_EQ(ReadAll(store.SetAsideFile()), c.content);
        }
        // After a save, a fresh store must find nothing to set aside, and the value read back must
        // match what was first loaded.
        SaveSettings(settings, store);
        EXPECT_TRUE(store.Sync());
        QtSettingsStore again(file);
        EXPECT_TRUE(again.SetAsideFile().isEmpty());
        const Settings reread = LoadSettings(again, DataLoggingEnvironment{});
        EXPECT_EQ(reread.navIo.port.baudRate, c.baudRate);
        // Checking the raw text shows that kept values are written back exactly as they were read.
        if (c.savedAgainAsRead) {
            EXPECT_TRUE(ReadAll(file).contains("Baud%20Rate=" + QByteArray::number(c.baudRate)));
        }
    }
}

TEST(SettingsStoreTest, AFolderOrAReadOnlyFileIsReportedNotOverwritten) {
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("Kavrel.ini"));
    ASSERT_TRUE(QDir().mkpath(folder));
    {
        QtSettingsStore store(folder);
        Settings settings = LoadSettings(store, DataLoggingEnvironment{});
        SaveSettings(settings, store);
        // Sync must report the failure while the folder is left in place rather than replaced by a
        // file.
        EXPECT_FALSE(store.Sync());
    }
    EXPECT_TRUE(QFileInfo(folder).isDir());

    // Root ignores the 0444 mode, so only the folder case can prove anything there.
    if (::geteuid() == 0) GTEST_SKIP() << "root writes read-only files; the folder case ran";
    const QString file = dir.filePath(QStringLiteral("ReadOnly.ini"));
    WriteAll(file, "[Nav%20IO]\nBaud%20Rate=9600\n");
    ::chmod(file.toLocal8Bit().constData(), 0444);
    QtSettingsStore store(file);
    Settings settings = LoadSettings(store, DataLoggingEnvironment{});
    settings.navIo.port.baudRate = 19200;
    SaveSettings(settings, store);
    EXPECT_FALSE(store.Sync());
    // The failed Sync must leave the original bytes, 9600 and all, untouched.
    EXPECT_EQ(ReadAll(file), QByteArray("[Nav%20IO]\nBaud%20Rate=9600\n"));
}

}  // namespace
}  // namespace kavrel
