/*
 * Builds the icon for each toolbar command. CommandIcon first tries the desktop theme's icon named
 * in the command's text row. When the theme lacks it, DrawingOf maps the command to one of the
 * local painter functions, and Drawn runs that painter on a transparent 48-pixel pixmap and pairs
 * it with a faded copy for the disabled state. Every painter works in one fixed 48-by-48
 * coordinate space and sets its own pen and brush before drawing. ProgramIcon renders one more
 * drawing at five sizes by scaling that same space.
 */
#include "ui/main_window/command_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include "ui/main_window/command_table.h"

namespace kavrel {
namespace {

// Every drawing's coordinates assume this square; ProgramIcon's scale divides each size by the
// same 48.
constexpr int kSize = 48;  // drawn large, scaled down by the toolbar
const QColor kInk(0x3b, 0x44, 0x4f);
const QColor kAccent(0x1f, 0x6f, 0xc5);
const QColor kGo(0x2e, 0x9d, 0x4f);
const QColor kHalt(0xd0, 0x3a, 0x2f);

using Painter = void (*)(QPainter&);

// A triangle pointing right inside the box at (x, y) of width w and height h, its tip at the
// middle of the box's right edge. It is filled with whatever brush the caller has set and has no
// outline, because fillPath only fills.
void Triangle(QPainter& p, qreal x, qreal y, qreal w, qreal h) {
    QPainterPath path;
    path.moveTo(x, y);
    path.lineTo(x + w, y + h / 2);
    path.lineTo(x, y + h);
    path.closeSubpath();
    p.fillPath(path, p.brush());
}

// Shared by the start and stop pinging icons, which differ only in colour and in the stop icon's
// slash.
void Waves(QPainter& p, const QColor& colour) {
    // A transducer (the dot) and three widening arcs of sound.
    p.setBrush(colour);
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(10, 24), 5, 5);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(colour, 4, Qt::SolidLine, Qt::RoundCap));
    for (int i = 1; i <= 3; ++i) {
        const qreal r = 9.0 * i;
        // Qt arc angles are in sixteenths of a degree, so each arc spans 90 degrees from -45 and
        // opens to the right of the dot at (10, 24), with radii 9, 18 and 27.
        p.drawArc(QRectF(10 - r, 24 - r, 2 * r, 2 * r), -45 * 16, 90 * 16);
    }
}

// A folder: first the back outline with its tab, then a lighter front flap drawn after it so it
// overlaps the back.
void DrawOpen(QPainter& p) {
    p.setPen(QPen(kInk.darker(120), 2));
    p.setBrush(QColor(0xe8, 0xb9, 0x4a));
    QPainterPath back;
    back.moveTo(4, 12);
    back.lineTo(18, 12);
    back.lineTo(22, 16);
    back.lineTo(42, 16);
    back.lineTo(42, 40);
    back.lineTo(4, 40);
    back.closeSubpath();
    p.drawPath(back);
    p.setBrush(QColor(0xf6, 0xd3, 0x7a));
    QPainterPath front;
    front.moveTo(4, 40);
    front.lineTo(10, 22);
    front.lineTo(46, 22);
    front.lineTo(42, 40);
    front.closeSubpath();
    p.drawPath(front);
}

void DrawRecord(QPainter& p) {
    p.setPen(Qt::NoPen);
    p.setBrush(kHalt);
    p.drawEllipse(QPointF(24, 24), 14, 14);
}

void DrawAnnotate(QPainter& p) {
    // A pencil over a line of text.
    p.setPen(QPen(kInk, 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(6, 40, 42, 40);
    // save and restore keep the translation and rotation from reaching the caller's painter. The
    // pencil is drawn around its centre at (24, 22) and turned by -45 degrees so it leans over the
    // line.
    p.save();
    p.translate(24, 22);
    p.rotate(-45);
    p.setPen(QPen(kInk.darker(120), 1.5));
    p.setBrush(QColor(0xf2, 0xb7, 0x3c));
    p.drawRect(QRectF(-14, -4, 24, 8));
    p.setBrush(kInk);
    QPainterPath tip;
    // The tip starts at the body's left end, x = -14, and comes to a point at x = -20.
    tip.moveTo(-14, -4);
    tip.lineTo(-20, 0);
    tip.lineTo(-14, 4);
    tip.closeSubpath();
    p.drawPath(tip);
    p.restore();
}

void DrawEventMark(QPainter& p) {
    // A flag on a pole: a mark planted on the record.
    p.setPen(QPen(kInk, 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(12, 6, 12, 44);
    p.setPen(Qt::NoPen);
    p.setBrush(kHalt);
    QPainterPath flag;
    flag.moveTo(13, 8);
    flag.lineTo(40, 15);
    flag.lineTo(13, 24);
    flag.closeSubpath();
    p.drawPath(flag);
}

// A magnifier: the lens ring, a thicker handle from its lower right, and a plus centred on the
// lens at (20, 20).
void DrawPlaybackZoom(QPainter& p) {
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(kInk, 4));
    p.drawEllipse(QPointF(20, 20), 12, 12);
    p.setPen(QPen(kInk, 6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(29, 29, 42, 42);
    p.setPen(QPen(kAccent, 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(14, 20, 26, 20);
    p.drawLine(20, 14, 20, 26);
}

// The paper going in, the printer body drawn over it, then the printed sheet with two text lines
// in front.
void DrawPrinting(QPainter& p) {
    p.setPen(QPen(kInk, 2));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(14, 6, 20, 14));
    p.setBrush(kInk.lighter(160));
    p.drawRoundedRect(QRectF(6, 18, 36, 16), 3, 3);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(14, 28, 20, 14));
    p.setPen(QPen(kInk, 1.5));
    p.drawLine(17, 33, 31, 33);
    p.drawLine(17, 37, 28, 37);
}

// An information sign: a dot and a bar in white over a filled disc.
void DrawAbout(QPainter& p) {
    p.setPen(Qt::NoPen);
    p.setBrush(kAccent);
    p.drawEllipse(QPointF(24, 24), 19, 19);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(24, 14), 3.5, 3.5);
    p.drawRoundedRect(QRectF(21, 20, 6, 17), 2, 2);
}

void DrawStartPinging(QPainter& p) {
    Waves(p, kGo);
}

// The waves are drawn faded, with a strike from lower left to upper right across them.
void DrawStopPinging(QPainter& p) {
    Waves(p, kInk.lighter(150));
    p.setPen(QPen(kHalt, 5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(8, 40, 40, 8);
}

void DrawPlay(QPainter& p) {
    p.setPen(Qt::NoPen);
    p.setBrush(kGo);
    Triangle(p, 12, 8, 26, 32);
}

// Two triangles side by side, each 20 wide, the second starting where the first ends at x = 24.
void DrawFastForward(QPainter& p) {
    p.setPen(Qt::NoPen);
    p.setBrush(kAccent);
    Triangle(p, 4, 10, 20, 28);
    Triangle(p, 24, 10, 20, 28);
}

void DrawPause(QPainter& p) {
    p.setPen(Qt::NoPen);
    p.setBrush(kInk);
    p.drawRoundedRect(QRectF(12, 9, 8, 30), 2, 2);
    p.drawRoundedRect(QRectF(28, 9, 8, 30), 2, 2);
}

void DrawStop(QPainter& p) {
    p.setPen(Qt::NoPen);
    p.setBrush(kInk);
    p.drawRoundedRect(QRectF(11, 11, 26, 26), 3, 3);
}

// Commands with no drawing here, such as the configuration dialogs, get nullptr, and CommandIcon
// then returns a null QIcon for them.
Painter DrawingOf(MainCommand command) {
    switch (command) {
        case MainCommand::kOpenOrStopPlayback:
            return DrawOpen;
        case MainCommand::kToggleRecording:
            return DrawRecord;
        case MainCommand::kAnnotate:
            return DrawAnnotate;
        case MainCommand::kEventMark:
            return DrawEventMark;
        case MainCommand::kTogglePlaybackZoom:
            return DrawPlaybackZoom;
        case MainCommand::kTogglePrinting:
            return DrawPrinting;
        case MainCommand::kAbout:
            return DrawAbout;
        case MainCommand::kStartPinging:
            return DrawStartPinging;
        case MainCommand::kStopPinging:
            return DrawStopPinging;
        case MainCommand::kPlay:
            return DrawPlay;
        case MainCommand::kFastForward:
            return DrawFastForward;
        case MainCommand::kPause:
            return DrawPause;
        case MainCommand::kStopPlayback:
            return DrawStop;
        default:
            return nullptr;
    }
}

// Each QPainter is ended before its pixmap goes into the icon or is drawn into the faded copy.
QIcon Drawn(Painter draw) {
    QPixmap pixmap(kSize, kSize);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    draw(p);
    p.end();
    QIcon icon(pixmap);
    // The disabled look: a faded copy, clearer than the style's default.
    QPixmap faded(kSize, kSize);
    faded.fill(Qt::transparent);
    QPainter f(&faded);
    // The normal pixmap drawn at 30% opacity over transparency becomes the disabled pixmap.
    f.setOpacity(0.3);
    f.drawPixmap(0, 0, pixmap);
    f.end();
    icon.addPixmap(faded, QIcon::Disabled);
    return icon;
}

void DrawProgram(QPainter& p) {
    // Night-blue water, a ping fanning down, and a seabed echo.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x12, 0x3a, 0x5e));
    p.drawRoundedRect(QRectF(2, 2, 44, 44), 9, 9);
    p.setBrush(QColor(0xf2, 0xa9, 0x3b));
    QPainterPath bed;
    bed.moveTo(2, 36);
    // The seabed band: a wavy upper edge from (2, 36) to (46, 33), then a lower edge back that
    // sits 4 pixels lower at both ends.
    bed.cubicTo(14, 30, 30, 40, 46, 33);
    bed.lineTo(46, 37);
    bed.cubicTo(30, 44, 14, 34, 2, 40);
    bed.closeSubpath();
    p.drawPath(bed);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(0x7f, 0xd3, 0xf5), 3, Qt::SolidLine, Qt::RoundCap));
    for (int i = 1; i <= 3; ++i) {
        const qreal r = 7.0 * i;
        // The arcs are centred on the white dot at (24, 8) with radii 7, 14 and 21, and span 100
        // degrees from -140, so they fan downward toward the seabed.
        p.drawArc(QRectF(24 - r, 8 - r, 2 * r, 2 * r), -140 * 16, 100 * 16);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(24, 8), 3.5, 3.5);
}

}  // namespace

// A theme icon is tried only when the row names one. QIcon::fromTheme gives a null icon for a name
// the theme lacks, and the local drawing is used then.
QIcon CommandIcon(MainCommand command) {
    const char* name = TextOf(command).themeIcon;
    if (name[0] != '\0') {
        const QIcon themed = QIcon::fromTheme(QString::fromLatin1(name));
        if (!themed.isNull()) return themed;
    }
    const Painter draw = DrawingOf(command);
    return draw ? Drawn(draw) : QIcon();
}

QIcon ProgramIcon() {
    QIcon icon;
    // One pixmap per size lets QIcon pick the nearest one for each use, and each is painted at its
    // own size instead of being scaled from a single bitmap.
    for (int size : {16, 32, 48, 64, 128}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(size / 48.0, size / 48.0);
        DrawProgram(p);
        p.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

}  // namespace kavrel
