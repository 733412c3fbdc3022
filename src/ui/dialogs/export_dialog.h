#pragma once
// "Export": hands a recording to processing tools as SEG-Y, CSV, GPX, KML or
// GeoJSON. The files of one survey (the file being replayed, or files chosen
// here, in order) go to one output; the export runs on a worker thread under
// a progress dialog whose Cancel stops it and leaves no file behind. The
// outcome is shown in the dialog itself.

#include <QDialog>
#include <QStringList>
#include <memory>

#include "core/export/exporter.h"

class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressDialog;
class QPushButton;

namespace kavrel {

class ExportWorker;

class ExportDialog : public QDialog {
    Q_OBJECT
public:
    explicit ExportDialog(const QStringList& files, QWidget* parent = nullptr);
    ~ExportDialog() override;

    QStringList Files() const;
    QString OutputPath() const;
    void SetOutputPath(const QString& path);
    void SetFormat(ExportFormat format);
    ExportRequest Request() const;

    bool Exporting() const { return worker_ != nullptr; }
    // The outcome of the last export; kFailed with an empty error before any.
    const ExportResult& LastResult() const { return lastResult_; }
    QString StatusText() const;
    QProgressDialog* Progress() const { return progress_; }
    QPushButton* ExportButton() const { return export_; }

public slots:
    // Starts exporting with the dialog's settings; does nothing while an
    // export runs.
    void StartExport();

signals:
    void ExportFinished();

private:
    void AddFiles();
    void RemoveFiles();
    void BrowseOutput();
    void OnFormatChanged();
    void OnProgress(qint64 bytesRead, qint64 bytesTotal);
    void OnWorkerFinished();

    QListWidget* files_;
    QComboBox* format_;
    QComboBox* channel_;
    QComboBox* samples_;
    QDoubleSpinBox* soundSpeed_;
    QLineEdit* output_;
    QLabel* status_;
    QPushButton* export_;
    QProgressDialog* progress_ = nullptr;
    std::unique_ptr<ExportWorker> worker_;
    ExportResult lastResult_;
};

}  // namespace kavrel
