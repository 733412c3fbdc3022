/*
 * Drives a CColourPicker through its popup by mouse and keyboard, checking the highlighted cell,
 * the picker's colour and the order of its notifications. Notifications turns each signal into a
 * text entry, so a whole sequence compares as one vector. Open clicks the picker and hands back
 * its popup, which the picker reports as null once closed. The table of MoveHighlight cases checks
 * grid wrapping and the "More..." row without any widget, and the same moves are then repeated on
 * a shown popup. The custom colour dialog's ramp is checked by reading pixels from a grabbed
 * image.
 */
#include "ui/colour_picker/colour_picker.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QSignalSpy>
#include <QTest>

#include "ui/colour_picker/custom_colour_dialog.h"
#include "ui/colour_picker/picker_colours.h"
#include "ui/colour_picker/ramp_preview.h"

namespace kavrel {
namespace {

// Records the picker's notifications in order.
struct Notifications {
    // Each entry is the signal's label, a space and the colour's #rrggbb name, for example
    // "changed #ff0000".
    std::vector<std::string> seen;
    explicit Notifications(CColourPicker& picker) {
        // The outer lambda runs once per connect below, so each slot keeps its own label; the
        // labels are string literals, so the pointer stays valid.
        auto add = [this](const char* what) {
            return [this, what](const QColor& c) {
                seen.push_back(std::string(what) + " " + c.name().toStdString());
            };
        };
        QObject::connect(&picker, &CColourPicker::selectionChanged, add("changed"));
        QObject::connect(&picker, &CColourPicker::droppedDown, add("dropped"));
        QObject::connect(&picker, &CColourPicker::closedUp, add("closed"));
        QObject::connect(&picker, &CColourPicker::selectionEnded, add("ended"));
        QObject::connect(&picker, &CColourPicker::selectionCancelled, add("cancelled"));
    }
};

// A left click on the shown picker opens the popup; after Escape the picker reports null here.
ColourPopup* Open(CColourPicker& picker) {
    QTest::mouseClick(&picker, Qt::LeftButton);
    return picker.Popup();
}

TEST(ColourPicker, ArrowKeysWalkTheGridAndMore) {
    // From no highlight, Right or Down lands on the first cell and Left or Up on the last row's
    // ends; a row wraps within itself; Down past row 4 or Up from row 0 reaches More, and Down
    // from More returns to (0, 0).
    const struct {
        PopupCell from;
        int key;
        PopupCell to;
    } cases[] = {
        {{PopupCell::kNone, 0}, Qt::Key_Right, {0, 0}},
        {{PopupCell::kNone, 0}, Qt::Key_Down, {0, 0}},
        {{PopupCell::kNone, 0}, Qt::Key_Left, {4, 7}},
        {{PopupCell::kNone, 0}, Qt::Key_Up, {4, 0}},
        {{2, 7}, Qt::Key_Right, {2, 0}},
        {{2, 0}, Qt::Key_Left, {2, 7}},
        {{4, 3}, Qt::Key_Down, {PopupCell::kMore, 0}},
        {{0, 3}, Qt::Key_Up, {PopupCell::kMore, 0}},
        {{PopupCell::kMore, 0}, Qt::Key_Down, {0, 0}},
        {{1, 3}, Qt::Key_Down, {2, 3}},
    };
    for (const auto& c : cases) {
        const PopupCell to = MoveHighlight(c.from, c.key);
        // The message names the starting cell and key, so a failing case in the table can be
        // found.
        EXPECT_EQ(to, c.to) << c.from.row << "," << c.from.column << " key " << c.key;
    }

    // The same walk by keyboard in a real popup, starting on Black (0, 0).
    CColourPicker picker;
    // Black is cell (0, 0), so the popup opens with that cell highlighted.
    picker.SetColour(Qt::black);
    picker.show();
    ColourPopup* popup = Open(picker);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->Highlight(), (PopupCell{0, 0}));
    // The spy is attached after opening, so it sees only the highlight moves below.
    QSignalSpy changed(&picker, &CColourPicker::selectionChanged);
    for (int i = 0; i < 4; ++i) QTest::keyClick(popup, Qt::Key_Down);
    EXPECT_EQ(popup->Highlight(), (PopupCell{4, 0}));
    QTest::keyClick(popup, Qt::Key_Left);
    EXPECT_EQ(popup->Highlight(), (PopupCell{4, 7}));  // "White"
    EXPECT_EQ(changed.last().at(0).value<QColor>(), QColor(255, 255, 255));
    QTest::keyClick(popup, Qt::Key_Down);
    EXPECT_EQ(popup->Highlight().row, PopupCell::kMore);
    // On "More..." the highlight colour is the initial one.
    EXPECT_EQ(changed.last().at(0).value<QColor>(), QColor(Qt::black));
    QTest::keyClick(popup, Qt::Key_Down);
    EXPECT_EQ(popup->Highlight(), (PopupCell{0, 0}));
    QTest::keyClick(popup, Qt::Key_Escape);
}

TEST(ColourPicker, EscapeRestoresTheInitialColourEvenAfterTrackedHighlights) {
    CColourPicker picker;
    // With tracking on, the picker's colour follows each highlight while the popup is open.
    picker.SetTrackSelection(true);
    picker.SetColour(QColor(255, 0, 0));  // "Red", row 2 column 0
    picker.show();
    Notifications n(picker);
    ColourPopup* popup = Open(picker);
    ASSERT_NE(popup, nullptr);
    QTest::keyClick(popup, Qt::Key_Right);
    EXPECT_EQ(picker.Colour(), QColor(255, 173, 91));  // follows: "Light orange"
    QTest::keyClick(popup, Qt::Key_Escape);
    EXPECT_EQ(picker.Colour(), QColor(255, 0, 0));
    EXPECT_EQ(picker.Popup(), nullptr);
    // Cancelling restores red without a second "changed"; closed and cancelled both carry the
    // restored colour.
    EXPECT_EQ(n.seen, (std::vector<std::string>{"dropped #ff0000", "changed #ffad5b",
                                                "closed #ff0000", "cancelled #ff0000"}));
}

TEST(ColourPicker, EnterEndsWithAChoice) {
    CColourPicker picker;
    picker.SetColour(QColor(1, 2, 3));  // not in the table: nothing highlighted
    picker.show();
    Notifications n(picker);
    ColourPopup* popup = Open(picker);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->Highlight().row, PopupCell::kNone);
    // Return with nothing highlighted ends the selection and keeps the colour.
    QTest::keyClick(popup, Qt::Key_Return);
    EXPECT_EQ(picker.Colour(), QColor(1, 2, 3));
    // Same colour as before: no change notification after the end.
    EXPECT_EQ(n.seen,
              (std::vector<std::string>{"dropped #010203", "closed #010203", "ended #010203"}));

    n.seen.clear();
    popup = Open(picker);
    // The first Right from no highlight lands on (0, 0) and the second moves to (0, 1).
    QTest::keyClick(popup, Qt::Key_Right);  // Black
    QTest::keyClick(popup, Qt::Key_Right);  // Brown
    QTest::keyClick(popup, Qt::Key_Enter);
    EXPECT_EQ(picker.Colour(), QColor(165, 42, 0));
    // With a new colour, "changed" follows "ended", so the two are the last entries in that order.
    EXPECT_EQ(n.seen.back(), "changed #a52a00");
    EXPECT_EQ(n.seen[n.seen.size() - 2], "ended #a52a00");
}

TEST(ColourPicker, MoreAsksForAnyColourAndACancelKeepsTheInitialOne) {
    CColourPicker picker;
    picker.SetColour(QColor(0, 0, 0));
    picker.show();
    std::optional<QColor> answer = QColor(10, 20, 30);
    QColor askedWith;
    // The callable stands for the colour dialog: it gets the initial colour and a parent, and an
    // empty optional means the operator cancelled.
    picker.SetMoreColours([&](const QColor& initial, QWidget*) {
        askedWith = initial;
        return answer;
    });
    ColourPopup* popup = Open(picker);
    QTest::keyClick(popup, Qt::Key_Up);  // first row up: "More..."
    QTest::keyClick(popup, Qt::Key_Return);
    EXPECT_EQ(askedWith, QColor(0, 0, 0));
    EXPECT_EQ(picker.Colour(), QColor(10, 20, 30));

    answer.reset();
    popup = Open(picker);  // (10, 20, 30) is not in the grid: nothing highlighted
    // Down from no highlight goes to (0, 0); Up from there reaches More.
    QTest::keyClick(popup, Qt::Key_Down);
    QTest::keyClick(popup, Qt::Key_Up);
    // Attached just before Return, so the count shows that a cancelled More still ends the
    // selection exactly once.
    QSignalSpy ended(&picker, &CColourPicker::selectionEnded);
    QTest::keyClick(popup, Qt::Key_Return);
    ASSERT_EQ(ended.count(), 1);
    EXPECT_EQ(picker.Colour(), QColor(10, 20, 30));
}

TEST(CustomColourDialog, RampPreviewStopsOneStepShortOfTheHighColour) {
    CustomColourDialog dialog(kBlack, kWhite);
    RampPreview* preview = dialog.Preview();
    preview->resize(256, 20);
    QImage image = preview->grab().toImage();
    EXPECT_EQ(image.pixelColor(0, 10), QColor(0, 0, 0));
    EXPECT_EQ(image.pixelColor(128, 10), QColor(127, 127, 127));  // 128 * 255 / 256
    // 255 * 255 / 256 is 254.00, so the last pixel is 254 and the high colour itself never
    // appears.
    EXPECT_EQ(image.pixelColor(255, 10), QColor(254, 254, 254));

    // A choice in a picker redraws the ramp.
    dialog.show();
    // The high picker starts on White, cell (4, 7), as the dialog was built with kWhite.
    ColourPopup* popup = Open(*dialog.HighPicker());
    ASSERT_NE(popup, nullptr);
    // From White (4, 7): up twice, then right wraps round to "Red" (2, 0).
    QTest::keyClick(popup, Qt::Key_Up);
    QTest::keyClick(popup, Qt::Key_Up);
    QTest::keyClick(popup, Qt::Key_Right);
    EXPECT_EQ(popup->Highlight(), (PopupCell{2, 0}));
    QTest::keyClick(popup, Qt::Key_Return);
    EXPECT_EQ(dialog.HighColour(), (Rgb{255, 0, 0}));
    preview->resize(256, 20);
    image = preview->grab().toImage();
    // With black low and red high, pixel 255 reads 255 * 255 / 256 = 254 for red and 0 for green
    // and blue.
    EXPECT_EQ(image.pixelColor(255, 10), QColor(254, 0, 0));
}

}  // namespace
}  // namespace kavrel
