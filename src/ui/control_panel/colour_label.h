#pragma once
// A read-out label with its own text colour, background, font height,
// weight, slant and an optional sunken edge.

#include <QLabel>

namespace kavrel {

class ColourLabel : public QLabel {
    Q_OBJECT
public:
    explicit ColourLabel(const QString& text, QWidget* parent = nullptr);

    void SetTextColour(const QColor& colour);
    void SetBackgroundColour(const QColor& colour);
    void SetFontHeight(int pixels);
    void SetBold(bool bold);
    void SetItalic(bool italic);
    void SetSunken(bool sunken);

    QColor TextColour() const;
    QColor BackgroundColour() const;

    // The size the layout gives the label is worked out once for its font,
    // not again for every new text: the read-outs change with every ping,
    // and measuring their text each time relaid the whole panel.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void changeEvent(QEvent* event) override;

private:
    mutable QSize sizeHint_;
    mutable QSize minimumSizeHint_;
};

}  // namespace kavrel
