// One QApplication for all widget tests, on the offscreen platform unless
// the caller chose another (xcb under Xvfb, to look at a test by eye).
#include <gtest/gtest.h>

#include <QApplication>
#include <QFont>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Pixel checks need a known font whatever the machine's default is.
    QApplication::setFont(QFont(QStringLiteral("Liberation Sans"), 9));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
