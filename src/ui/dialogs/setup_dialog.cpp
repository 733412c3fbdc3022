/*
 * Lays out the shared frame: the subclass body, a hidden red refusal label, and OK/Cancel. OK goes
 * through the overridden accept, which runs Validate and either shows the refusal and stays open
 * or clears it and closes.
 */
#include "ui/dialogs/setup_dialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

namespace kavrel {

SetupDialog::SetupDialog(const QString& title, QWidget* parent) : QDialog(parent) {
    setWindowTitle(title);
    auto* outer = new QVBoxLayout(this);
    outer->setSpacing(10);
    body_ = new QVBoxLayout;
    body_->setSpacing(8);
    outer->addLayout(body_);
    error_ = new QLabel(this);
    error_->setObjectName(QStringLiteral("errorText"));
    error_->setStyleSheet(QStringLiteral("color: #c62828;"));
    error_->setWordWrap(true);
    // Hidden until a refusal is shown.
    error_->hide();
    outer->addWidget(error_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // The dialog box's accepted signal reaches the overridden accept, so Validate runs on every
    // OK.
    connect(buttons, &QDialogButtonBox::accepted, this, &SetupDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &SetupDialog::reject);
    outer->addWidget(buttons);
}

QString SetupDialog::ErrorText() const {
    return error_->isHidden() ? QString() : error_->text();
}

void SetupDialog::ShowError(const QString& text) {
    error_->setText(text);
    // An empty text hides the line again, which is how a passing accept clears an old refusal.
    error_->setVisible(!text.isEmpty());
}

// Cancel goes to reject untouched, so it closes without validating.
void SetupDialog::accept() {
    const QString refusal = Validate();
    if (!refusal.isEmpty()) {
        ShowError(refusal);
        return;
    }
    ShowError({});
    QDialog::accept();
}

}  // namespace kavrel
