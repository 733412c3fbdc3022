#include "ui/dialogs/annotation_dialog.h"

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kavrel {

AnnotationDialog::AnnotationDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QString::fromLatin1(kAnnotationTitle));
    auto* column = new QVBoxLayout(this);
    edit_ = new QLineEdit(this);
    edit_->setMaxLength(kMaxAnnotationLength);
    edit_->setMinimumWidth(edit_->fontMetrics().averageCharWidth() * 48);
    column->addWidget(edit_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    ok_ = buttons->button(QDialogButtonBox::Ok);
    column->addWidget(buttons);
    // OK starts enabled, so a mark with an empty text can be made at once;
    // once the operator has typed, clearing the box again takes it away.
    connect(edit_, &QLineEdit::textChanged, this,
            [this](const QString& text) { ok_->setEnabled(!text.isEmpty()); });
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

QString AnnotationDialog::Text() const {
    return edit_->text();
}

}  // namespace kavrel
