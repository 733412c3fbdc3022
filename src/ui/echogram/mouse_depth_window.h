#pragma once
// The small "Mouse Depth" window: one bold line telling the depth under the
// mouse in the echogram. Modeless; it deletes itself when closed, and the
// pane makes a new one on the next click.

#include <QDialog>

class QLabel;

namespace kavrel {

class MouseDepthWindow : public QDialog {
    Q_OBJECT

public:
    static constexpr const char* kTitle = "Mouse Depth";

    explicit MouseDepthWindow(QWidget* parent = nullptr);

    void SetDisplayedDepth(const QString& text);
    QString DisplayedDepth() const;

private:
    QLabel* depth_ = nullptr;
};

}  // namespace kavrel
