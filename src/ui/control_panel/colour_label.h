#pragma once
// A read-out label with its own text colour, background, font height,
// weight, slant and an optional sunken edge.
//
// The read-outs change with every ping, so the label is kept cheap to
// change: a new text repaints the label alone. Its size hint only ever
// grows (when a text wider than any before arrives), so a new text does
// not ask the panel to be laid out again.

#include <QFrame>
#include <QGlyphRun>
#include <QRawFont>
#include <QString>

namespace kavrel {

class ColourLabel : public QFrame {
    Q_OBJECT
public:
    explicit ColourLabel(const QString& text, QWidget* parent = nullptr);

    QString text() const { return text_; }
    void setText(const QString& text);
    void setAlignment(Qt::Alignment alignment);

    void SetTextColour(const QColor& colour);
    void SetBackgroundColour(const QColor& colour);
    void SetFontHeight(int pixels);
    void SetBold(bool bold);
    void SetItalic(bool italic);
    void SetSunken(bool sunken);

    QColor TextColour() const;
    QColor BackgroundColour() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // Turns the text into glyphs and measures it, and lets the size hint
    // grow when the text is wider than any before.
    void LayOutText();

    QString text_;
    Qt::Alignment alignment_ = Qt::AlignLeft | Qt::AlignVCenter;
    // The read-outs are short plain texts that change with every ping, so
    // their glyphs are looked up in the font directly rather than shaped;
    // a text the font lacks a glyph for is drawn the ordinary way.
    QRawFont rawFont_;
    QGlyphRun glyphs_;
    bool plainGlyphs_ = false;
    int textWidth_ = 0;   // of the current text, in pixels
    int widestText_ = 0;  // widest text shown so far, in pixels
};

}  // namespace kavrel
