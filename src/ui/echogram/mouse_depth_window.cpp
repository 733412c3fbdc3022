/*
 * Builds the modeless "Mouse Depth" dialog around one bold black label, 16 px high and at least
 * 180 px wide. SetDisplayedDepth and DisplayedDepth simply write and read that label's text.
 */
#include "ui/echogram/mouse_depth_window.h"

#include <QLabel>
#include <QVBoxLayout>

namespace kavrel {

MouseDepthWindow::MouseDepthWindow(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QString::fromLatin1(kTitle));
    // Closing deletes the dialog, so a pointer kept to it goes stale unless it is a guarded one.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    depth_ = new QLabel(QStringLiteral(" "), this);
    QFont font;
    font.setPixelSize(16);
    font.setBold(true);
    depth_->setFont(font);
    QPalette palette = depth_->palette();
    palette.setColor(QPalette::WindowText, Qt::black);
    depth_->setPalette(palette);
    depth_->setMinimumWidth(180);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(depth_);
}

void MouseDepthWindow::SetDisplayedDepth(const QString& text) {
    depth_->setText(text);
}

QString MouseDepthWindow::DisplayedDepth() const {
    return depth_->text();
}

}  // namespace kavrel
