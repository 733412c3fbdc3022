#pragma once
// The About box: the program's version and, once the sensor has answered,
// its hardware and firmware versions. The sensor is asked only when its
// version is not known yet; one second later the answer is shown if it came.

#include <QDialog>
#include <QTimer>

class QLabel;

namespace kavrel {

class KavrelSession;

inline constexpr char kRequestingVersionText[] = "Requesting Version Info From";
inline constexpr char kRequestingVersionSensorText[] = "Sensor..";

class AboutDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int kAnswerWaitMs = 1000;

    AboutDialog(KavrelSession& session, const QString& versionText, QWidget* parent = nullptr);

    QString VersionText() const;
    QString HardwareText() const;
    QString FirmwareText() const;
    // Shows the sensor's versions when they are known; called once by the
    // timer (public so tests need not wait for it).
    void ShowSensorVersions();

private:
    KavrelSession& session_;
    QLabel* version_;
    QLabel* hardware_;
    QLabel* firmware_;
    QTimer timer_;
};

}  // namespace kavrel
