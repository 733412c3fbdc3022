#pragma once
// Day, dusk and night for the whole program. Dusk and night give every
// window (the main window, its panes, menus, dialogs, tooltips) a dark
// palette. Night also lays a dim red filter over each window: it multiplies
// every pixel, so whatever a widget paints (read-outs in their own colours,
// scales, the heading rose) nothing on the screen stays bright, and the
// bridge crew keeps its night sight.

#include <QColor>
#include <QObject>

class QWidget;

namespace kavrel {

enum class ThemeMode : int { kDay = 0, kDusk = 1, kNight = 2 };

// A stored theme number as a mode; anything unknown is day.
ThemeMode ThemeModeOf(int stored);

class WindowTheme : public QObject {
    Q_OBJECT
public:
    explicit WindowTheme(QObject* parent = nullptr);
    ~WindowTheme() override;

    // Applies the mode to the application and to every window now open and
    // to come.
    void Apply(ThemeMode mode);
    ThemeMode Mode() const { return mode_; }

    // The colour every pixel is multiplied by in this mode (white: none).
    static QColor FilterColour(ThemeMode mode);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Cover(QWidget* window);

    ThemeMode mode_ = ThemeMode::kDay;
    bool filterInstalled_ = false;
};

}  // namespace kavrel
