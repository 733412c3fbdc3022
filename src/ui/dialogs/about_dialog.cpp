/*
 * Builds the About box and fills in the sensor's hardware and firmware versions after a fixed
 * wait. The constructor lays out the icon and texts, asks the session for the version only when it
 * holds no hardware version yet, and starts a one-shot timer. When the timer fires,
 * ShowSensorVersions reads whatever the session's sensor state holds by then. The two lower labels
 * first show a waiting text split over two lines, and are later reused for the two versions.
 */
#include "ui/dialogs/about_dialog.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "core/session/kavrel_session.h"
#include "ui/main_window/command_icons.h"

namespace kavrel {

AboutDialog::AboutDialog(KavrelSession& session, const QString& versionText, QWidget* parent)
    : QDialog(parent), session_(session) {
    setWindowTitle(QStringLiteral("About Kavrel"));
    auto* outer = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* icon = new QLabel(this);
    icon->setPixmap(ProgramIcon().pixmap(64, 64));
    icon->setAlignment(Qt::AlignTop);
    top->addWidget(icon);
    auto* texts = new QVBoxLayout;
    version_ = new QLabel(versionText, this);
    QFont big = version_->font();
    big.setPointSizeF(big.pointSizeF() * 1.6);
    big.setBold(true);
    version_->setFont(big);
    version_->setStyleSheet(QStringLiteral("color: #1f5f9f;"));
    texts->addWidget(version_);
    texts->addWidget(new QLabel(QStringLiteral("Operator program for the Kavrel dual-frequency "
                                               "sub-bottom profiler"),
                                this));
    texts->addSpacing(8);
    hardware_ = new QLabel(QString::fromLatin1(kRequestingVersionText), this);
    firmware_ = new QLabel(QString::fromLatin1(kRequestingVersionSensorText), this);
    // Selectable by mouse so the versions can be copied once shown.
    for (QLabel* l : {hardware_, firmware_}) l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    texts->addWidget(hardware_);
    texts->addWidget(firmware_);
    top->addLayout(texts, 1);
    top->setSpacing(16);
    outer->addLayout(top);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    outer->addWidget(buttons);

    // Ask the sensor only when it has not told us yet; with the port closed
    // the request waits in the queue like any other command.
    if (session_.sensor.hardwareVersion.empty()) session_.RequestVersion();
    // The timer is a member, so it stops with the dialog; with kAnswerWaitMs at 1000 the answer is
    // looked for once, one second after opening.
    timer_.setSingleShot(true);
    timer_.setInterval(kAnswerWaitMs);
    connect(&timer_, &QTimer::timeout, this, &AboutDialog::ShowSensorVersions);
    timer_.start();
}

QString AboutDialog::VersionText() const {
    return version_->text();
}
QString AboutDialog::HardwareText() const {
    return hardware_->text();
}
QString AboutDialog::FirmwareText() const {
    return firmware_->text();
}

void AboutDialog::ShowSensorVersions() {
    // Stopping the timer first means a direct call, as from a test, leaves no later timeout to run
    // this again.
    timer_.stop();
    const SensorState& s = session_.sensor;
    // With no hardware version yet, both labels keep their waiting text, and nothing looks again.
    if (s.hardwareVersion.empty()) return;
    hardware_->setText(QStringLiteral("Hardware Version ") +
                       QString::fromStdString(s.hardwareVersion));
    firmware_->setText(QStringLiteral("Firmware Version ") +
                       QString::fromStdString(s.firmwareVersion));
}

}  // namespace kavrel
