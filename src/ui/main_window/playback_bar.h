#pragma once
// The replay's own controls, shown while a file plays: the speed (the
// steady sentence pace, x1 .. x10 of the record times, or as fast as
// possible), a slider over the file that seeks when it is let go, and the
// record time and progress of what is on screen.

#include <QToolBar>
#include <cstdint>
#include <optional>

#include "core/session/playback_speed.h"

class QComboBox;
class QLabel;
class QSlider;

namespace kavrel {

class PlaybackBar : public QToolBar {
    Q_OBJECT
public:
    // The slider's steps over the whole file.
    static constexpr int kSliderSteps = 1000;

    explicit PlaybackBar(QWidget* parent = nullptr);

    // Where the replay is: the byte just past the last sentence played, of
    // the file's size, and that sentence's record time (ms since 1970).
    void ShowProgress(std::uint64_t position, std::uint64_t size,
                      std::optional<std::int64_t> recordTimeMs);
    void ShowSpeed(PlaybackSpeed speed);

    QComboBox* SpeedBox() const { return speed_; }
    QSlider* Slider() const { return slider_; }
    QLabel* TimeLabel() const { return time_; }
    // "2004-10-12 10:30:05  42 %", or "--  42 %" before the first record time.
    static QString ProgressText(std::uint64_t position, std::uint64_t size,
                                std::optional<std::int64_t> recordTimeMs);

signals:
    void SpeedChosen(PlaybackSpeed speed);
    // The operator let the slider go here: a fraction (0..1) of the file.
    void SeekRequested(double fraction);

private:
    QComboBox* speed_ = nullptr;
    QSlider* slider_ = nullptr;
    QLabel* time_ = nullptr;
};

}  // namespace kavrel
