#pragma once
// The small lamp beside the ping counter: lit for 60 ms after every ping.

#include <QPixmap>
#include <QTimer>
#include <QWidget>

namespace kavrel {

class PingLamp : public QWidget {
    Q_OBJECT
public:
    static constexpr int kLitMs = 60;

    explicit PingLamp(QWidget* parent = nullptr);

    // Lights the lamp; a ping within the lit time keeps it lit 60 ms longer.
    void Light();
    bool IsLit() const { return lit_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const QPixmap& Image(bool lit);

    QTimer offTimer_;
    QPixmap litImage_;
    QPixmap unlitImage_;
    bool lit_ = false;
};

}  // namespace kavrel
