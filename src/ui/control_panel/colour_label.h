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
};

}  // namespace kavrel
