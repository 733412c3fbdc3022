/*
 * Builds a read-only status window and keeps it current. The constructor lays out captioned value
 * fields in a message grid, three side-by-side groups and a printer row. Each AddField call
 * records its value label in fields_ under the caption. Refresh runs once at construction and then
 * on every timer tick; it looks each caption up and writes in the session's latest reply strings,
 * message counts and queue figures. Captions given to AddField and to set in Refresh must match
 * exactly, because a mismatch leaves a field blank without any error.
 */
#include "ui/dialogs/sensor_status_dialog.h"

#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

#include "core/protocol/readable_sentence.h"
#include "core/session/kavrel_session.h"

namespace kavrel {
namespace {

// trimmed() removes whitespace at both ends, so the line ending and any leading spaces go; an
// empty reply gives an empty field.
QString Text(const std::string& s) {
    // Replies are kept with their CR LF; the field shows one line.
    return QString::fromStdString(s).trimmed();
}

// A ping's sample bytes as hex: raw, they are control characters.
QString Readable(const std::string& s) {
    return QString::fromStdString(ReadableSentence(s));
}

// Plain decimal with no grouping, so 12345 shows as "12345".
QString Count(std::int64_t n) {
    return QString::number(n);
}

}  // namespace

SensorStatusDialog::SensorStatusDialog(KavrelSession& session, QWidget* parent)
    : QDialog(parent), session_(session) {
    setWindowTitle(QStringLiteral("Current Sensor Status"));
    // Closing the window deletes the dialog, so a caller must not use its pointer after close;
    // timer_ is a member and goes with it.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* outer = new QVBoxLayout(this);

    auto* messages = new QGroupBox(QStringLiteral("Messages"), this);
    auto* mg = new QGridLayout(messages);
    // Row i gets "Last <id> MSG" in columns 0–1 and a count captioned with the bare id in columns
    // 2–3; for example, row 0 is "Last 101 MSG" and "101". The loop bound of 5 must match this
    // array's length.
    const char* ids[] = {"101", "103", "105", "111", "121"};
    for (int i = 0; i < 5; ++i) {
        const QString id = QString::fromLatin1(ids[i]);
        AddField(mg, i, 0, QStringLiteral("Last %1 MSG").arg(id), true);
        AddField(mg, i, 2, id, false);
    }
    // Only the wide last-message column takes spare width.
    mg->setColumnStretch(1, 1);
    outer->addWidget(messages);

    auto* replies = new QHBoxLayout;
    auto* g103 = new QGroupBox(QStringLiteral("103 Components"), this);
    auto* l103 = new QGridLayout(g103);
    int row = 0;
    for (const char* label : {"SN", "Clutter", "Display Size", "Ping Mode", "Zoom Mode",
                              "Marker Zoom Depth", "Magnification", "Error Return"}) {
        AddField(l103, row++, 0, QString::fromLatin1(label), false);
    }
    auto* g105 = new QGroupBox(QStringLiteral("105 Components"), this);
    auto* l105 = new QGridLayout(g105);
    row = 0;
    for (const char* label :
         {"Config Version", "Units", "Range", "Shift", "Lo Freq Gain", "Hi Freq Gain"}) {
        AddField(l105, row++, 0, QString::fromLatin1(label), false);
    }
    // An empty stretching row after the six fields keeps them packed at the top when the row of
    // groups is taller than they need.
    l105->setRowStretch(row, 1);
    auto* queue = new QGroupBox(QStringLiteral("Message Queue"), this);
    auto* lq = new QGridLayout(queue);
    row = 0;
    for (const char* label : {"Checksum Errors", "Packets Waiting", "CMDs sent",
                              "CMDs Acknowledged", "CMD XMIT Errors", "Data Recv Errors"}) {
        AddField(lq, row++, 0, QString::fromLatin1(label), false);
    }
    lq->setRowStretch(row, 1);
    replies->addWidget(g103);
    replies->addWidget(g105);
    replies->addWidget(queue);
    outer->addLayout(replies);
    auto* printer = new QGridLayout;
    AddField(printer, 0, 0, QStringLiteral("Printer"), false);
    printer->setColumnStretch(1, 1);
    outer->addLayout(printer);

    // Filling the fields before the first tick avoids blank values for the first kRefreshMs.
    Refresh();
    timer_.setInterval(kRefreshMs);
    connect(&timer_, &QTimer::timeout, this, &SensorStatusDialog::Refresh);
    timer_.start();
}

// Wide fields use the system fixed-pitch font at 10 pt with a 420 px minimum and word wrap; the
// others keep the label's font at 12 pt with a 60 px minimum. The value label is selectable so
// figures can be copied.
QLabel* SensorStatusDialog::AddField(QGridLayout* grid, int row, int column, const QString& label,
                                     bool wide) {
    auto* name = new QLabel(label, this);
    auto* value = new QLabel(this);
    value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont font = wide ? QFontDatabase::systemFont(QFontDatabase::FixedFont) : value->font();
    font.setPointSize(wide ? 10 : 12);
    value->setFont(font);
    value->setStyleSheet(QStringLiteral("color: #0b5394;"));
    value->setMinimumWidth(wide ? 420 : 60);
    // A ping's payload in hex is some 600 characters: wrapped, not one line
    // that widens the dialog past the screen.
    value->setWordWrap(wide);
    grid->addWidget(name, row, column);
    grid->addWidget(value, row, column + 1);
    // QHash::insert replaces an existing entry, so a repeated caption would leave only its last
    // label reachable.
    fields_.insert(label, value);
    return value;
}

// An unknown caption gives an empty string, the same as a known field showing nothing.
QString SensorStatusDialog::FieldText(const QString& label) const {
    const QLabel* l = fields_.value(label, nullptr);
    return l ? l->text() : QString();
}

// set skips any caption missing from fields_. When printerStatus is unset, the Printer field is
// cleared.
void SensorStatusDialog::Refresh() {
    const SensorState& s = session_.sensor;
    auto set = [this](const char* label, const QString& text) {
        if (QLabel* l = fields_.value(QString::fromLatin1(label), nullptr)) l->setText(text);
    };
    set("Printer", printerStatus ? QString::fromStdString(printerStatus()) : QString());
    set("Last 101 MSG", Text(s.last101));
    set("Last 103 MSG", Text(s.last103));
    set("Last 105 MSG", Text(s.last105));
    set("Last 111 MSG", Readable(s.last111));
    set("Last 121 MSG", Readable(s.last121));
    set("101", Count(s.count101));
    set("103", Count(s.count103));
    set("105", Count(s.count105));
    set("111", Count(s.count111));
    set("121", Count(s.count121));
    set("SN", Text(s.replySequence));
    set("Clutter", Text(s.replyClutter));
    set("Display Size", Text(s.replyDisplaySize));
    set("Ping Mode", Text(s.replyPingMode));
    set("Zoom Mode", Text(s.replyZoomMode));
    set("Marker Zoom Depth", Text(s.replyMarkerZoomDepth));
    set("Magnification", Text(s.replyMagnification));
    set("Error Return", Text(s.replyError));
    set("Config Version", Text(s.replyConfigVersion));
    set("Units", Text(s.replyUnits));
    set("Range", Text(s.replyRange));
    set("Shift", Text(s.replyShift));
    set("Lo Freq Gain", Text(s.replyLowFreqGain));
    set("Hi Freq Gain", Text(s.replyHighFreqGain));
    set("Checksum Errors", Count(s.checksumErrors));
    // Queue figures are read fresh on each refresh rather than kept.
    const CommandQueue& q = session_.queue();
    set("Packets Waiting", Count(q.Length()));
    set("CMDs sent", Count(q.Statistics().commandsSent));
    set("CMDs Acknowledged", Count(q.Statistics().commandsAcknowledged));
    set("CMD XMIT Errors", Count(q.Statistics().commandErrors));
    // Input the link had to throw away: sentences cut off by another start
    // or by a sensor restart, and starts that never ended.
    const SensorInputStatistics& in = session_.SensorInput();
    set("Data Recv Errors", Count(in.cutSentences + in.overlongSentences));
}

}  // namespace kavrel
