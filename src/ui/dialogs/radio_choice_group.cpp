/*
 * Builds a row of radio buttons for integer choices. Each button's id is its position, and values_
 * maps a position back to its value. A stored value that is not among the offered ones gets an
 * extra button, labelled from the rare list or by its number, so it is shown checked and kept.
 */
#include "ui/dialogs/radio_choice_group.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QRadioButton>

namespace kavrel {

RadioChoiceGroup::RadioChoiceGroup(const QString& title, std::initializer_list<RadioChoice> offered,
                                   int value, QWidget* parent,
                                   std::initializer_list<RadioChoice> rare)
    : QGroupBox(title, parent), group_(new QButtonGroup(this)), stored_(value) {
    auto* row = new QHBoxLayout(this);
    row->setSpacing(12);
    for (const RadioChoice& c : offered) AddButton(c.value, QString::fromLatin1(c.label));
    // For example, a stored 7 with no offered or rare entry adds a button labelled "7".
    if (!Button(value)) {
        QString label = QString::number(value);
        for (const RadioChoice& c : rare) {
            if (c.value == value) label = QString::fromLatin1(c.label);
        }
        AddButton(value, label);
    }
    Button(value)->setChecked(true);
    row->addStretch(1);
    connect(group_, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        // The toggled id is a position, which is turned back into its value before ValueChecked is
        // emitted.
        if (checked) emit ValueChecked(values_[static_cast<size_t>(id)]);
    });
}

QRadioButton* RadioChoiceGroup::AddButton(int value, const QString& label) {
    auto* button = new QRadioButton(label, this);
    // Ids are positions: a value of -1 would ask QButtonGroup for an id of its own.
    group_->addButton(button, static_cast<int>(values_.size()));
    values_.push_back(value);
    layout()->addWidget(button);
    return button;
}

int RadioChoiceGroup::Value() const {
    const int id = group_->checkedId();
    // With nothing checked, this returns the value given at construction.
    return id >= 0 ? values_[static_cast<size_t>(id)] : stored_;
}

QRadioButton* RadioChoiceGroup::Button(int value) const {
    for (size_t i = 0; i < values_.size(); ++i) {
        if (values_[i] == value)
            return qobject_cast<QRadioButton*>(group_->button(static_cast<int>(i)));
    }
    return nullptr;
}

int RadioChoiceGroup::ButtonCount() const {
    return static_cast<int>(values_.size());
}

}  // namespace kavrel
