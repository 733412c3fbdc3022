#pragma once
// The frame the setup dialogs share: a body, a line for a refusal in red
// under it, and OK / Cancel. A dialog checks its entries in Validate(); a
// refusal is shown there and the dialog stays open.

#include <QDialog>
#include <QString>

class QLabel;
class QVBoxLayout;

namespace kavrel {

class SetupDialog : public QDialog {
    Q_OBJECT
public:
    explicit SetupDialog(const QString& title, QWidget* parent = nullptr);

    // The refusal on show, empty when none.
    QString ErrorText() const;

public slots:
    void accept() override;

protected:
    // Where the subclass puts its controls.
    QVBoxLayout* Body() const { return body_; }
    // Empty when every entry is good; otherwise the text to show.
    virtual QString Validate() { return {}; }
    void ShowError(const QString& text);

private:
    QVBoxLayout* body_;
    QLabel* error_;
};

}  // namespace kavrel
