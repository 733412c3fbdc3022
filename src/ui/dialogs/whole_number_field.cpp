#include "ui/dialogs/whole_number_field.h"

namespace kavrel {

WholeNumberField::WholeNumberField(int value, int minimum, int maximum, QWidget* parent)
    : QLineEdit(QString::number(value), parent), minimum_(minimum), maximum_(maximum) {
    // Room for the widest allowed value, no more: these are short numbers.
    const int digits = static_cast<int>(QString::number(maximum).size()) + 2;
    setMaximumWidth(fontMetrics().horizontalAdvance(QLatin1Char('0')) * digits + 16);
    setMaxLength(9);
}

std::optional<int> WholeNumberField::Value() const {
    bool ok = false;
    const int v = text().trimmed().toInt(&ok);
    if (!ok || v < minimum_ || v > maximum_) return std::nullopt;
    return v;
}

QString WholeNumberField::RangeMessage() const {
    return QStringLiteral("Enter a whole number from %1 to %2.").arg(minimum_).arg(maximum_);
}

}  // namespace kavrel
