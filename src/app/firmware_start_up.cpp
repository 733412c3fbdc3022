#include "app/firmware_start_up.h"

#include <QMessageBox>

#include "app/kavrel_app.h"
#include "core/link/firmware_upload.h"
#include "ui/dialogs/firmware_update_dialog.h"

namespace kavrel {

void OfferFirmwareUpdate(CKavrelApp& app) {
    // A file named on the command line is the operator's and is kept; the
    // one beside the program is deleted once it is in the sensor.
    const QString named = QString::fromStdString(app.options().uploadFirmware);
    const QString file = named.isEmpty() ? app.FirmwareFile() : named;
    if (file.isEmpty()) return;
    FirmwareUpdateDialog dialog(file, app.SensorDeviceName(), named.isEmpty());
    const bool ok = dialog.exec() == QDialog::Accepted;
    const int result = dialog.UploadResult();
    // "No", or a wait for the sensor that was cancelled: nothing to report.
    if (!ok && result == FirmwareUpload::kSuccess) return;
    const QString text = QString::fromStdString(FirmwareUpload::ResultText(result));
    if (ok) {
        QMessageBox::information(nullptr, QString::fromLatin1(kProgramTitle), text);
    } else {
        QMessageBox::warning(nullptr, QString::fromLatin1(kProgramTitle), text);
    }
}

}  // namespace kavrel
