// What the windows show fits where it is shown, in the desktop's own fonts: no
// line of the installing page's text under its wheel, no text cut off, help
// marks clear of the texts beside them, the heading's two texts apart, every
// yes/no question whole, every pop-up list as wide as its rows, and file
// choosers that open in a folder that exists. Each test writes screenshots
// into the build tree.
#include <gtest/gtest.h>
#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QMessageBox>
#include <QPainter>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleFactory>
#include <QTimer>

#include <memory>

#include "app/AppTestSupport.h"
#include "app/Window1.h"
#include "app/WindowUiHost.h"
#include "controls/FormControls.h"
#include "controls/LocalisedControls.h"
#include "controls/ProgressWheel.h"
#include "core/AppState.h"
#include "dialogs/TestSizePicker.h"
#include "dialogs/YesNoWindow.h"
#include "queues/Calibration.h"
#include "settings/AdvancedSettings.h"
#include "wizard/SetupWizard.h"

namespace {

void shoot(QWidget* w, const QString& name) {
    EXPECT_TRUE(w->grab().save(apptest::screenshotDir() + "/looks_" + name + ".png"))
        << name.toStdString();
}

// The label's own drawing (its text, none of its children) on white.
QImage drawnAlone(QWidget* w) {
    QImage img(w->size(), QImage::Format_RGB32);
    img.fill(Qt::white);
    w->render(&img, QPoint(), QRegion(), QWidget::RenderFlags());
    return img;
}

// Pixels of r (clipped to img) darker than a light grey: where text is drawn.
int darkPixels(const QImage& img, const QRect& r) {
    int n = 0;
    const QRect c = r.intersected(img.rect());
    for (int y = c.top(); y <= c.bottom(); ++y)
        for (int x = c.left(); x <= c.right(); ++x)
            if (qGray(img.pixel(x, y)) < 160) ++n;
    return n;
}

// Brings the pages that hold w to the front of every stack above it.
void bringForward(QWidget* w) {
    for (QWidget* c = w; c && c->parentWidget(); c = c->parentWidget())
        if (auto* stack = qobject_cast<QStackedWidget*>(c->parentWidget()))
            stack->setCurrentWidget(c);
}

class Looks : public apptest::WizardWindowTest {
protected:
    void SetUp() override {
        WizardWindowTest::SetUp();
        w->show();
    }
};

}  // namespace

// The installing page's text stands above and below its wheel, as each step
// leaves it, also through the wait for the test label; nothing of it is cut.
TEST_F(Looks, NoLineOfTheInstallingTextLiesUnderTheWheel) {
    SetupWizard* wz = w->wizard;
    QLabel* text = wz->checkingInstallLbl1;
    ProgressWheel* wheel = wz->printInstallSpin;
    const int answersTop = wz->didPrintBtn->mapTo(w->form, QPoint()).y();
    auto check = [&](const QString& name) {
        SCOPED_TRACE(name.toStdString());
        QApplication::processEvents();
        const QImage img = drawnAlone(text);
        EXPECT_EQ(darkPixels(img, wheel->geometry()), 0);
        // The lines before the wheel and after it are drawn.
        EXPECT_GT(darkPixels(img, QRect(0, 0, text->width(), wheel->y())), 0);
        EXPECT_GT(darkPixels(
                      img, QRect(0, wheel->geometry().bottom() + 1, text->width(), text->height())),
                  0);
        // The box keeps above the answer buttons.
        EXPECT_LE(text->mapTo(w->form, QPoint(0, text->height())).y(), answersTop);
        shoot(w->form, "installing_" + name);
    };
    // The install shows the page and starts the wheel under its first text.
    w->PagePanel3->setCurrentIndex(15);
    ProgressWheelExtension::StartAnimation(wheel);
    check("installing");
    wz->InstallStatus(2);
    EXPECT_TRUE(wheel->isAnimating());
    check("printing");
    // Through the wait for the label the wheel turns over the longest text.
    wz->printWaitMs = 400;
    bool checked = false;
    QTimer::singleShot(100, [&] {
        EXPECT_TRUE(text->text().endsWith("Then click to Yes when it prints."));
        check("waiting");
        checked = true;
    });
    wz->InstallStatus(0);
    EXPECT_TRUE(checked);
    // The question, without the wheel, is in the box as made.
    EXPECT_TRUE(wheel->isHidden());
    EXPECT_EQ(text->geometry().height(), 88);
    shoot(w->form, "installing_question");
}

// The test-size picker's two lines each stand whole on their own line.
TEST_F(Looks, TheTestSizePickerShowsBothLines) {
    sizeWin picker(nullptr, {"Label 4 x 6 inches 101.6 x 152.4 mm"}, false);
    picker.show();
    QLabel* l = picker.mainLbl;
    const QFontMetrics fm(l->font());
    for (const QString& line : l->text().split('\n'))
        EXPECT_LE(fm.horizontalAdvance(line), l->contentsRect().width()) << line.toStdString();
    const QRect used =
        fm.boundingRect(l->contentsRect(), int(l->alignment()) | Qt::TextWordWrap, l->text());
    EXPECT_LE(used.height(), l->contentsRect().height());
    shoot(&picker, "test_size_picker");
}

// Every question the program asks in the yes/no window shows whole, above the
// buttons, and the window's heading fits its band.
TEST_F(Looks, EveryYesNoQuestionShowsWhole) {
    const QStringList questions = {
        QString(),  // the window's own: "Are you sure you want to delete this printer?"
        "Are you sure you want to delete this printer?",
        "Did the label printed have text on it?",
        "Do your want to cut the backing between each print?",
        "Update Printer Network Settings?",
        ov::calibrationQuestion(),
    };
    int n = 0;
    for (const QString& q : questions) {
        SCOPED_TRACE(q.toStdString());
        App::retstr = q;
        answerwin box(w);
        box.show();
        QLabel* l = box.StaticText1;
        const QRect used = QFontMetrics(l->font()).boundingRect(
            l->contentsRect(), int(l->alignment()) | Qt::TextWordWrap, l->text());
        EXPECT_LE(used.height(), l->contentsRect().height());
        EXPECT_LT(l->geometry().bottom(), box.PushButton1->geometry().top());
        EXPECT_LE(box.PushButton1->geometry().bottom(), box.height());
        EXPECT_LE(QFontMetrics(box.Label2->font()).horizontalAdvance(box.Label2->text()),
                  box.Label2->contentsRect().width());
        shoot(&box, QStringLiteral("yes_no_%1").arg(n++));
    }
    // A short question keeps the design's size.
    App::retstr = "Update Printer Network Settings?";
    answerwin small(w);
    EXPECT_EQ(small.size(), QSize(402, 118));
}

// A pop-up's list is as wide as its longest row, in the desktop styles that
// leave the list at the menu's width as in those that widen it; the closed
// menu keeps its own width.
TEST_F(Looks, PopupListsFitTheirRows) {
    SetupWizard* wz = w->wizard;
    // Long rows as the page's searches and lists give them (a page fills its
    // menu as it is entered: the rows are added once it shows).
    const QMap<QComboBox*, QString> longRows = {
        {wz->printerPop, "Desk Label Printer ZX420 - Using Ostrevane Backend"},
        {wz->sizesPop, "Label 3 1/4 x 5 83/100 inches 82.55 x 148.08 mm"},
        {wz->printerModelPop, "9420 - ZPL - 203 dpi"}};
    sizeWin picker(nullptr, {"Label 3 1/4 x 5 83/100 inches 82.55 x 148.08 mm"}, false);
    picker.show();
    const QList<QComboBox*> menus = {wz->printerPop, wz->sizesPop, wz->labeltypepop,
                                     wz->printerModelPop, picker.sizesPop};
    for (const char* styleName : {"windows", "fusion"}) {
        QApplication::setStyle(QStyleFactory::create(QString::fromLatin1(styleName)));
        for (QComboBox* m : menus) {
            SCOPED_TRACE(std::string(styleName) + " " + m->objectName().toStdString());
            bringForward(m);
            QApplication::processEvents();
            if (longRows.contains(m) && m->findText(longRows[m]) < 0) m->addItem(longRows[m]);
            ASSERT_GT(m->count(), 0);
            const QSize closed = m->size();
            m->showPopup();
            QAbstractItemView* view = m->view();
            const QFontMetrics fm(view->font());
            int widest = 0;
            for (int i = 0; i < m->count(); ++i)
                widest = qMax(widest, fm.horizontalAdvance(m->itemText(i)));
            EXPECT_GE(view->viewport()->width(), widest);
            EXPECT_EQ(m->size(), closed);
            shoot(view->window(), QString("popup_%1_%2_%3")
                                      .arg(styleName, m->window()->objectName(), m->objectName()));
            m->hidePopup();
        }
    }
    QApplication::setStyle(QStyleFactory::create("fusion"));
}

// The welcome page's help mark and the "?" of the advanced settings lie clear
// of the texts beside them.
TEST_F(Looks, HelpMarksLeaveTheTextsBesideThemClear) {
    SetupWizard* wz = w->wizard;
    wz->PagePanel3->setCurrentIndex(0);
    QApplication::processEvents();
    QLabel* welcome = wz->startLbl1;
    QWidget* page = welcome->parentWidget();
    const QRect mark(welcome->mapFrom(page, wz->Oval1->mapTo(page, QPoint())), wz->Oval1->size());
    EXPECT_EQ(darkPixels(drawnAlone(welcome), mark), 0);
    // The text is all there: its wrapped lines fit the box.
    const QRect used =
        QFontMetrics(welcome->font())
            .boundingRect(welcome->contentsRect(), int(welcome->alignment()) | Qt::TextWordWrap,
                          welcome->text().trimmed());
    EXPECT_LE(used.height(), welcome->contentsRect().height());
    shoot(w->form, "welcome");

    {
        std::unique_ptr<advancedSettings> adv(advancedSettings::instance());
        adv->show();
        QApplication::processEvents();
        QLabel* caption = adv->offDescLbl4;
        QWidget* body = caption->parentWidget();
        const QRect q(caption->mapFrom(body, adv->Label14->mapTo(body, QPoint())),
                      adv->Label14->size());
        EXPECT_EQ(darkPixels(drawnAlone(caption), q), 0);
        EXPECT_GT(darkPixels(drawnAlone(caption), caption->rect()), 0);
        shoot(adv.get(), "advanced_settings");
        adv->close();
    }
}

// The heading's title ends a little before the edition's "For ..." begins.
TEST_F(Looks, TheHeadingsTextsStandApart) {
    App::driverType = "Zevoviv";
    w->showHeading();
    QApplication::processEvents();
    QLabel* title = w->titleTxt;
    QLabel* make = w->makeLbl;
    ASSERT_EQ(make->text(), "For Zevoviv");
    const int titleEnd = title->x() + title->contentsRect().left() +
                         title->fontMetrics().horizontalAdvance(title->text());
    const int makeStart = make->x() + make->contentsRect().left();
    EXPECT_GE(makeStart - titleEnd, 3);
    // The title is whole inside its box.
    EXPECT_LE(titleEnd, title->geometry().right() + 1);
    shoot(w->form, "heading");
}

// The running program's chooser opens in the home folder when the folder it is
// given is not there, and suggests no file that does not exist.
TEST_F(Looks, TheFileChooserOpensInAFolderThatExists) {
    const apptest::ScopedHome scopedHome(root->home());
    WindowUiHost host;
    const QString home = QDir::homePath();
    ASSERT_EQ(home, root->home());
    ASSERT_FALSE(QFileInfo::exists(home + "/Documents"));
    struct Seen {
        QString folder, name;
    };
    auto open = [&](const QString& start, bool save) {
        Seen seen;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            for (QWidget* t : QApplication::topLevelWidgets())
                if (auto* d = qobject_cast<QFileDialog*>(t); d && d->isVisible()) {
                    seen.folder = d->directory().absolutePath();
                    if (auto* field = d->findChild<QLineEdit*>("fileNameEdit"))
                        seen.name = field->text();
                    shoot(d, save ? "chooser_save" : "chooser_open");
                    d->reject();
                }
        });
        poll.start(20);
        host.chooseFile("Choose", start, "Printer Prefs (*.pprf)", save);
        return seen;
    };
    const Seen imp = open(home + "/Documents/Printer.PPrf", false);
    EXPECT_EQ(imp.folder, home);
    EXPECT_EQ(imp.name, "");
    const Seen exp = open(home + "/Documents/Desk.PPrf", true);
    EXPECT_EQ(exp.folder, home);
    EXPECT_EQ(exp.name, "Desk.PPrf");
}

// A message box, however short its text, is wide enough for the program's name
// in its title bar (window managers shorten a title wider than the window).
TEST_F(Looks, MessageBoxesLeaveRoomForTheirTitle) {
    WindowUiHost host;
    QStringList titles;
    QList<int> widths;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            box && box->isVisible()) {
            titles << (box->windowTitle().isEmpty() ? QGuiApplication::applicationDisplayName()
                                                    : box->windowTitle());
            widths << box->width();
            shoot(box, QStringLiteral("message_box_%1").arg(titles.size()));
            box->done(0);
        }
    });
    poll.start(20);
    host.message("Printer deleted");
    host.caution("Invalid characters", "OK?", {"OK"});
    poll.stop();
    ASSERT_EQ(titles.size(), 2);
    QFont bar = QApplication::font();
    bar.setBold(true);
    for (int i = 0; i < titles.size(); ++i) {
        ASSERT_FALSE(titles[i].isEmpty());
        EXPECT_GE(widths[i], QFontMetrics(bar).horizontalAdvance(titles[i]) + 100)
            << titles[i].toStdString();
    }
}
