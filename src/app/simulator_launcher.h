#pragma once
// `kavrel --simulate`: starts kavrel-sim for this run and hands back the
// device paths of its sonar, GPS and event ports. The simulator ends with
// the program.

#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <memory>

namespace kavrel {

class SimulatorLauncher {
public:
    SimulatorLauncher() = default;
    ~SimulatorLauncher();

    // Starts the simulator (`program` empty: beside this program, then on
    // PATH) and waits until its ports exist. False with `error` set when it
    // cannot be started.
    bool Start(const QString& program, QString& error);
    void Stop();

    QString SonarPort() const { return dir_ ? dir_->filePath("sonar") : QString(); }
    QString GpsPort() const { return dir_ ? dir_->filePath("gps") : QString(); }
    QString EventPort() const { return dir_ ? dir_->filePath("events") : QString(); }

private:
    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<QProcess> process_;
};

}  // namespace kavrel
