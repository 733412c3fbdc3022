#pragma once
// A framed row of radio buttons, one per value a setting may take. A stored
// value the buttons do not offer (a profile edited by hand, a line speed
// from another program) gets a button of its own, checked, so the dialog
// shows what is in use and hands it back unchanged unless the operator
// picks another.

#include <QGroupBox>
#include <QString>
#include <initializer_list>
#include <vector>

class QButtonGroup;
class QRadioButton;

namespace kavrel {

struct RadioChoice {
    int value;
    const char* label;
};

class RadioChoiceGroup : public QGroupBox {
    Q_OBJECT
public:
    // `offered`: the buttons always shown. `rare`: labels for values that are
    // valid but not offered, used only when one of them is the stored value;
    // any other unoffered value is labelled with its number.
    RadioChoiceGroup(const QString& title, std::initializer_list<RadioChoice> offered, int value,
                     QWidget* parent = nullptr, std::initializer_list<RadioChoice> rare = {});

    // The checked button's value; the stored value when none is checked.
    int Value() const;
    // The button for `value`, or nullptr when there is none.
    QRadioButton* Button(int value) const;
    int ButtonCount() const;

signals:
    // A button was checked, by the operator or by the program.
    void ValueChecked(int value);

private:
    QRadioButton* AddButton(int value, const QString& label);

    QButtonGroup* group_;
    std::vector<int> values_;  // by button id; ids count from 0 in button order
    int stored_;
};

}  // namespace kavrel
