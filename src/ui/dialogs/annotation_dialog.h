#pragma once
// "Enter text record annotation": one line of text that becomes a text
// record at the current ping.

#include <QDialog>
#include <QString>

class QLineEdit;
class QPushButton;

namespace kavrel {

inline constexpr char kAnnotationTitle[] = "Enter text record annotation";
inline constexpr int kMaxAnnotationLength = 256;

class AnnotationDialog : public QDialog {
    Q_OBJECT
public:
    explicit AnnotationDialog(QWidget* parent = nullptr);

    QString Text() const;
    QLineEdit* TextEdit() const { return edit_; }
    QPushButton* OkButton() const { return ok_; }

private:
    QLineEdit* edit_;
    QPushButton* ok_;
};

}  // namespace kavrel
