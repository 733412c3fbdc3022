/*
 * Starts kavrel-sim as a child process in a fresh temporary folder, then polls until the sonar,
 * GPS and event paths exist in that folder. Start gives up after 5 seconds, or earlier if the
 * process ends, and stops the process on failure. Stop asks the process to terminate and kills it
 * if it has not ended within 2 seconds; the destructor calls Stop. The folder is kept until the
 * launcher is destroyed, so the port paths stay answerable after Stop.
 */
#include "app/simulator_launcher.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThread>

namespace kavrel {
namespace {

constexpr int kStartTimeoutMs = 5000;

// Search order: the given program, then kavrel-sim beside this executable, then PATH; empty when
// nothing is found.
QString FindSimulator(const QString& program) {
    if (!program.isEmpty()) return program;
    const QString beside = QCoreApplication::applicationDirPath() + "/kavrel-sim";
    if (QFileInfo(beside).isExecutable()) return beside;
    return QStandardPaths::findExecutable(QStringLiteral("kavrel-sim"));
}

}  // namespace

SimulatorLauncher::~SimulatorLauncher() { Stop(); }

bool SimulatorLauncher::Start(const QString& program, QString& error) {
    const QString path = FindSimulator(program);
    if (path.isEmpty()) {
        error = QStringLiteral("kavrel-sim was not found beside the program or on the PATH");
        return false;
    }
    // QTemporaryDir replaces the X's with a unique name, and by default removes the folder when
    // dir_ is destroyed.
    dir_ = std::make_unique<QTemporaryDir>(QDir::tempPath() + "/kavrel-sim-XXXXXX");
    if (!dir_->isValid()) {
        error = QStringLiteral("cannot make a folder for the simulator: %1").arg(dir_->errorString());
        return false;
    }
    process_ = std::make_unique<QProcess>();
    process_->setProgram(path);
    // The simulator ends with this program even when it is killed, and then
    // takes its folder along.
    process_->setArguments(
        {QStringLiteral("--dir"), dir_->path(), QStringLiteral("--exit-with-parent")});
    // The simulator's stderr goes to ours; its stdout is discarded.
    process_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_->setStandardOutputFile(QProcess::nullDevice());
    process_->start();
    if (!process_->waitForStarted(kStartTimeoutMs)) {
        error = QStringLiteral("cannot start %1: %2").arg(path, process_->errorString());
        return false;
    }
    // The ports exist once the simulator has made their links.
    QDeadlineTimer deadline(kStartTimeoutMs);
    // Polled every 20 ms; a process that has already exited ends the wait early.
    while (!deadline.hasExpired()) {
        if (QFileInfo::exists(SonarPort()) && QFileInfo::exists(GpsPort()) &&
            QFileInfo::exists(EventPort())) {
            return true;
        }
        if (process_->state() == QProcess::NotRunning) break;
        QThread::msleep(20);
    }
    error = QStringLiteral("%1 did not make its ports in %2").arg(path, dir_->path());
    Stop();
    return false;
}

void SimulatorLauncher::Stop() {
    if (process_ && process_->state() != QProcess::NotRunning) {
        process_->terminate();
        // Terminate first, kill only if it has not finished in 2 seconds, then wait up to 1 second
        // more for the kill to take effect.
        if (!process_->waitForFinished(2000)) process_->kill();
        process_->waitForFinished(1000);
    }
    process_.reset();
}

}  // namespace kavrel
