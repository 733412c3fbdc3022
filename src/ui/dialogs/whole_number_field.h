#pragma once
// A text box for a whole number with limits. The dialogs check it on OK:
// an entry outside the limits is refused with a message under the fields and
// the dialog stays open, so a typo never reaches the sensor or the profile.
// The value the box was opened with is always accepted, even outside the
// limits: a stored value the dialog would not offer is kept as it is unless
// the operator types another.

#include <QLineEdit>
#include <QString>
#include <optional>

namespace kavrel {

class WholeNumberField : public QLineEdit {
    Q_OBJECT
public:
    WholeNumberField(int value, int minimum, int maximum, QWidget* parent = nullptr);

    // The number when the text is one within the limits or the value the
    // box was opened with.
    std::optional<int> Value() const;
    // "Enter a whole number from 1 to 10."
    QString RangeMessage() const;
    int Minimum() const { return minimum_; }
    int Maximum() const { return maximum_; }

private:
    int initial_;
    int minimum_;
    int maximum_;
};

}  // namespace kavrel
