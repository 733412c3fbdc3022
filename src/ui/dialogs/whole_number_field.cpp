/*
 * Seeds the box with its starting value, sizes it to the limits, and parses on demand. Value
 * accepts a number inside the limits or equal to the starting value.
 */
#include "ui/dialogs/whole_number_field.h"

#include <algorithm>

namespace kavrel {

WholeNumberField::WholeNumberField(int value, int minimum, int maximum, QWidget* parent)
    : QLineEdit(QString::number(value), parent),
      initial_(value),
      minimum_(minimum),
      maximum_(maximum) {
    // Room for the widest allowed value, no more: these are short numbers.
    const int digits = static_cast<int>(QString::number(maximum).size()) + 2;
    // With maximum 100, for example, "100" has 3 characters, plus 2 makes 5; the width is five
    // zero-widths plus 16 px.
    setMaximumWidth(fontMetrics().horizontalAdvance(QLatin1Char('0')) * digits + 16);
    // At least 9 characters, and never shorter than the starting text, so the starting value
    // always fits.
    setMaxLength(std::max(9, static_cast<int>(text().size())));
}

std::optional<int> WholeNumberField::Value() const {
    bool ok = false;
    const int v = text().trimmed().toInt(&ok);
    // toInt fails on empty text, non-digits or values beyond int. With limits 1–10 and a start of
    // 25: "25" gives 25, "30" gives nullopt, and "abc" gives nullopt.
    if (!ok || ((v < minimum_ || v > maximum_) && v != initial_)) return std::nullopt;
    return v;
}

QString WholeNumberField::RangeMessage() const {
    return QStringLiteral("Enter a whole number from %1 to %2.").arg(minimum_).arg(maximum_);
}

}  // namespace kavrel
