#pragma once
// The program's own help window: the operator's manual (the HTML page made
// from docs/manual.md) in a text browser. It needs no web browser, which a
// ship's computer often lacks, and F1 opens it at the section about the
// window in use.

#include <QString>
#include <QWidget>

class QTextBrowser;

namespace kavrel {

// A manual heading's anchor, by the rule the manual's HTML is made with:
// lower case, each run of characters other than letters and digits one "-",
// none at either end.
QString HelpAnchor(const QString& heading);

// The manual heading about the window `focus` belongs to (a dialog by its
// title, the main window's panes by what they are); the main window's
// heading when nothing more fitting is known.
QString HelpSectionFor(const QWidget* focus);

class HelpWindow : public QWidget {
    Q_OBJECT
public:
    explicit HelpWindow(const QString& manualFile, QWidget* parent = nullptr);

    // False when the manual could not be read.
    bool Loaded() const { return loaded_; }
    // Scrolls to the heading; false when the manual has no such heading.
    bool ShowSection(const QString& heading);
    QTextBrowser* Browser() const { return browser_; }

private:
    QTextBrowser* browser_;
    QString page_;  // the manual's HTML as read
    bool loaded_ = false;
};

}  // namespace kavrel
