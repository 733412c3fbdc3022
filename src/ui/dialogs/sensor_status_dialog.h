#pragma once
// "Current Sensor Status": the link's message counters, the last replies and
// the command queue's figures, refreshed twice a second. Modeless: it stays
// open beside the main window while the operator works. It only reads.

#include <QDialog>
#include <QHash>
#include <QString>
#include <QTimer>
#include <functional>
#include <string>

class QGridLayout;
class QLabel;

namespace kavrel {

class KavrelSession;

class SensorStatusDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int kRefreshMs = 500;

    explicit SensorStatusDialog(KavrelSession& session, QWidget* parent = nullptr);

    // The value shown beside a label ("Last 101 MSG", "CMDs sent", ...).
    QString FieldText(const QString& label) const;
    int RefreshPeriodMs() const { return timer_.interval(); }
    // The thermal recorder's status line ("Printer: Ready, 0 lines
    // dropped"), shown under "Printer" at every refresh when set.
    std::function<std::string()> printerStatus;

public slots:
    void Refresh();

private:
    QLabel* AddField(QGridLayout* grid, int row, int column, const QString& label, bool wide);

    KavrelSession& session_;
    QHash<QString, QLabel*> fields_;
    QTimer timer_;
};

}  // namespace kavrel
