/*
 * Maps the focused widget to a heading of the HTML manual and shows that section in a help window.
 * HelpSectionFor picks the heading from the dialog's title or from the focus's ancestors.
 * HelpAnchor turns a heading into the anchor name. HelpWindow reads the manual once, and
 * ShowSection scrolls to an anchor only if the page contains it.
 */
#include "ui/help/help_window.h"

#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace kavrel {
namespace {

// Dialogs by their title, and the manual heading about them.
struct TitleSection {
    const char* title;
    const char* heading;
};
// Entries are tried in order by title prefix, so the first whose title begins the dialog's title
// wins; several dialogs share a heading.
constexpr TitleSection kDialogSections[] = {
    {"Current Sensor Status", "Current Sensor Status"},
    {"Advanced Setup", "Advanced settings"},
    {"Clutter Settings", "Advanced settings"},
    {"Sonar Setup", "With the real sensor"},
    {"NMEA 0183 Interface", "GPS and depth output"},
    {"Configure Events", "Event marks and annotations"},
    {"Enter text record annotation", "Event marks and annotations"},
    {"Preferences", "Settings"},
    {"Firmware Update", "Firmware update"},
    {"Create Custom Color Mapping...", "The control panel"},
};

}  // namespace

// Example: "GPS and depth output" is lowercased, each run of other characters becomes one dash,
// giving "gps-and-depth-output"; leading and trailing dashes are stripped, so a heading with no
// letters or digits yields an empty anchor.
QString HelpAnchor(const QString& heading) {
    static const QRegularExpression kOthers(QStringLiteral("[^a-z0-9]+"));
    QString a = heading.toLower();
    a.replace(kOthers, QStringLiteral("-"));
    while (a.startsWith(QLatin1Char('-'))) a.remove(0, 1);
    while (a.endsWith(QLatin1Char('-'))) a.chop(1);
    return a;
}

QString HelpSectionFor(const QWidget* focus) {
    const QWidget* window = focus != nullptr ? focus->window() : nullptr;
    if (window != nullptr && qobject_cast<const QDialog*>(window) != nullptr) {
        const QString title = window->windowTitle();
        for (const TitleSection& s : kDialogSections) {
            if (title.startsWith(QString::fromLatin1(s.title))) {
                return QString::fromLatin1(s.heading);
            }
        }
    }
    // In the main window: the control panel, the echogram, or the window.
    for (const QWidget* w = focus; w != nullptr && w != window; w = w->parentWidget()) {
        if (w->objectName() == QStringLiteral("leftPaneScroll") ||
            w->objectName() == QStringLiteral("leftPane")) {
            return QStringLiteral("The control panel");
        }
    }
    return QStringLiteral("The window");
}

HelpWindow::HelpWindow(const QString& manualFile, QWidget* parent)
    : QWidget(parent, Qt::Window), browser_(new QTextBrowser(this)) {
    setObjectName(QStringLiteral("helpWindow"));
    setWindowTitle(QStringLiteral("Kavrel Manual"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(browser_);
    browser_->setOpenExternalLinks(false);
    QFile file(manualFile);
    if (file.open(QIODevice::ReadOnly)) {
        // The base URL is the manual's folder, so relative images and links in the page resolve
        // beside the file.
        browser_->document()->setBaseUrl(
            QUrl::fromLocalFile(QFileInfo(manualFile).absolutePath() + '/'));
        // page_ keeps the raw HTML, so ShowSection can look for an anchor before scrolling.
        page_ = QString::fromUtf8(file.readAll());
        browser_->setHtml(page_);
        loaded_ = true;
    } else {
        browser_->setPlainText(QStringLiteral("The manual %1 could not be read.").arg(manualFile));
    }
    resize(760, 640);
}

bool HelpWindow::ShowSection(const QString& heading) {
    const QString anchor = HelpAnchor(heading);
    // Returns false without scrolling if the manual failed to load or the heading yields no
    // anchor.
    if (!loaded_ || anchor.isEmpty()) return false;
    // The page holds the anchor as an <a name>; look for it before jumping.
    if (!page_.contains(QStringLiteral("name=\"%1\"").arg(anchor))) return false;
    browser_->scrollToAnchor(anchor);
    return true;
}

}  // namespace kavrel
