#pragma once
// "Preferences": replay looping, the recording folder, automatic file
// splitting and whether times show local or UTC.

#include <QString>

#include "core/settings/settings.h"
#include "ui/dialogs/setup_dialog.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace kavrel {

class WholeNumberField;

inline constexpr char kBrowseForFolderTitle[] = "Browse for Folder";

class PreferencesDialog : public SetupDialog {
    Q_OBJECT
public:
    explicit PreferencesDialog(const ConfigurationSettings& values, QWidget* parent = nullptr);

    // The five values edited here laid over the ones given; valid once the
    // dialog was accepted. The folder always ends with a separator.
    ConfigurationSettings Values() const;

    QCheckBox* ReplayBox() const { return replay_; }
    QLineEdit* FolderEdit() const { return folder_; }
    QPushButton* BrowseButton() const { return browse_; }
    QCheckBox* AutoSizeBox() const { return autoSize_; }
    WholeNumberField* SizeField() const { return size_; }
    QRadioButton* LocalButton() const { return local_; }
    QRadioButton* UtcButton() const { return utc_; }

protected:
    QString Validate() override;
    // Asks for a folder, starting at `start`; empty when cancelled.
    virtual QString BrowseForFolder(const QString& start);

private:
    void OnBrowse();

    ConfigurationSettings values_;
    QCheckBox* replay_;
    QLineEdit* folder_;
    QPushButton* browse_;
    QCheckBox* autoSize_;
    WholeNumberField* size_;
    QRadioButton* local_;
    QRadioButton* utc_;
};

}  // namespace kavrel
