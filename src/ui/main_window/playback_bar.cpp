/*
 * Builds the replay toolbar from a speed combo box, a position slider of kSliderSteps steps and a
 * time label, and turns the operator's input into SpeedChosen and SeekRequested. ShowProgress and
 * ShowSpeed carry the session's state back into the widgets without echoing it as a new request. A
 * slider being held is left alone, and setting the combo's index in code does not fire its
 * activated signal.
 */
#include "ui/main_window/playback_bar.h"

#include <QComboBox>
#include <QDateTime>
#include <QLabel>
#include <QSignalBlocker>
#include <QSlider>
#include <QTimeZone>

namespace kavrel {

PlaybackBar::PlaybackBar(QWidget* parent) : QToolBar(QStringLiteral("Playback"), parent) {
    setObjectName(QStringLiteral("playbackBar"));
    speed_ = new QComboBox(this);
    speed_->setObjectName(QStringLiteral("playbackSpeed"));
    speed_->setToolTip(
        QStringLiteral("Replay speed: steady, x1 .. x10 of the record times, or "
                       "as fast as possible"));
    // Each item stores its speed as int data; activated reads that data back and ShowSpeed
    // searches for it.
    for (const PlaybackSpeedEntry& e : kPlaybackSpeeds) {
        speed_->addItem(QString::fromLatin1(e.label.data(), static_cast<qsizetype>(e.label.size())),
                        static_cast<int>(e.speed));
    }
    addWidget(speed_);
    slider_ = new QSlider(Qt::Horizontal, this);
    slider_->setObjectName(QStringLiteral("playbackPosition"));
    slider_->setRange(0, kSliderSteps);
    slider_->setMinimumWidth(200);
    slider_->setToolTip(QStringLiteral("Drag to go to another part of the file"));
    addWidget(slider_);
    time_ = new QLabel(this);
    time_->setObjectName(QStringLiteral("playbackTime"));
    time_->setMinimumWidth(170);
    time_->setContentsMargins(8, 0, 4, 0);
    addWidget(time_);

    // activated fires only on the operator's choice, never on ShowSpeed's setCurrentIndex.
    connect(speed_, &QComboBox::activated, this, [this](int index) {
        emit SpeedChosen(static_cast<PlaybackSpeed>(speed_->itemData(index).toInt()));
    });
    // Seeks when let go (or moved by the keys or a click in the groove), not
    // at every step of a drag: each seek restarts the reading of the file.
    connect(slider_, &QSlider::sliderReleased, this,
            [this] { emit SeekRequested(static_cast<double>(slider_->value()) / kSliderSteps); });
    // actionTriggered comes before the value is set, so sliderPosition already holds the new
    // place; drag steps (SliderMove) are skipped.
    connect(slider_, &QSlider::actionTriggered, this, [this](int action) {
        if (action == QAbstractSlider::SliderMove) return;
        emit SeekRequested(static_cast<double>(slider_->sliderPosition()) / kSliderSteps);
    });
}

QString PlaybackBar::ProgressText(std::uint64_t position, std::uint64_t size,
                                  std::optional<std::int64_t> recordTimeMs) {
    // The percentage rounds down: 425 of 1000 bytes gives 42, and an empty file gives 0.
    const int percent = size == 0 ? 0 : static_cast<int>(position * 100 / size);
    QString when = QStringLiteral("--");
    if (recordTimeMs) {
        // Record times are shown as the file has them (local or UTC, the
        // file does not say).
        when = QDateTime::fromMSecsSinceEpoch(*recordTimeMs, QTimeZone::utc())
                   .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    return QStringLiteral("%1  %2 %").arg(when).arg(percent);
}

void PlaybackBar::ShowProgress(std::uint64_t position, std::uint64_t size,
                               std::optional<std::int64_t> recordTimeMs) {
    // The slider is not moved under a held pointer, and the blocker keeps the programmatic move
    // from emitting value signals.
    if (!slider_->isSliderDown()) {
        const QSignalBlocker block(slider_);
        // For example, byte 2,500 of a 10,000-byte file puts the slider at step 250.
        slider_->setValue(size == 0 ? 0 : static_cast<int>(position * kSliderSteps / size));
    }
    time_->setText(ProgressText(position, size, recordTimeMs));
}

void PlaybackBar::ShowSpeed(PlaybackSpeed speed) {
    // An unknown speed, or the one already shown, leaves the box unchanged.
    const int index = speed_->findData(static_cast<int>(speed));
    if (index >= 0 && index != speed_->currentIndex()) speed_->setCurrentIndex(index);
}

}  // namespace kavrel
