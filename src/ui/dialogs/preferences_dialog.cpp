/*
 * Edits five configuration values over a copy of the given settings: replay looping, the recording
 * folder, automatic file splitting, its size in MB, and local or UTC time. Browse starts the
 * folder dialog at the typed folder and writes the choice back with a trailing separator. Validate
 * checks the folder text's form and, when splitting is on, the size; Values lays the controls over
 * the copy.
 */
#include "ui/dialogs/preferences_dialog.h"

#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "core/settings/data_logging_path.h"
#include "ui/dialogs/whole_number_field.h"

namespace kavrel {

PreferencesDialog::PreferencesDialog(const ConfigurationSettings& values, QWidget* parent)
    : SetupDialog(QStringLiteral("Preferences"), parent), values_(values) {
    replay_ = new QCheckBox(QStringLiteral("Playback files continuously (restart at EOF)"), this);
    replay_->setChecked(values.replayAtEndOfFile);
    Body()->addWidget(replay_);

    auto* pathGroup = new QGroupBox(QStringLiteral("Record Data Files to Path..."), this);
    auto* pathRow = new QHBoxLayout(pathGroup);
    folder_ = new QLineEdit(QString::fromStdString(values.dataLoggingPath), pathGroup);
    folder_->setMinimumWidth(320);
    browse_ = new QPushButton(QStringLiteral("&Browse..."), pathGroup);
    pathRow->addWidget(folder_, 1);
    pathRow->addWidget(browse_);
    Body()->addWidget(pathGroup);

    auto* sizeRow = new QHBoxLayout;
    autoSize_ = new QCheckBox(QStringLiteral("Automatic File Size"), this);
    autoSize_->setChecked(values.enableAutomaticFileSize);
    size_ = new WholeNumberField(values.automaticFileSizeMb, 1, 100, this);
    size_->setObjectName(QStringLiteral("automaticFileSize"));
    sizeRow->addWidget(autoSize_);
    sizeRow->addWidget(size_);
    sizeRow->addWidget(new QLabel(QStringLiteral("(MB)"), this));
    sizeRow->addStretch(1);
    Body()->addLayout(sizeRow);

    auto* timeGroup = new QGroupBox(QStringLiteral("Time"), this);
    auto* timeRow = new QHBoxLayout(timeGroup);
    local_ = new QRadioButton(QStringLiteral("Display Local Time"), timeGroup);
    utc_ = new QRadioButton(QStringLiteral("Display UTC Time"), timeGroup);
    // A stored reference other than 0 and 1 checks neither and is kept
    // unless the operator picks one.
    if (values.timeReference == 0 || values.timeReference == 1) {
        (values.timeReference == 1 ? utc_ : local_)->setChecked(true);
    }
    timeRow->addWidget(local_);
    timeRow->addWidget(utc_);
    timeRow->addStretch(1);
    Body()->addWidget(timeGroup);

    // The size only matters while splitting is on.
    size_->setEnabled(autoSize_->isChecked());
    // The toggle keeps the size field's enabled state in step with the box after the initial
    // setting above.
    connect(autoSize_, &QCheckBox::toggled, size_, &QWidget::setEnabled);
    connect(browse_, &QPushButton::clicked, this, &PreferencesDialog::OnBrowse);
}

QString PreferencesDialog::BrowseForFolder(const QString& start) {
    return QFileDialog::getExistingDirectory(this, QString::fromLatin1(kBrowseForFolderTitle),
                                             start);
}

void PreferencesDialog::OnBrowse() {
    QString start = folder_->text().trimmed();
    while (start.size() > 1 && (start.endsWith('/') || start.endsWith('\\'))) start.chop(1);
    const QString chosen = BrowseForFolder(start);
    // An empty result means the folder dialog was cancelled, so the field keeps its text.
    if (!chosen.isEmpty()) {
        folder_->setText(QString::fromStdString(EnsureTrailingSeparator(chosen.toStdString())));
    }
}

QString PreferencesDialog::Validate() {
    const QString folder = folder_->text().trimmed();
    // Only the text's form is checked; whether the folder takes files shows
    // when recording starts.
    if (folder.isEmpty() || !IsUsableFolderText(folder.toStdString()) ||
        !QDir::isAbsolutePath(folder)) {
        folder_->setFocus();
        return QStringLiteral("Enter the full path of a folder for the record files.");
    }
    // An empty size is refused only while splitting is on; with splitting off, Values keeps the
    // stored size instead.
    if (autoSize_->isChecked() && !size_->Value()) {
        size_->setFocus();
        size_->selectAll();
        return size_->RangeMessage();
    }
    return {};
}

ConfigurationSettings PreferencesDialog::Values() const {
    ConfigurationSettings out = values_;
    out.replayAtEndOfFile = replay_->isChecked();
    // The stored path gets a trailing separator even when the operator typed it without one.
    out.dataLoggingPath = EnsureTrailingSeparator(folder_->text().trimmed().toStdString());
    out.enableAutomaticFileSize = autoSize_->isChecked();
    // An empty field value falls back to the stored size, which is what a disabled, invalid field
    // yields.
    out.automaticFileSizeMb = size_->Value().value_or(values_.automaticFileSizeMb);
    // With neither button checked (a stored reference other than 0 or 1), the stored value is
    // kept. Otherwise UTC stores 1 and local stores 0.
    if (utc_->isChecked() || local_->isChecked()) out.timeReference = utc_->isChecked() ? 1 : 0;
    return out;
}

}  // namespace kavrel
