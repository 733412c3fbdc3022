/*
 * Builds the control panel's left column (read-outs, sensor lists, palette and unit choices, and a
 * disk monitor) and keeps it in step with the panel_ model. Each user action calls panel_ first,
 * and then Render copies panel_.Form() back into every widget. Sensor replies, pings, position
 * updates and each timer tick follow the same route. Render writes with signals blocked, or
 * through setters that do not emit the clicked and idClicked signals the handlers listen to, so
 * showing the form does not feed back into panel_. The constructor builds, connects, initialises
 * panel_ and renders before the timer starts.
 */
#include "ui/control_panel/left_view.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "core/display/palette.h"
#include "ui/colour_picker/custom_colour_dialog.h"
#include "ui/colour_picker/rgb_conversion.h"
#include "ui/control_panel/colour_label.h"
#include "ui/control_panel/heading_rose.h"
#include "ui/control_panel/ping_lamp.h"
#include "ui/disk_monitor/disk_monitor.h"

namespace kavrel {
namespace {

// Pixel heights passed to setPixelSize: one for the ordinary read-outs and one for the depth
// read-out, which is also bold.
constexpr int kReadoutFontHeight = 12;
constexpr int kDepthFontHeight = 32;
constexpr int kPanelWidth = 250;

// Gives the common green-on-black read-out style. The GPS, state and depth labels are recoloured
// or resized after this.
ColourLabel* Readout(const QString& text, QWidget* parent) {
    auto* label = new ColourLabel(text, parent);
    label->SetBackgroundColour(Qt::black);
    label->SetTextColour(ToQColor(kReadoutGreen));
    label->SetFontHeight(kReadoutFontHeight);
    return label;
}

QString Q(std::string_view text) {
    // The explicit length means the view need not be null-terminated.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Copies a list into a combo box. `shown` holds the items the box was last
// filled with, so a refresh with the same list (every ping) compares plain
// values instead of the box's texts, and touches the box only to put back a
// selection the user changed.
void ShowCombo(QComboBox* box, ListItems& shown, const ComboForm& form) {
    // Keeps currentIndexChanged from firing while the box is refilled or reselected, so the
    // Connect handlers do not take a refresh for a user choice.
    const QSignalBlocker block(box);
    if (form.items != shown) {
        box->clear();
        for (const ListItem& item : form.items) box->addItem(Q(item.text), item.data);
        shown = form.items;
    }
    // A selected value of -1 leaves no item current, and the box then shows the placeholder, the
    // unlisted text set below.
    if (box->currentIndex() != form.selected) box->setCurrentIndex(form.selected);
    const QString unlisted = Q(form.unlisted);
    if (box->placeholderText() != unlisted) box->setPlaceholderText(unlisted);
    box->setEnabled(form.enabled);
}

void ShowText(ColourLabel* label, const std::string& text) {
    const QString q = QString::fromStdString(text);
    // An equal text is skipped, so an unchanged read-out is neither laid out again nor repainted.
    if (label->text() != q) label->setText(q);
}

}  // namespace

CLeftView::CLeftView(const ControlPanelContext& context, QWidget* parent,
                     DiskSpaceMonitor::Measure measure)
    : QWidget(parent), context_(context), panel_(context, *this) {
    setObjectName(QStringLiteral("CLeftView"));
    // Created before BuildLayout, which adds it to the layout.
    diskMonitor_ = new DiskMonitor(std::move(measure), this);
    BuildLayout();
    Connect();

    // The form must be filled before the first Render, which then fills the combo boxes with their
    // signals blocked.
    panel_.InitialUpdate();
    diskMonitor_->SetTitle(QStringLiteral("Disk Monitor"));
    diskMonitor_->SetFolder(
        QString::fromStdString(context_.settings.configuration.dataLoggingPath));
    diskMonitor_->SetPeriod(1000);
    diskMonitor_->SetThresholdMB(context_.settings.configuration.minimumDiskSpaceAlarmThresholdMb);
    Render();

    timer_ = new QTimer(this);
    timer_->setInterval(static_cast<int>(ControlPanel::kTimerPeriodMs));
    connect(timer_, &QTimer::timeout, this, &CLeftView::OnTimer);
    timer_->start();
}

CLeftView::~CLeftView() = default;

void CLeftView::BuildLayout() {
    // The panel's width is its least; the operator may widen it with the
    // splitter, and the controls then take the room.
    setMinimumWidth(kPanelWidth);

    timeLabel_ = Readout(Q(kTimeCaption), this);
    latitudeLabel_ = Readout(Q(kLatitudeNotAvailable), this);
    longitudeLabel_ = Readout(Q(kLongitudeNotAvailable), this);
    gpsLabel_ = Readout(Q(kGpsOffText), this);
    gpsLabel_->setObjectName(QStringLiteral("gpsStatus"));
    gpsLabel_->setAlignment(Qt::AlignCenter);
    rose_ = new HeadingRose(this);
    pingLabel_ = Readout(Q(kPingCaption), this);
    lamp_ = new PingLamp(this);
    depthLabel_ = Readout(Q(kDepthNotAvailable), this);
    depthLabel_->SetFontHeight(kDepthFontHeight);
    depthLabel_->SetBold(true);
    dcGainCaption_ = Readout(Q(kDcGainCaption), this);
    btGainCaption_ = Readout(QStringLiteral("BT Gain"), this);
    zoomCaption_ = Readout(QStringLiteral("Zoom Range"), this);
    shiftCaption_ = Readout(QStringLiteral("Shift Range"), this);
    rangeLabel_ = Readout(Q(kRangeCaption), this);
    stateLabel_ = Readout(Q(kStateCaption), this);
    stateLabel_->SetBackgroundColour(QColor(255, 0, 0));
    stateLabel_->SetTextColour(Qt::black);
    stateLabel_->SetSunken(true);
    stateLabel_->setAlignment(Qt::AlignCenter);

    dcGainList_ = new QComboBox(this);
    dcGainList_->setObjectName(QStringLiteral("dcGainList"));
    btGainList_ = new QComboBox(this);
    btGainList_->setObjectName(QStringLiteral("btGainList"));
    zoomRangeList_ = new QComboBox(this);
    zoomRangeList_->setObjectName(QStringLiteral("zoomRangeList"));
    rangeList_ = new QComboBox(this);
    rangeList_->setObjectName(QStringLiteral("rangeList"));
    autoAllButton_ = new QPushButton(tr("Auto All"), this);
    autoAllButton_->setObjectName(QStringLiteral("autoAll"));
    autoAllButton_->setCheckable(true);
    shiftEdit_ = new QLineEdit(this);
    shiftEdit_->setObjectName(QStringLiteral("shiftEdit"));
    // Only digits pass, and an empty text passes too. Each user edit reaches panel_.EditShift as
    // the raw string.
    shiftEdit_->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), shiftEdit_));

    // Read-outs.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(4);
    layout->addWidget(timeLabel_);
    auto* position = new QGridLayout;
    position->setHorizontalSpacing(4);
    position->setVerticalSpacing(4);
    position->addWidget(latitudeLabel_, 0, 0);
    position->addWidget(longitudeLabel_, 0, 1);
    position->addWidget(gpsLabel_, 1, 0, 1, 2);
    position->addWidget(rose_, 2, 0, 1, 2);
    layout->addLayout(position);
    auto* pingRow = new QHBoxLayout;
    pingRow->addWidget(pingLabel_, 1);
    pingRow->addWidget(lamp_);
    layout->addLayout(pingRow);
    layout->addWidget(depthLabel_);

    // Sensor controls: caption on the left, control on the right.
    auto* controls = new QGridLayout;
    controls->setHorizontalSpacing(6);
    controls->setVerticalSpacing(4);
    controls->addWidget(dcGainCaption_, 0, 0);
    controls->addWidget(dcGainList_, 0, 1);
    controls->addWidget(btGainCaption_, 1, 0);
    controls->addWidget(btGainList_, 1, 1);
    controls->addWidget(autoAllButton_, 2, 0, 1, 2);
    controls->addWidget(zoomCaption_, 3, 0);
    controls->addWidget(zoomRangeList_, 3, 1);
    controls->addWidget(shiftCaption_, 4, 0);
    controls->addWidget(shiftEdit_, 4, 1);
    controls->addWidget(rangeLabel_, 5, 0);
    controls->addWidget(rangeList_, 5, 1);
    controls->setColumnStretch(1, 1);
    layout->addLayout(controls);
    layout->addWidget(stateLabel_);

    // Palette and units side by side.
    auto* colourBox = new QGroupBox(tr("Color Control"), this);
    auto* colourLayout = new QGridLayout(colourBox);
    colourLayout->setVerticalSpacing(2);
    paletteGroup_ = new QButtonGroup(this);
    // Cividis and Viridis read the same to most colour-blind eyes; Classic
    // is the discrete scale of scientific echosounders.
    const char* names[] = {"Gray",   "Ocean",   "Rainbow", "Blue",
                           "Custom", "Cividis", "Viridis", "Classic"};
    for (int i = 0; i < kPaletteCount; ++i) {
        auto* radio = new QRadioButton(tr(names[i]), colourBox);
        radio->setObjectName(QStringLiteral("palette%1").arg(i));
        // The button's id is the palette index, which idClicked passes to SetPaletteIndex and
        // Render uses to check the button.
        paletteGroup_->addButton(radio, i);
        colourLayout->addWidget(radio, i, 0);
    }
    customButton_ = new QPushButton(QStringLiteral("..."), colourBox);
    customButton_->setObjectName(QStringLiteral("customPalette"));
    customButton_->setToolTip(tr("Create Custom Color Mapping..."));
    customButton_->setFixedWidth(
        customButton_->fontMetrics().horizontalAdvance(QStringLiteral("...")) + 16);
    // Row 4, column 1 puts the button beside radio 4, "Custom".
    colourLayout->addWidget(customButton_, 4, 1);
    invertBox_ = new QCheckBox(tr("Invert"), colourBox);
    // Row kPaletteCount is the first row below the last radio button.
    colourLayout->addWidget(invertBox_, kPaletteCount, 0, 1, 2);

    auto* unitsBox = new QGroupBox(tr("Units"), this);
    auto* unitsLayout = new QVBoxLayout(unitsBox);
    unitsLayout->setSpacing(2);
    unitsGroup_ = new QButtonGroup(this);
    auto* metres = new QRadioButton(tr("Meters"), unitsBox);
    auto* feet = new QRadioButton(tr("Feet"), unitsBox);
    // The unit constants serve as button ids, both for idClicked and for Render's lookup by
    // f.units.
    unitsGroup_->addButton(metres, kUnitsMetres);
    unitsGroup_->addButton(feet, kUnitsFeet);
    msecBox_ = new QCheckBox(tr("msec"), unitsBox);
    unitsLayout->addWidget(metres);
    unitsLayout->addWidget(feet);
    unitsLayout->addWidget(msecBox_);
    unitsLayout->addStretch(1);

    auto* groups = new QHBoxLayout;
    groups->addWidget(colourBox, 1);
    groups->addWidget(unitsBox, 1);
    layout->addLayout(groups);
    layout->addWidget(diskMonitor_);
    layout->addStretch(1);
}

void CLeftView::Connect() {
    // StepList's setCurrentIndex also emits this signal, so keyboard steps reach panel_ the same
    // way mouse choices do.
    connect(dcGainList_, &QComboBox::currentIndexChanged, this, [this](int index) {
        panel_.SelectDcGain(index);
        Render();
    });
    connect(btGainList_, &QComboBox::currentIndexChanged, this, [this](int index) {
        panel_.SelectBtGain(index);
        Render();
    });
    connect(rangeList_, &QComboBox::currentIndexChanged, this, [this](int index) {
        panel_.SelectRange(index);
        Render();
    });
    connect(zoomRangeList_, &QComboBox::currentIndexChanged, this, [this](int index) {
        panel_.SelectZoomRange(index);
        Render();
    });
    // textEdited comes only from user edits, never from the setText in Render.
    connect(shiftEdit_, &QLineEdit::textEdited, this, [this](const QString& text) {
        panel_.EditShift(text.toStdString());
        Render();
    });
    // Unlike toggled, clicked is not emitted by setChecked, so Render can set the check state
    // without calling SetAutoAll again. The same holds for the other check boxes and button
    // groups.
    connect(autoAllButton_, &QPushButton::clicked, this, [this](bool on) {
        panel_.SetAutoAll(on);
        Render();
    });
    connect(unitsGroup_, &QButtonGroup::idClicked, this, [this](int units) {
        panel_.SetUnits(units);
        Render();
    });
    connect(msecBox_, &QCheckBox::clicked, this, [this](bool on) {
        panel_.SetMilliseconds(on);
        Render();
    });
    connect(paletteGroup_, &QButtonGroup::idClicked, this, [this](int index) {
        panel_.SetPaletteIndex(index);
        Render();
    });
    connect(invertBox_, &QCheckBox::clicked, this, [this](bool on) {
        panel_.SetInvert(on);
        Render();
    });
    connect(customButton_, &QPushButton::clicked, this, &CLeftView::OpenCustomPalette);
}

void CLeftView::Render() {
    // The whole form is copied on every call. Most writes first compare with what is shown, so an
    // unchanged form leaves texts, lists and the shift edit as they are.
    const ControlPanelForm& f = panel_.Form();
    ShowText(timeLabel_, f.timeText);
    ShowText(latitudeLabel_, f.latitudeText);
    ShowText(longitudeLabel_, f.longitudeText);
    ShowText(gpsLabel_, f.gps.text);
    // The GPS colours come from the form each time, and the label returns early when a colour is
    // unchanged.
    gpsLabel_->SetTextColour(ToQColor(f.gps.colours.text));
    gpsLabel_->SetBackgroundColour(ToQColor(f.gps.colours.background));
    rose_->SetHeading(f.heading);
    ShowText(pingLabel_, f.pingText);
    ShowText(depthLabel_, f.depthText);
    ShowText(rangeLabel_, f.rangeText);
    ShowText(stateLabel_, f.stateText);
    stateLabel_->SetTextColour(ToQColor(f.stateColours.text));
    stateLabel_->SetBackgroundColour(ToQColor(f.stateColours.background));
    ShowText(dcGainCaption_, f.dcGainCaption);

    // shownItems_ holds the items last copied into each list, in the order dc gain, bt gain,
    // range, zoom range.
    ShowCombo(dcGainList_, shownItems_[0], f.dcGain);
    ShowCombo(btGainList_, shownItems_[1], f.btGain);
    ShowCombo(rangeList_, shownItems_[2], f.range);
    ShowCombo(zoomRangeList_, shownItems_[3], f.zoomRange);
    {
        // Blocked and compared so that a refresh while the operator types does not reset the text
        // and cursor or emit textChanged.
        const QSignalBlocker block(shiftEdit_);
        const QString shift = QString::fromStdString(f.shiftText);
        if (shiftEdit_->text() != shift) shiftEdit_->setText(shift);
        shiftEdit_->setEnabled(f.shiftEnabled);
    }
    autoAllButton_->setChecked(f.autoAll);
    autoAllButton_->setEnabled(f.autoAllEnabled);
    // button returns null for an id with no button, and the current check is then left as it is.
    if (QAbstractButton* units = unitsGroup_->button(f.units)) {
        // Checking one button of the exclusive group unchecks the other.
        if (!units->isChecked()) units->setChecked(true);
    }
    for (QAbstractButton* b : unitsGroup_->buttons()) b->setEnabled(f.unitsEnabled);
    msecBox_->setChecked(f.milliseconds);
    if (QAbstractButton* palette = paletteGroup_->button(f.paletteIndex)) {
        palette->setChecked(true);
    }
    invertBox_->setChecked(f.invert);
}

void CLeftView::RefreshFromReplies() {
    panel_.OnSensorConfiguration();
    Render();
}

void CLeftView::RefreshAfterPing() {
    panel_.UpdatePingDisplay();
    // The lamp is lit on each ping, whether or not the form changed.
    lamp_->Light();
    Render();
}

void CLeftView::UpdatePositionDisplay() {
    panel_.UpdatePositionDisplay();
    Render();
}

void CLeftView::SetDepthText(std::string_view text) {
    panel_.SetDepthText(text);
    Render();
}

namespace {

void StepList(QComboBox* list, int step) {
    if (!list->isEnabled() || list->count() == 0) return;
    const int current = list->currentIndex();
    // A range the list does not hold selects nothing: the first step lands
    // on the list's end in the step's direction.
    const int next = current < 0 ? (step > 0 ? 0 : list->count() - 1)
                                 : std::clamp(current + step, 0, list->count() - 1);
    // When next differs from current, this emits currentIndexChanged and so runs the Connect
    // handler. At either end the index does not change and nothing is sent.
    list->setCurrentIndex(next);
}

}  // namespace

void CLeftView::StepGain(int step) {
    StepList(dcGainList_, step);
}

void CLeftView::StepRange(int step) {
    StepList(rangeList_, step);
}

void CLeftView::OnTimer() {
    panel_.OnTimer();
    Render();
}

void CLeftView::UpdateDiskMonitor() {
    // Re-reads only the folder and the threshold; the title and period set in the constructor
    // stay.
    diskMonitor_->SetFolder(
        QString::fromStdString(context_.settings.configuration.dataLoggingPath));
    diskMonitor_->SetThresholdMB(context_.settings.configuration.minimumDiskSpaceAlarmThresholdMb);
}

void CLeftView::OpenCustomPalette() {
    // While customDialog_ still refers to a dialog, a further click returns here without making
    // another one.
    if (customDialog_) return;
    const auto& config = context_.settings.configuration;
    // The configuration stores both colours as integers, which RgbFromColorRef turns into Rgb.
    customDialog_ = new CustomColourDialog(
        RgbFromColorRef(static_cast<std::uint32_t>(config.customPaletteStartColor)),
        RgbFromColorRef(static_cast<std::uint32_t>(config.customPaletteEndColor)), this);
    // The dialog deletes itself once it is closed.
    customDialog_->setAttribute(Qt::WA_DeleteOnClose);
    connect(customDialog_, &QDialog::accepted, this, [this] {
        // Only OK applies the colours. Cancel emits no accepted, so panel_ keeps its colours.
        panel_.SetCustomColours(customDialog_->LowColour(), customDialog_->HighColour());
        Render();
    });
    // open returns at once with the dialog window-modal, and the result arrives through accepted.
    customDialog_->open();
}

}  // namespace kavrel
