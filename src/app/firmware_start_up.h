#pragma once
// The firmware update at start-up: when "KavrelFW.hex" lies beside the
// program (or a file is named with --upload-firmware), the Firmware Update
// dialog is offered before the sensor port opens, and its outcome is shown.

namespace kavrel {

class CKavrelApp;

void OfferFirmwareUpdate(CKavrelApp& app);

}  // namespace kavrel
