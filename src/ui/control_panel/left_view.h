#pragma once
// The control panel: the fixed-width pane on the left of the main window.
// It shows time, position, heading, ping count, bottom depth, range and the
// sensor state, and holds the operator's gain, range, zoom range, shift,
// units, millisecond and palette controls, with the disk monitor below.
// The rules live in the core ControlPanel; this widget shows its form and
// forwards the operator's actions.
//
// How the main window uses it:
//  - construct it with the application's state (ControlPanelContext, which
//    includes the command queue) and give it to the dispatcher as its
//    ControlPanelSink;
//  - connect the signals below to the echogram pane;
//  - call UpdateDiskMonitor() after the preferences change and
//    GetDiskMonitor()->SetRecordFile(...) when recording starts and stops.
// Ending playback and closing the ports at shutdown is the application's
// job, not this pane's.

#include <QPointer>
#include <QWidget>
#include <array>

#include "core/panel/control_panel.h"
#include "core/session/dispatch_sinks.h"
#include "core/util/disk_space.h"
#include "ui/colour_picker/custom_colour_dialog.h"

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTimer;

namespace kavrel {

class ColourLabel;
class DiskMonitor;
class HeadingRose;
class PingLamp;

class CLeftView : public QWidget, public ControlPanelSink, private ControlPanelEvents {
    Q_OBJECT
public:
    // `measure` replaces the disk measurement (tests); empty measures the disk.
    explicit CLeftView(const ControlPanelContext& context, QWidget* parent = nullptr,
                       DiskSpaceMonitor::Measure measure = {});
    ~CLeftView() override;

    // ControlPanelSink, called by the dispatcher.
    void RefreshFromReplies() override;
    void RefreshAfterPing() override;
    void UpdatePositionDisplay() override;
    void SetDepthText(std::string_view text) override;

    // The recording folder or its alarm threshold changed.
    void UpdateDiskMonitor();

    const ControlPanel& Panel() const { return panel_; }
    DiskMonitor* GetDiskMonitor() const { return diskMonitor_; }
    // The custom palette dialog while it is open, else null.
    CustomColourDialog* OpenCustomColourDialog() const { return customDialog_; }

public slots:
    // The one-second timer: position time-out, state label, control states.
    void OnTimer();
    // One item up (+1) or down (-1) in the DC gain or the range list, as the
    // wheel over the list does; nothing while the list is disabled.
    void StepGain(int step);
    void StepRange(int step);

signals:
    // Rebuild both echograms' palettes from the settings.
    void paletteChanged();
    // Set the range of the depth scales.
    void scaleRangeChanged(double range);
    // Relabel the depth scales with this factor (1.0: depth; else ms).
    void unitsScalarChanged(double unitsScalar);
    // The sensor's zoom mode was adopted: lay out the zoom pane for it.
    void zoomModeAdopted(int zoomMode);

private:
    // ControlPanelEvents
    void PaletteChanged() override { emit paletteChanged(); }
    void ScaleRangeChanged(double range) override { emit scaleRangeChanged(range); }
    void UnitsScalarChanged(double k) override { emit unitsScalarChanged(k); }
    void ZoomModeAdopted(int zoomMode) override { emit zoomModeAdopted(zoomMode); }

    void BuildLayout();
    void Connect();
    void Render();
    void OpenCustomPalette();

    ControlPanelContext context_;
    ControlPanel panel_;

    ColourLabel* timeLabel_;
    ColourLabel* latitudeLabel_;
    ColourLabel* longitudeLabel_;
    ColourLabel* gpsLabel_;
    HeadingRose* rose_;
    ColourLabel* pingLabel_;
    PingLamp* lamp_;
    ColourLabel* depthLabel_;
    ColourLabel* dcGainCaption_;
    ColourLabel* btGainCaption_;
    QComboBox* dcGainList_;
    QComboBox* btGainList_;
    QPushButton* autoAllButton_;
    ColourLabel* zoomCaption_;
    QComboBox* zoomRangeList_;
    ColourLabel* shiftCaption_;
    QLineEdit* shiftEdit_;
    ColourLabel* rangeLabel_;
    QComboBox* rangeList_;
    // What the four lists (DC gain, BT gain, range, zoom range) were filled with.
    std::array<ListItems, 4> shownItems_;
    ColourLabel* stateLabel_;
    QButtonGroup* paletteGroup_;
    QCheckBox* invertBox_;
    QPushButton* customButton_;
    QButtonGroup* unitsGroup_;
    QCheckBox* msecBox_;
    DiskMonitor* diskMonitor_;
    QTimer* timer_;
    QPointer<CustomColourDialog> customDialog_;
};

}  // namespace kavrel
