/*
 * Drives ButtonBox with mouse, enter and leave events sent straight to the widget, then checks the
 * signals it emits and the pictures render() returns. render() draws and also rewrites look
 * fields: the default scheme's colours, the caption standing in for the text, and the font. Tests
 * therefore read those fields back after rendering. lastPicture() holds the double-size picture
 * behind the widget; the tab and popup tests probe it pixel by pixel, and it is reused while
 * nothing it shows changes. App::isActive is process-wide, so tests that clear it set it true
 * again before they end.
 */
#include <gtest/gtest.h>
#include <QApplication>
#include <QMouseEvent>

#include <functional>

#include "controls/ButtonBox.h"
#include "controls/Painting.h"
#include "core/AppState.h"

namespace {

// Press and move events carry the left button held, while a release carries none held, as a real
// release does; the button itself is always the left one.
void send(QWidget* w, QEvent::Type type, QPoint pos) {
    QMouseEvent e(type, QPointF(pos), w->mapToGlobal(QPointF(pos)), Qt::LeftButton,
                  type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                  Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// A 100 x 26 button with every signal it emits appended to events in arrival order, so tests check
// both which signals come and their order.
struct Recorded {
    ButtonBox b;
    QStringList events;
    Recorded() {
        b.resize(100, 26);
        QObject::connect(&b, &ButtonBox::Action, [this] { events << "Action"; });
        QObject::connect(&b, &ButtonBox::MouseDown, [this] { events << "MouseDown"; });
        QObject::connect(&b, &ButtonBox::MouseUp, [this] { events << "MouseUp"; });
        QObject::connect(&b, &ButtonBox::MouseEnter, [this] { events << "MouseEnter"; });
        QObject::connect(&b, &ButtonBox::MouseExit, [this] { events << "MouseExit"; });
    }
};

// Compares red, green and blue within a tolerance and ignores alpha, because antialiasing and
// gradients shift colours slightly.
bool near(QColor a, QColor b, int tol = 3) {
    return std::abs(a.red() - b.red()) <= tol && std::abs(a.green() - b.green()) <= tol &&
           std::abs(a.blue() - b.blue()) <= tol;
}

}  // namespace

TEST(ButtonBox, ReleaseOutsideStillActs) {
    Recorded r;
    send(&r.b, QEvent::MouseButtonPress, {10, 10});
    EXPECT_TRUE(r.b.mouseIsDown);
    // The release lands far outside the 100 x 26 button, yet Action still fires between MouseDown
    // and MouseUp, and afterwards the pointer counts as gone.
    send(&r.b, QEvent::MouseButtonRelease, {500, 500});
    EXPECT_EQ(r.events, (QStringList{"MouseDown", "Action", "MouseUp"}));
    EXPECT_FALSE(r.b.mouseIsDown);
    EXPECT_FALSE(r.b.mouseOver);
}

TEST(ButtonBox, DisabledTakesNoPressButTracksThePointerAndIsDimmed) {
    Recorded r;
    r.b.backColour = QColor(255, 255, 255);
    r.b.borderWidth = 0;
    r.b.isDefault = true;
    // The enabled body colour at the centre is taken first as the reference that the dimmed look
    // must be lighter than.
    const QColor enabled = r.b.render().pixelColor(50, 13);
    r.b.setEnabled(false);
    // While disabled, Enter and Leave still update mouseOver and emit MouseEnter and MouseExit,
    // but the press and release that follow emit nothing.
    QEnterEvent ee(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(&r.b, &ee);
    EXPECT_TRUE(r.b.mouseOver);
    send(&r.b, QEvent::MouseButtonPress, {10, 10});
    send(&r.b, QEvent::MouseButtonRelease, {10, 10});
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&r.b, &leave);
    EXPECT_EQ(r.events, (QStringList{"MouseEnter", "MouseExit"}));
    // Half see-through over the white surround: lighter than the enabled body.
    const QColor dimmed = r.b.render().pixelColor(50, 13);
    // The dimmed centre must be more than 20 lightness units lighter than the enabled one at the
    // same pixel.
    EXPECT_GT(dimmed.lightness(), enabled.lightness() + 20);
}

TEST(ButtonBox, DefaultSchemeReplacesDesignedColours) {
    ButtonBox b;
    b.resize(200, 40);
    b.isDefault = true;
    b.fillColour = b.endColour = QColor(255, 0, 0);
    b.textColour = QColor(1, 2, 3);
    b.textInset = true;
    // Rendering overwrites the designed fill, text colour, border and inset with the default
    // scheme, so the top row shows the scheme blue within 8 per channel despite the red fill.
    const QImage img = b.render();
    const QColor mid = img.pixelColor(100, 3);
    EXPECT_TRUE(near(mid, ov::rgb(0x2D94FA), 8)) << mid.name().toStdString();
    EXPECT_EQ(b.textColour, QColor(255, 255, 255));
    EXPECT_EQ(b.borderColour, ov::rgb(0x1375E3));
    EXPECT_FALSE(b.textInset);
    // With isDefault cleared, the next render writes the normal scheme's colours into the same
    // fields, replacing the ones the default scheme left there.
    b.isDefault = false;
    b.render();
    EXPECT_EQ(b.textColour, ov::rgb(0x423E3E));
    EXPECT_EQ(b.fillColour, ov::rgb(0xFEFEFE));
    EXPECT_EQ(b.endColour, ov::rgb(0xF2F4F2));
}

TEST(ButtonBox, CaptionStandsInForAnEmptyOrUntitledText) {
    struct Row {
        QString text, caption, shown;
    } rows[] = {
        {"", "  Go On  ", "Go On"},
        {"untitled", "Next", "Next"},
        {"Keep", "Other", "Keep"},
        {"", "   ", ""},
    };
    // Empty or "untitled" text takes the trimmed Caption, other text is kept, and an all-space
    // caption leaves the text empty.
    for (const Row& row : rows) {
        ButtonBox b;
        b.resize(100, 26);
        b.text = row.text;
        b.Caption = row.caption;
        b.render();
        EXPECT_EQ(b.text, row.shown) << row.caption.toStdString();
    }
    // After render, any other font and size read back as "System" at 12.
    ButtonBox f;
    f.textFont = "Courier";
    f.textSize = 30;
    f.render();
    EXPECT_EQ(f.textFont, "System");
    EXPECT_EQ(f.textSize, 12);
}

TEST(ButtonBox, PointerOverLookNeedsAnActiveApplication) {
    ButtonBox b;
    b.resize(100, 26);
    b.UseDefaultColors = false;
    b.hasGradient = false;
    b.fillColour = QColor(200, 200, 200);
    b.highlightColour = QColor(0, 200, 0);
    b.borderWidth = 0;
    b.mouseOver = true;
    // mouseOver shows highlightColour only while the application is active; once it is inactive,
    // the plain fill shows at the centre.
    App::isActive = true;
    EXPECT_TRUE(near(b.render().pixelColor(50, 13), QColor(0, 200, 0)));
    App::isActive = false;
    EXPECT_TRUE(near(b.render().pixelColor(50, 13), QColor(200, 200, 200)));
    // Pressing still shows the pressed look.
    b.mouseIsDown = true;
    b.mouseDownColour = QColor(0, 0, 200);
    EXPECT_TRUE(near(b.render().pixelColor(50, 13), QColor(0, 0, 200)));
    // Restores the process-wide flag for the tests that follow.
    App::isActive = true;
}

TEST(ButtonBox, PopupTriangleAndNoUnderlineWithoutBorder) {
    ButtonBox b;
    b.resize(100, 26);
    b.UseDefaultColors = false;
    b.hasGradient = false;
    b.fillColour = QColor(255, 255, 255);
    b.textColour = QColor(0, 0, 0);
    b.borderWidth = 0;
    b.Popup = true;
    b.isTab = true;
    b.Index = 0;
    b.selected = 0;
    b.render();
    const QImage& p = b.lastPicture();
    // The picture is twice the widget size: 200 x 52 for a 100 x 26 button.
    ASSERT_EQ(p.size(), QSize(200, 52));
    // A dark pixel inside the popup triangle near the bottom-right and a white one to its left
    // bound the triangle. The bottom row stays white because, with no border, even the selected
    // tab gets no underline.
    EXPECT_TRUE(
        near(p.pixelColor(195, 47), QColor(0, 0, 0), 40));  // inside (192,46)-(198,46)-(195,50)
    EXPECT_TRUE(near(p.pixelColor(188, 47), QColor(255, 255, 255)));
    EXPECT_TRUE(near(p.pixelColor(100, 51), QColor(255, 255, 255)));  // no tab underline
}

TEST(ButtonBox, DefaultButtonLooksNormalOverAndPressed) {
    // Normal: gradient &h2D94FA at the top to &h247CF9 at the bottom; pointer
    // over: flat &h2D94FA; pressed: the gradient reversed. The label stays white.
    ButtonBox b;
    b.resize(200, 40);
    b.isDefault = true;
    b.borderWidth = 0;
    b.backColour = QColor(255, 255, 255);
    b.Caption = "Go";
    // isActive is set so that the pointer-over row can show its own look.
    App::isActive = true;
    struct Row {
        bool over, down;
        QColor top, bottom;
    } rows[] = {
        {false, false, ov::rgb(0x2D94FA), ov::rgb(0x247CF9)},
        {true, false, ov::rgb(0x2D94FA), ov::rgb(0x2D94FA)},
        {true, true, ov::rgb(0x247CF9), ov::rgb(0x2D94FA)},
        {false, true, ov::rgb(0x2D94FA), ov::rgb(0x247CF9)},  // pressed, pointer gone: normal
    };
    // For each state, the rows at y 3 and y 36 of the 40-pixel button give the two gradient ends.
    // The lightest pixel in the middle region must be near white in every state.
    for (const Row& r : rows) {
        b.mouseOver = r.over;
        b.mouseIsDown = r.down;
        const QImage img = b.render();
        EXPECT_TRUE(near(img.pixelColor(20, 3), r.top, 6))
            << r.over << r.down << " top " << img.pixelColor(20, 3).name().toStdString();
        EXPECT_TRUE(near(img.pixelColor(20, 36), r.bottom, 6))
            << r.over << r.down << " bottom " << img.pixelColor(20, 36).name().toStdString();
        int lightest = 0;
        for (int x = 80; x < 120; ++x)
            for (int y = 10; y < 30; ++y)
                lightest = std::max(lightest, img.pixelColor(x, y).lightness());
        EXPECT_GT(lightest, 230) << "white label";
    }
    // Rendering copied the Caption into text because text started empty.
    EXPECT_EQ(b.text, "Go");
}

TEST(ButtonBox, TabUnderlineOnlyOnTheSelectedTabInTheColourOfItsLook) {
    // Border blue; each look's underline colour its own. The underline is the line
    // (1, H-1)-(W-2, H-1) of the double-size picture, over the border's bottom edge.
    struct Row {
        // Every look colour differs, so the colour found on the bottom row tells which field the
        // underline used; index 1 is not the selected tab (selected is 0), so it shows only the
        // border blue.
        bool gradient, over, down;
        int index;
        QColor bottom;
    } rows[] = {
        {false, false, false, 0, QColor(255, 0, 0)},   // normal: fillColour
        {false, true, false, 0, QColor(0, 255, 0)},    // pointer over: highlightColour
        {false, true, true, 0, QColor(255, 255, 0)},   // pressed: mouseDownColour
        {true, false, false, 0, QColor(255, 0, 255)},  // gradients: endColour
        {true, true, false, 0, QColor(0, 255, 255)},   // overEndColour
        {true, true, true, 0, QColor(128, 0, 0)},      // downEndColour
        {false, false, false, 1, QColor(0, 0, 255)},   // another tab: the border only
        {true, true, true, 1, QColor(0, 0, 255)},
    };
    for (const Row& r : rows) {
        ButtonBox b;
        b.resize(100, 26);
        b.UseDefaultColors = false;
        b.hasBackColour = false;
        b.hasGradient = r.gradient;
        b.borderWidth = 1;
        b.borderColour = QColor(0, 0, 255);
        b.fillColour = QColor(255, 0, 0);
        b.highlightColour = QColor(0, 255, 0);
        b.mouseDownColour = QColor(255, 255, 0);
        b.endColour = QColor(255, 0, 255);
        b.overEndColour = QColor(0, 255, 255);
        b.downEndColour = QColor(128, 0, 0);
        b.isTab = true;
        b.selected = 0;
        b.Index = r.index;
        b.mouseOver = r.over;
        b.mouseIsDown = r.down;
        b.render();
        const QImage& p = b.lastPicture();
        // Row 51 is the last row of the 52-pixel-high picture, sampled near both ends and in the
        // middle.
        for (int x : {20, 100, 180})
            EXPECT_TRUE(near(p.pixelColor(x, 51), r.bottom))
                << r.gradient << r.over << r.down << r.index << " x " << x << " "
                << p.pixelColor(x, 51).name().toStdString();
        // The sides keep the border colour: the underline is only the bottom line.
        EXPECT_TRUE(near(p.pixelColor(0, 26), QColor(0, 0, 255), 40))
            << p.pixelColor(0, 26).name().toStdString();
    }
}

// A repaint of the same look (the window exposed again, or activated) shows the
// picture already drawn; anything the picture shows, changed, draws it again.
TEST(ButtonBox, SameLookReusesItsPictureAndAChangeDrawsItAgain) {
    // Two renders with nothing changed give the same cacheKey, so the stored picture is reused
    // rather than drawn again.
    ButtonBox b;
    b.resize(100, 26);
    b.UseDefaultColors = false;
    b.hasGradient = false;
    b.borderWidth = 0;
    b.fillColour = QColor(200, 200, 200);
    b.highlightColour = QColor(0, 200, 0);
    App::isActive = true;
    b.render();
    const qint64 first = b.lastPicture().cacheKey();
    b.render();
    EXPECT_EQ(b.lastPicture().cacheKey(), first);

    struct Change {
        const char* what;
        std::function<void(ButtonBox&)> change;
        QColor middle;
    };
    // The changes build on each other: the fill turns blue, then pointer over shows the green
    // highlight, then making the program inactive drops back to the blue fill, and a resize keeps
    // it blue at the new centre.
    const Change changes[] = {
        {"fill", [](ButtonBox& x) { x.fillColour = QColor(0, 0, 200); }, QColor(0, 0, 200)},
        {"pointer over", [](ButtonBox& x) { x.mouseOver = true; }, QColor(0, 200, 0)},
        {"program inactive", [](ButtonBox&) { App::isActive = false; }, QColor(0, 0, 200)},
        {"size", [](ButtonBox& x) { x.resize(120, 26); }, QColor(0, 0, 200)},
    };
    for (const Change& c : changes) {
        const qint64 before = b.lastPicture().cacheKey();
        c.change(b);
        const QImage shown = b.render();
        // Each change yields a new picture, seen as a new cacheKey.
        EXPECT_NE(b.lastPicture().cacheKey(), before) << c.what;
        EXPECT_TRUE(near(shown.pixelColor(shown.width() / 2, 13), c.middle))
            << c.what << " " << shown.pixelColor(shown.width() / 2, 13).name().toStdString();
    }
    // Restores the process-wide flag cleared by the third change.
    App::isActive = true;
}
