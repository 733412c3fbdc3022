/*
 * Shows a row of five status labels (link, GPS, bottom, recording, printer), packed to the left by
 * a stretch. Each label is visible only while it has text. The four health items take their
 * colours from a fixed light or dark pair for their level. The GPS item brings its own colours,
 * which are scaled down in the dark. SetDark only stores the flag, which takes effect at each
 * label's next Show call.
 */
#include "ui/status_strip/status_strip_bar.h"

#include <QHBoxLayout>
#include <QLabel>

namespace kavrel {
namespace {

QLabel* MakeLabel(const QString& name, QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    l->setContentsMargins(6, 1, 6, 1);
    // Plain text keeps status text from being read as rich text.
    l->setTextFormat(Qt::PlainText);
    return l;
}

QString Css(const char* text, const char* background) {
    return QStringLiteral("QLabel { color: %1; background: %2; border-radius: 3px; }")
        .arg(QString::fromLatin1(text), QString::fromLatin1(background));
}

// `scale` dims the colours for a dark window.
QString Css(const LabelColours& c, double scale) {
    // Each channel is multiplied and truncated: at scale 0.4, a channel of 200 becomes 80.
    auto v = [scale](std::uint8_t x) { return static_cast<int>(x * scale); };
    return QStringLiteral(
               "QLabel { color: rgb(%1,%2,%3); background: rgb(%4,%5,%6); "
               "border-radius: 3px; }")
        .arg(v(c.text.r))
        .arg(v(c.text.g))
        .arg(v(c.text.b))
        .arg(v(c.background.r))
        .arg(v(c.background.g))
        .arg(v(c.background.b));
}

}  // namespace

StatusStripBar::StatusStripBar(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("statusStrip"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    link_ = MakeLabel(QStringLiteral("linkStatus"), this);
    gps_ = MakeLabel(QStringLiteral("stripGpsStatus"), this);
    bottom_ = MakeLabel(QStringLiteral("bottomStatus"), this);
    recording_ = MakeLabel(QStringLiteral("recordingStatus"), this);
    printer_ = MakeLabel(QStringLiteral("printerStatus"), this);
    for (QLabel* l : {link_, gps_, bottom_, recording_, printer_}) row->addWidget(l);
    // The trailing stretch keeps the labels packed to the left, whatever their number.
    row->addStretch(1);
}

void StatusStripBar::SetDark(bool dark) {
    // Labels already shown keep their old style until their next update.
    dark_ = dark;
}

void StatusStripBar::Show(QLabel* label, const HealthItem& item) {
    // An item with empty text hides its label, so it takes no room on the bar.
    label->setVisible(!item.text.empty());
    label->setText(QString::fromStdString(item.text));
    // At night nothing may be bright: the warnings keep their hue, dimmed.
    switch (item.level) {
        case HealthLevel::kQuiet:
            label->setStyleSheet(dark_ ? Css("#806060", "transparent")
                                       : Css("#606060", "transparent"));
            break;
        case HealthLevel::kGood:
            label->setStyleSheet(dark_ ? Css("#a08080", "#1c1010") : Css("#ffffff", "#2e7d32"));
            break;
        case HealthLevel::kAmber:
            label->setStyleSheet(dark_ ? Css("#000000", "#6a4a00") : Css("#000000", "#ffb300"));
            break;
        case HealthLevel::kRed:
            label->setStyleSheet(dark_ ? Css("#c0a0a0", "#600000") : Css("#ffffff", "#c62828"));
            break;
    }
}

void StatusStripBar::ShowLink(const HealthItem& item) {
    Show(link_, item);
}

void StatusStripBar::ShowGps(const GpsStatus& status) {
    gps_->setVisible(!status.text.empty());
    gps_->setText(QString::fromStdString(status.text));
    // Dark mode uses 0.4 of each colour channel; light mode uses the colours unchanged.
    gps_->setStyleSheet(Css(status.colours, dark_ ? 0.4 : 1.0));
}

void StatusStripBar::ShowBottom(const HealthItem& item) {
    Show(bottom_, item);
}

void StatusStripBar::ShowRecording(const HealthItem& item) {
    Show(recording_, item);
}

void StatusStripBar::ShowPrinter(const HealthItem& item) {
    Show(printer_, item);
}

}  // namespace kavrel
