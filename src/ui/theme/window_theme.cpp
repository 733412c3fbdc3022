/*
 * Switches the whole application between day, dusk and night palettes and, in night only, lays a
 * multiplying red shade over every top-level window. Apply records the mode, keeps the starting
 * palette on the application object the first time it runs, sets the new palette, installs itself
 * once as an application-wide event filter and then passes each open top-level window to Cover.
 * Cover finds the window's shade by object name among its direct children and deletes it outside
 * night, or creates or recolours it in night. The application filter calls Cover again whenever a
 * window is shown, so windows opened later are covered too, while each shade watches its own
 * window to keep its size and stay on top.
 */
#include "ui/theme/window_theme.h"

#include <QApplication>
#include <QEvent>
#include <QPainter>
#include <QPalette>
#include <QPointer>
#include <QVariant>
#include <QWidget>

namespace kavrel {
namespace {

// Cover looks the shade up by this object name, so it must stay the same as the name NightShade
// sets on itself.
constexpr char kShadeName[] = "nightShade";
// The day palette is stored on the application object rather than on a WindowTheme, so every
// instance shares the one palette captured first.
constexpr char kDayPaletteProperty[] = "kavrelDayPalette";

// A child that covers its window and multiplies what lies under it by the
// filter colour. It takes no input: clicks go through to the widgets below.
class NightShade : public QWidget {
public:
    // The shade filters its own window's events, which is how eventFilter below sees resizes and
    // newly added children.
    NightShade(QWidget* window, const QColor& colour) : QWidget(window), colour_(colour) {
        setObjectName(QString::fromLatin1(kShadeName));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // Without a system background the multiply fill in paintEvent is the only thing painted.
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
        setGeometry(window->rect());
        window->installEventFilter(this);
        show();
        raise();
    }
    void SetColour(const QColor& colour) {
        colour_ = colour;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        // Multiply scales each channel by colour/255. With the night colour (140, 30, 20), a white
        // pixel becomes (140, 30, 20) and a green channel of 200 becomes about 23; white leaves
        // every pixel as it was.
        p.setCompositionMode(QPainter::CompositionMode_Multiply);
        p.fillRect(rect(), colour_);
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == parent()) {
            if (event->type() == QEvent::Resize) {
                setGeometry(parentWidget()->rect());
            } else if (event->type() == QEvent::ChildAdded ||
                       event->type() == QEvent::ChildPolished) {
                // Children added later would lie on top of the shade.
                raise();
            }
        }
        // Returning false lets the window handle every event as usual; the shade only reacts to
        // them.
        return false;
    }

private:
    QColor colour_;
};

// Active and Inactive get the same colours. Disabled overrides only six roles, and its other roles
// keep whatever the default-constructed QPalette holds.
QPalette DuskPalette() {
    QPalette p;
    const QColor window(0x35, 0x35, 0x35), text(0xd0, 0xd0, 0xd0), base(0x25, 0x25, 0x25);
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive}) {
        p.setColor(g, QPalette::Window, window);
        p.setColor(g, QPalette::WindowText, text);
        p.setColor(g, QPalette::Base, base);
        p.setColor(g, QPalette::AlternateBase, window);
        p.setColor(g, QPalette::Text, text);
        p.setColor(g, QPalette::Button, QColor(0x40, 0x40, 0x40));
        p.setColor(g, QPalette::ButtonText, text);
        p.setColor(g, QPalette::ToolTipBase, window);
        p.setColor(g, QPalette::ToolTipText, text);
        p.setColor(g, QPalette::PlaceholderText, QColor(0x90, 0x90, 0x90));
        p.setColor(g, QPalette::Highlight, QColor(0x2a, 0x5a, 0x8a));
        p.setColor(g, QPalette::HighlightedText, Qt::white);
        p.setColor(g, QPalette::BrightText, QColor(0xff, 0x80, 0x80));
        p.setColor(g, QPalette::Light, QColor(0x50, 0x50, 0x50));
        p.setColor(g, QPalette::Midlight, QColor(0x45, 0x45, 0x45));
        p.setColor(g, QPalette::Mid, QColor(0x30, 0x30, 0x30));
        p.setColor(g, QPalette::Dark, QColor(0x20, 0x20, 0x20));
        p.setColor(g, QPalette::Shadow, QColor(0x10, 0x10, 0x10));
        p.setColor(g, QPalette::Link, QColor(0x6f, 0xa8, 0xdc));
    }
    p.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0x80, 0x80, 0x80));
    p.setColor(QPalette::Disabled, QPalette::Text, QColor(0x80, 0x80, 0x80));
    p.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(0x80, 0x80, 0x80));
    p.setColor(QPalette::Disabled, QPalette::Window, window);
    p.setColor(QPalette::Disabled, QPalette::Base, base);
    p.setColor(QPalette::Disabled, QPalette::Button, QColor(0x40, 0x40, 0x40));
    return p;
}

// Unlike dusk, all three groups are set here; Disabled differs only in the three text roles, which
// use the dimmer red.
QPalette NightPalette() {
    QPalette p;
    const QColor window(0x14, 0x06, 0x06), text(0xb0, 0x30, 0x30), base(0x0c, 0x04, 0x04);
    const QColor button(0x1e, 0x09, 0x09), dim(0x60, 0x1c, 0x1c);
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        const bool disabled = g == QPalette::Disabled;
        p.setColor(g, QPalette::Window, window);
        p.setColor(g, QPalette::WindowText, disabled ? dim : text);
        p.setColor(g, QPalette::Base, base);
        p.setColor(g, QPalette::AlternateBase, window);
        p.setColor(g, QPalette::Text, disabled ? dim : text);
        p.setColor(g, QPalette::Button, button);
        p.setColor(g, QPalette::ButtonText, disabled ? dim : text);
        p.setColor(g, QPalette::ToolTipBase, button);
        p.setColor(g, QPalette::ToolTipText, text);
        p.setColor(g, QPalette::PlaceholderText, dim);
        p.setColor(g, QPalette::Highlight, QColor(0x50, 0x10, 0x10));
        p.setColor(g, QPalette::HighlightedText, QColor(0xd0, 0x40, 0x40));
        p.setColor(g, QPalette::BrightText, QColor(0xd0, 0x40, 0x40));
        p.setColor(g, QPalette::Light, QColor(0x30, 0x10, 0x10));
        p.setColor(g, QPalette::Midlight, QColor(0x28, 0x0c, 0x0c));
        p.setColor(g, QPalette::Mid, QColor(0x18, 0x08, 0x08));
        p.setColor(g, QPalette::Dark, QColor(0x0a, 0x02, 0x02));
        p.setColor(g, QPalette::Shadow, Qt::black);
        p.setColor(g, QPalette::Link, text);
    }
    return p;
}

}  // namespace

// 1 and 2 match the enum values; 0, negatives and any other number give day.
ThemeMode ThemeModeOf(int stored) {
    switch (stored) {
        case 1:
            return ThemeMode::kDusk;
        case 2:
            return ThemeMode::kNight;
        default:
            return ThemeMode::kDay;
    }
}

QColor WindowTheme::FilterColour(ThemeMode mode) {
    // Non-night modes return white, which under multiply changes nothing; Cover removes shades in
    // those modes anyway.
    return mode == ThemeMode::kNight ? QColor(140, 30, 20) : QColor(Qt::white);
}

WindowTheme::WindowTheme(QObject* parent) : QObject(parent) {}

WindowTheme::~WindowTheme() {
    // qApp is checked because this object may be destroyed after the application object is gone.
    if (filterInstalled_ && qApp != nullptr) qApp->removeEventFilter(this);
}

void WindowTheme::Apply(ThemeMode mode) {
    mode_ = mode;
    // Day is the palette the program started with (the desktop's own), kept
    // on the application the first time any theme is applied.
    const QVariant day = qApp->property(kDayPaletteProperty);
    // Only the first Apply captures the palette, so a later Apply(kDay) brings back the palette
    // from before any theme. It does not bring back a dusk or night palette.
    if (!day.isValid()) qApp->setProperty(kDayPaletteProperty, QApplication::palette());
    switch (mode) {
        case ThemeMode::kDay:
            QApplication::setPalette(qApp->property(kDayPaletteProperty).value<QPalette>());
            break;
        case ThemeMode::kDusk:
            QApplication::setPalette(DuskPalette());
            break;
        case ThemeMode::kNight:
            QApplication::setPalette(NightPalette());
            break;
    }
    // The filter is installed whatever the mode, so windows shown later in day or dusk still reach
    // Cover and lose any leftover shade.
    if (!filterInstalled_) {
        qApp->installEventFilter(this);
        filterInstalled_ = true;
    }
    // This reaches windows already open; windows created later are caught by the Show filter
    // below.
    for (QWidget* w : QApplication::topLevelWidgets()) Cover(w);
}

void WindowTheme::Cover(QWidget* window) {
    // The search is limited to direct children, so only a shade placed on the window itself is
    // found, and each window holds at most one.
    auto* shade =
        window->findChild<NightShade*>(QString::fromLatin1(kShadeName), Qt::FindDirectChildrenOnly);
    if (mode_ != ThemeMode::kNight) {
        // Deleting a null pointer does nothing, so a window without a shade needs no check.
        delete shade;
        return;
    }
    if (shade == nullptr) {
        new NightShade(window, FilterColour(mode_));
    } else {
        shade->SetColour(FilterColour(mode_));
        // The shade is raised again because other children may have been stacked above it since it
        // was made.
        shade->raise();
    }
}

bool WindowTheme::eventFilter(QObject* watched, QEvent* event) {
    // Show reaches this filter for every object in the program; only windows are passed on, and a
    // window shown again is covered again.
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
        auto* w = static_cast<QWidget*>(watched);
        if (w->isWindow()) Cover(w);
    }
    return false;
}

}  // namespace kavrel
