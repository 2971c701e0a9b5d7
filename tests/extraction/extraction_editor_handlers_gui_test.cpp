// The extraction editor's editing controls: the scale rules, label size,
// rotation and PDF page, margins, crop, the page-two help, the dropped-file
// question, the multiple-labels pop-up with its counts and gaps, the moved
// sections kept in step between canvas and list, the preview following the
// canvas, and screenshots of the editor's states.
#include <QBackingStore>
#include <QCheckBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QStackedWidget>
#include <QTreeWidget>

#include "EditorFixture.h"
#include "controls/FormControls.h"
#include "dialogs/MoreInfoWindow.h"

namespace {

// Counts the paints a widget receives.
class PaintCounter : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) ++paints;
        return false;
    }
};

// Records, in order, the canvas's paints of a shown page (and whether the
// question's veil was up then) and the veil being shown.
class FrameOrder : public QObject {
public:
    FrameOrder(SelectCanvas* canvas, QWidget* veil) : m_canvas(canvas), m_veil(veil) {
        canvas->installEventFilter(this);
        veil->installEventFilter(this);
    }
    QStringList seen;
    std::function<void()> atFirstPage;
    bool eventFilter(QObject* o, QEvent* e) override {
        if (o == m_canvas && e->type() == QEvent::Paint && !m_canvas->loading() &&
            !m_canvas->image.isNull()) {
            seen << (m_veil->isVisible() ? "page under the veil" : "page");
            if (atFirstPage) std::exchange(atFirstPage, nullptr)();
        }
        if (o == m_veil && e->type() == QEvent::Show) seen << "veil";
        return false;
    }

private:
    SelectCanvas* m_canvas;
    QWidget* m_veil;
};

// What a window shows: its backing store's pixels (a picture on the offscreen
// platform the tests run on), or a null picture.
QImage shownPixels(QWidget* window) {
    QPaintDevice* d = window->backingStore() ? window->backingStore()->paintDevice() : nullptr;
    if (!d || d->devType() != QInternal::Image) return {};
    return static_cast<QImage*>(d)->copy();
}

// Reads the window's pixels as soon as the question's first frame is out, and
// counts the paints of controls under the veil from the veil's showing until
// then.
class QuestionFrame : public QObject {
public:
    QuestionFrame(ExtracWindow* e, const QList<QWidget*>& under) : m_window(e), m_under(under) {
        e->repeatsBack->installEventFilter(this);
        e->repeatsPopup->installEventFilter(this);
        for (QWidget* w : under) w->installEventFilter(this);
    }
    QImage pixels;
    int underPaints = -1;
    std::function<void()> atVeil;
    bool eventFilter(QObject* o, QEvent* e) override {
        if (o == m_window->repeatsBack && e->type() == QEvent::Show) {
            m_counting = true;
            m_paints = 0;
            if (atVeil) atVeil();
        }
        if (!m_counting || e->type() != QEvent::Paint) return false;
        if (m_under.contains(o)) ++m_paints;
        if (o == m_window->repeatsPopup) {
            m_counting = false;
            QMetaObject::invokeMethod(
                this,
                [this] {
                    pixels = shownPixels(m_window);
                    underPaints = m_paints;
                },
                Qt::QueuedConnection);
        }
        return false;
    }

private:
    ExtracWindow* m_window;
    QList<QWidget*> m_under;
    bool m_counting = false;
    int m_paints = 0;
};

}  // namespace

TEST_F(EditorTest, ScaleRules) {
    using edtest::Commit;
    struct Case {
        const char* name;
        int sliderBefore;
        QString typed;
        Commit how;
        bool option;
        QString field;
        int slider;
        double canvas;
        QString message;  // empty: none
    } cases[] = {
        {"30 Return", 100, "30", Commit::Return, false, "50", 50, 50,
         ExtracWindow::scaleBelowText()},
        {"30 line feed", 100, "30", Commit::LineFeed, false, "50", 50, 50,
         ExtracWindow::scaleBelowText()},
        {"30 left", 100, "30", Commit::FocusOut, false, "50", 50, 50,
         ExtracWindow::scaleBelowText()},
        {"49.9 Return", 100, "49.9", Commit::Return, false, "50", 50, 50,
         ExtracWindow::scaleBelowText()},
        {"30 Return, Option", 100, "30", Commit::Return, true, "30", 50, 30, ""},
        {"30 left, Option, slider at 50", 50, "30", Commit::FocusOut, true, "30", 50, 30, ""},
        {"0 Return, Option", 100, "0", Commit::Return, true, "50", 50, 50,
         ExtracWindow::scaleBelowText()},
        {"-5 Return, Option", 100, "-5", Commit::Return, true, "50", 50, 50,
         ExtracWindow::scaleBelowText()},
        {"50 Return", 100, "50", Commit::Return, false, "50", 50, 50, ""},
        {"75.6 Return, slider at 75", 75, "75.6", Commit::Return, false, "75.6", 75, 75.6, ""},
        {"75.6 typed, slider at 75", 75, "75.6", Commit::None, false, "75.6", 75, 75.6, ""},
        {"80 typed", 100, "80", Commit::None, false, "80", 80, 80, ""},
        {"8 typed", 100, "8", Commit::None, false, "8", 100, 100, ""},
        {"62.5 left", 100, "62.5", Commit::FocusOut, false, "62.5", 62, 62.5, ""},
        {"150 Return", 100, "150", Commit::Return, false, "100", 100, 100,
         ExtracWindow::scaleAboveText()},
        {"150 Return, slider at 60", 60, "150", Commit::Return, false, "100", 100, 100,
         ExtracWindow::scaleAboveText()},
        {"150 Return, Option", 70, "150", Commit::Return, true, "100", 100, 100,
         ExtracWindow::scaleAboveText()},
        {"100.5 left", 100, "100.5", Commit::FocusOut, false, "100", 100, 100,
         ExtracWindow::scaleAboveText()},
        {"empty Return", 80, "", Commit::Return, false, "", 80, 80, ""},
        {"not a number", 100, "abc", Commit::Return, false, "50", 50, 50,
         ExtracWindow::scaleBelowText()},
    };
    ExtracWindow* e = open();
    for (const Case& c : cases) {
        ui.ui.messages.clear();
        ui.ui.held = Qt::NoModifier;
        e->scaleSlider->setValue(c.sliderBefore == 100 ? 99 : 100);
        e->scaleSlider->setValue(c.sliderBefore);
        ASSERT_EQ(e->scaleFld->text(), QString::number(c.sliderBefore)) << c.name;
        ASSERT_EQ(canvas()->myScale, c.sliderBefore) << c.name;
        edtest::type(e->scaleFld, c.typed);
        if (c.option) ui.ui.held = Qt::AltModifier;
        edtest::commit(e->scaleFld, c.how);
        EXPECT_EQ(e->scaleFld->text(), c.field) << c.name;
        EXPECT_EQ(e->scaleSlider->value(), c.slider) << c.name;
        EXPECT_DOUBLE_EQ(canvas()->myScale, c.canvas) << c.name;
        EXPECT_EQ(ui.ui.messages, c.message.isEmpty() ? QStringList() : QStringList{c.message})
            << c.name;
        // Leaving the field afterwards shows no second message and keeps the
        // scale, one taken with Option too.
        ui.ui.held = Qt::NoModifier;
        if (c.how != Commit::None) {
            edtest::commit(e->scaleFld, Commit::FocusOut);
            EXPECT_EQ(ui.ui.messages.size(), c.message.isEmpty() ? 0 : 1) << c.name;
            EXPECT_EQ(e->scaleFld->text(), c.field) << c.name << ", left";
            EXPECT_DOUBLE_EQ(canvas()->myScale, c.canvas) << c.name << ", left";
        }
    }
    // Dragging the slider writes the field and scales the canvas at each step.
    for (int v : {99, 80, 62}) {
        e->scaleSlider->setValue(v);
        EXPECT_EQ(e->scaleFld->text(), QString::number(v));
        EXPECT_EQ(canvas()->myScale, v);
    }
    // The canvas never gets a scale of 0 or less, Option or not.
    EXPECT_GT(canvas()->myScale, 0);
}

TEST_F(EditorTest, RotationAndPdfPages) {
    ExtracWindow* e = open();
    for (int expected : {90, 180, 270, 0, 90}) {
        e->rotBtn->click();
        EXPECT_EQ(e->rotation, expected);
        EXPECT_EQ(canvas()->rotation, expected);
    }
    e->rotation = 270;
    e->rotBtn->click();
    EXPECT_EQ(e->rotation, 0);
    e->rotation = 300;  // a stored odd value wraps to 0, not 30
    e->rotBtn->click();
    EXPECT_EQ(e->rotation, 0);

    // A three-page PDF lists its pages; choosing one shows it.
    ASSERT_TRUE(canvas()->dropFile(pdf("three.pdf", 3)));
    ASSERT_TRUE(extest::waitLoaded(canvas()));
    QStringList rows;
    for (int i = 0; i < e->pdfPagePopup->count(); ++i) rows << e->pdfPagePopup->itemText(i);
    EXPECT_EQ(rows, QStringList({"1", "2", "3"}));
    EXPECT_TRUE(e->pdfPagePopup->isEnabled());
    EXPECT_EQ(e->pdfPagePopup->currentIndex(), 0);
    e->pdfPagePopup->setCurrentIndex(2);
    ASSERT_TRUE(extest::waitLoaded(canvas()));
    EXPECT_EQ(canvas()->PDFPage(), 3);
    // A single page: the one row, disabled.
    ASSERT_TRUE(canvas()->dropFile(pdf("one.pdf", 1)));
    ASSERT_TRUE(extest::waitLoaded(canvas()));
    EXPECT_EQ(e->pdfPagePopup->count(), 1);
    EXPECT_FALSE(e->pdfPagePopup->isEnabled());
    EXPECT_EQ(canvas()->PDFPage(), 1);
}

TEST_F(EditorTest, MarginsCropAndThePageTwoHelp) {
    ExtracWindow* e = openShown();
    pagePicture();
    e->tMargFld->setText("1");
    EXPECT_EQ(canvas()->xPos, 0);
    EXPECT_EQ(canvas()->yPos, 72);
    e->lMargFld->setText("2");
    EXPECT_EQ(canvas()->xPos, 144);
    EXPECT_EQ(canvas()->yPos, 72);
    e->tMargFld->clear();  // clearing places nothing
    EXPECT_EQ(canvas()->xPos, 144);
    EXPECT_EQ(canvas()->yPos, 72);
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    e->lMargFld->setText("2,5");
    EXPECT_EQ(canvas()->xPos, 180);
    EXPECT_EQ(canvas()->yPos, 0);

    // Crop starts from the whole frame each time it is turned on.
    e->cropCheck->setChecked(true);
    EXPECT_TRUE(canvas()->crops());
    EXPECT_EQ(canvas()->cropRect->Width, canvas()->labelWid);
    canvas()->cropRect->Width = 50;
    canvas()->cropRect->Left = 20;
    e->cropCheck->setChecked(false);
    EXPECT_FALSE(canvas()->crops());
    e->cropCheck->setChecked(true);
    EXPECT_EQ(canvas()->cropRect->Left, 0);
    EXPECT_EQ(canvas()->cropRect->Width, canvas()->labelWid);
    EXPECT_EQ(canvas()->cropRect->Height, canvas()->labelHei);

    // "?" explains the page-two adjustment and waits for the window to close.
    QString shown;
    edtest::whenOpen([&shown] {
        moreinfo* info = moreinfo::shared();
        shown = info->text();
        info->cancelBtn->click();
    });
    QTest::mouseClick(e->Oval1, Qt::LeftButton, {}, QPoint(13, 12));
    EXPECT_EQ(shown,
              "Some shipping companies move the label up after the first page of labels.\n\n"
              "For example UPS recently changed their layout to make the second page label 20mm "
              "higher up than on the first page.\n\n"
              "If you have this issue with your labels enter the amount the label needs to be "
              "moved in mm into the box to the right.");
    EXPECT_EQ(ExtracWindow::vAdjustInfoText().count("\r\r"), 2);
}

TEST_F(EditorTest, TheQuestionAfterADroppedPdf) {
    ExtracWindow* e = open();
    auto asked = [e] { return !e->repeatsBack->isHidden() && !e->repeatsPopup->isHidden(); };
    e->SelectControl1_FileDropped("png");
    EXPECT_FALSE(asked());
    e->SelectControl1_FileDropped("PDF");
    EXPECT_TRUE(asked());
    EXPECT_EQ(e->repeatsBack->geometry(), QRect(0, 0, 894, 600));
    EXPECT_EQ(e->repeatsPopup->geometry(), QRect(351, 210, 192, 179));
    e->repeatsNBtn->click();
    EXPECT_FALSE(asked());
    EXPECT_TRUE(e->repeatsBack->isHidden());
    // The canvas of an installed queue's editor asks nothing.
    canvas()->adjusting = true;
    e->SelectControl1_FileDropped("pdf");
    EXPECT_FALSE(asked());
    canvas()->adjusting = false;
    // A real drop of a PNG asks nothing, of a PDF it asks.
    QImage png(40, 40, QImage::Format_RGB32);
    png.fill(Qt::white);
    ASSERT_TRUE(png.save(dir.filePath("p.png")));
    ASSERT_TRUE(canvas()->dropFile(dir.filePath("p.png")));
    ASSERT_TRUE(extest::waitLoaded(canvas()));
    EXPECT_FALSE(asked());
    ASSERT_TRUE(canvas()->dropFile(pdf("Label.PDF")));
    ASSERT_TRUE(extest::waitLoaded(canvas()));
    EXPECT_TRUE(asked());
    // A press on the dimmed window does nothing; a resize carries the veil
    // along and leaves the pop-up where it was.
    e->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(e));
    apptest::press(e->repeatsBack, QPoint(5, 5));
    apptest::press(e->repeatsBack, QPoint(100, 402));
    EXPECT_TRUE(asked());
    EXPECT_FALSE(e->resizingPreview);
    e->resize(1000, 700);
    QApplication::processEvents();
    EXPECT_EQ(e->repeatsBack->geometry(), QRect(0, 0, 1000, 700));
    EXPECT_EQ(e->repeatsPopup->geometry(), QRect(351, 210, 192, 179));
    e->repeatsNBtn->click();
    // A drop after the resize centres on the new size.
    e->SelectControl1_FileDropped("pdf");
    EXPECT_EQ(e->repeatsPopup->geometry(), QRect(404, 260, 192, 179));
}

// In a shown editor a new PDF's page gets a frame of its own; the question
// covers the window in the next one, once, whichever way the PDF came.
TEST_F(EditorTest, ThePageIsPaintedBeforeTheQuestionCoversIt) {
    ExtracWindow* e = openShown();
    auto asked = [e] { return !e->repeatsBack->isHidden() && !e->repeatsPopup->isHidden(); };
    FrameOrder order(canvas(), e->repeatsBack);
    QSignalSpy dropped(e->SelectControl1, &SelectControl::FileDropped);
    const std::function<void()> ways[] = {
        [&] { ASSERT_TRUE(canvas()->dropFile(pdf("dropped.pdf"))); },
        [&] { ExtracWindow::documentOpened(pdf("opened.PDF")); },
    };
    for (const auto& give : ways) {
        dropped.clear();
        give();
        ASSERT_TRUE(canvas()->loading());
        order.seen.clear();
        // A press and drag on the page in the turn between the two frames
        // moves nothing.
        qint64 x = 0, y = 0;
        order.atFirstPage = [&] {
            x = canvas()->xPos;
            y = canvas()->yPos;
            QMetaObject::invokeMethod(
                e,
                [&] {
                    const QPoint at = canvas()->mapTo(e, canvas()->rect().center());
                    QTest::mousePress(e->windowHandle(), Qt::LeftButton, {}, at);
                    QTest::mouseMove(e->windowHandle(), at + QPoint(30, 30));
                    QTest::mouseRelease(e->windowHandle(), Qt::LeftButton, {}, at + QPoint(30, 30));
                },
                Qt::QueuedConnection);
        };
        ASSERT_TRUE(QTest::qWaitFor(asked, 20000));
        QTest::qWait(SelectCanvas::kMostDroppedDelayMs + 50);
        ASSERT_GE(order.seen.size(), 2) << order.seen.join(", ").toStdString();
        EXPECT_EQ(order.seen.mid(0, 2).join(", ").toStdString(), "page, veil")
            << order.seen.join(", ").toStdString();
        EXPECT_EQ(order.seen.count("veil"), 1);
        EXPECT_EQ(dropped.count(), 1);
        EXPECT_EQ(canvas()->xPos, x);
        EXPECT_EQ(canvas()->yPos, y);
        EXPECT_EQ(e->repeatsBack->geometry(), QRect(0, 0, e->width(), e->height()));
        EXPECT_EQ(e->repeatsPopup->pos(), QPoint((e->width() - 192) / 2, (e->height() - 179) / 2));
        e->repeatsNBtn->click();
    }
    // A hidden editor, which paints nothing, asks as soon as the page is taken.
    e->hide();
    ASSERT_TRUE(canvas()->dropFile(pdf("hidden.pdf")));
    ASSERT_TRUE(QTest::qWaitFor([this] { return !canvas()->loading(); }, 20000));
    EXPECT_FALSE(canvas()->fileDroppedPending());
    EXPECT_TRUE(asked());
}

// The question's frame after a new PDF paints only the veil and the question
// over the page's frame, and shows the pixels of the veil over the whole window
// painted anew. A control under the veil that changes before that frame is out
// shows its change once the question is up.
TEST_F(EditorTest, TheQuestionsFrameShowsTheWindowPaintedAnewUnderTheVeil) {
    ExtracWindow* e = openShown();
    ASSERT_FALSE(shownPixels(e).isNull());
    LabelT* label = e->lblSizeLbl;
    QuestionFrame question(e, {canvas(), e->PreviewControl1->previewCanvas(), label});
    const auto paintedAnew = [e] {
        e->update();
        for (QWidget* w : e->findChildren<QWidget*>()) w->update();
        QTest::qWait(50);
        return shownPixels(e);
    };
    struct Case {
        const char* name;
        std::function<void()> atVeil;
    };
    const Case cases[] = {
        {"nothing changes", nullptr},
        {"a label changes as the veil shows", [label] { label->setText(QStringLiteral("9 x 9")); }},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        question.pixels = QImage();
        question.underPaints = -1;
        question.atVeil = c.atVeil;
        ASSERT_TRUE(canvas()->dropFile(pdf(QStringLiteral("page%1.pdf").arg(++n))));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !question.pixels.isNull(); }, 20000));
        if (!c.atVeil) {
            EXPECT_EQ(question.underPaints, 0);
        }
        QTest::qWait(50);  // what follows the question's frame
        const QImage settled = shownPixels(e);
        const QImage anew = paintedAnew();
        EXPECT_TRUE(settled == anew);
        if (!c.atVeil) {
            EXPECT_TRUE(question.pixels == anew);
        }
        e->repeatsNBtn->click();
        QTest::qWait(20);
    }
}

TEST_F(EditorTest, MultipleLabelsStateMachine) {
    ExtracWindow* e = open();
    pagePicture();
    auto asked = [e] { return !e->repeatsPopup->isHidden() && !e->repeatsBack->isHidden(); };
    // Question, "No": closed, and the button asks again.
    e->repeatBtn->click();
    EXPECT_TRUE(asked());
    EXPECT_EQ(e->repeatsPopPage->currentIndex(), 0);
    e->repeatsNBtn->click();
    EXPECT_FALSE(asked());
    EXPECT_FALSE(e->multipleLabels());
    e->repeatBtn->click();
    EXPECT_EQ(e->repeatsPopPage->currentIndex(), 0);
    // "Yes": the layout behind the veil, then the count page with 2 and 1.
    e->repeatsYBtn->click();
    EXPECT_TRUE(asked());
    EXPECT_TRUE(e->multipleLabels());
    EXPECT_EQ(e->repeatsPopPage->currentIndex(), 1);
    EXPECT_EQ(e->SelectControl1->height(), 401);
    EXPECT_EQ(e->accrFld->text(), "2");
    EXPECT_EQ(e->downFld->text(), "1");
    // "Done": the counts applied, the pop-up closed, the mode kept.
    e->repeatsPopDoneBtn->click();
    EXPECT_FALSE(asked());
    EXPECT_EQ(canvas()->across(), 2);
    EXPECT_EQ(canvas()->down(), 1);
    EXPECT_TRUE(e->multipleLabels());
    // From now on the button opens the count page.
    e->repeatBtn->click();
    EXPECT_EQ(e->repeatsPopPage->currentIndex(), 1);
    // One by one: "Done" switches the mode off.
    e->accrFld->setText("1");
    e->repeatsPopDoneBtn->click();
    EXPECT_FALSE(e->multipleLabels());
    EXPECT_EQ(e->SelectControl1->height(), 527);
    EXPECT_TRUE(e->PreviewControl1->isHidden());
    // Counts above one at "Done" switch it on again.
    e->repeatBtn->click();
    EXPECT_EQ(e->repeatsPopPage->currentIndex(), 1);
    e->downFld->setText("3");
    e->repeatsPopDoneBtn->click();
    EXPECT_TRUE(e->multipleLabels());
    EXPECT_EQ(canvas()->across(), 1);
    EXPECT_EQ(canvas()->down(), 3);
    // Across empty at "Done": 0, drawn (and then held) as 1.
    e->repeatBtn->click();
    e->accrFld->clear();
    e->downFld->setText("1");
    e->repeatsPopDoneBtn->click();
    EXPECT_EQ(canvas()->across(), 0);
    EXPECT_FALSE(e->multipleLabels());
    canvas()->grab();
    EXPECT_EQ(canvas()->across(), 1);
    // The count fields apply on leaving, Return or line feed; empty gives 1.
    e->repeatBtn->click();
    for (const auto& [text, how, expected] : QList<std::tuple<QString, edtest::Commit, qint64>>{
             {"4", edtest::Commit::FocusOut, 4},
             {"", edtest::Commit::FocusOut, 1},
             {"5", edtest::Commit::Return, 5},
             {"6", edtest::Commit::LineFeed, 6},
             {"7", edtest::Commit::None, 6},
             {"9999999999", edtest::Commit::Return, 100}}) {
        edtest::type(e->accrFld, text);
        edtest::commit(e->accrFld, how);
        EXPECT_EQ(canvas()->across(), expected) << text.toStdString();
    }
    EXPECT_EQ(e->accrFld->text(), "100");
    edtest::type(e->downFld, "");
    edtest::commit(e->downFld, edtest::Commit::Return);
    EXPECT_EQ(canvas()->down(), 1);
    // Counts at "Done" are held at 100 as well.
    e->downFld->setText("12345678");
    e->repeatsPopDoneBtn->click();
    EXPECT_EQ(canvas()->down(), 100);
    EXPECT_EQ(e->downFld->text(), "100");
    EXPECT_TRUE(e->multipleLabels());
    // A PDF drop after "Yes" opens the count page too.
    e->SelectControl1_FileDropped("pdf");
    EXPECT_TRUE(asked());
    EXPECT_EQ(e->repeatsPopPage->currentIndex(), 1);
}

TEST_F(EditorTest, GapsInTheUsersNumberFormat) {
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    ExtracWindow* e = open();
    e->setMultipleLabels(true);
    struct Case {
        QString typed;
        qint64 px;
    } cases[] = {
        {"2,5", 7}, {"3", 9},   {"1", 3}, {"0,17", 0}, {"0,18", 1},
        {"-2", -6}, {"2.5", 7}, {"", 0},  {"abc", 0},  {"10", 28},
    };
    for (const Case& c : cases) {
        for (auto how : {edtest::Commit::Return, edtest::Commit::FocusOut}) {
            canvas()->setHSpace(99);
            canvas()->setVSpace(99);
            edtest::type(e->HorizGapFld, c.typed);
            edtest::commit(e->HorizGapFld, how);
            EXPECT_EQ(canvas()->hSpace(), c.px) << c.typed.toStdString();
            EXPECT_EQ(e->HorizGapFld->text(), c.typed);  // the field keeps what was typed
            edtest::type(e->VertGapFld, c.typed);
            edtest::commit(e->VertGapFld, how);
            EXPECT_EQ(canvas()->vSpace(), c.px) << c.typed.toStdString();
        }
    }
    // Other keys only edit the text.
    canvas()->setHSpace(0);
    edtest::type(e->HorizGapFld, "5");
    EXPECT_EQ(canvas()->hSpace(), 0);
}

TEST_F(EditorTest, MovedSectionsStayInStepBetweenCanvasAndList) {
    ExtracWindow* e = openShown();
    pagePicture();
    auto three = [this] {
        canvas()->MoveFromRects = {newRect(0, 0, 10, 10), newRect(20, 20, 10, 10),
                                   newRect(40, 40, 10, 10)};
        canvas()->MoveToPoints = {newPoint(100, 100), newPoint(120, 120), newPoint(140, 140)};
    };
    auto rowTags = [e] {
        QList<RectRef> tags;
        for (int i = 0; i < e->AreasPallette1->areasList->topLevelItemCount(); ++i)
            tags << e->AreasPallette1->RowTag(i);
        return tags;
    };
    three();
    const QList<RectRef> rects = canvas()->MoveFromRects;
    const QList<PointRef> points = canvas()->MoveToPoints;

    e->moveBtn->click();
    EXPECT_FALSE(e->AreasPallette1->isHidden());
    EXPECT_EQ(e->SelectControl1->geometry(), QRect(0, 0, 683, 527));
    EXPECT_EQ(e->AreasPallette1->geometry(), QRect(683, 0, 211, 527));
    EXPECT_EQ(canvas()->MoveStep(), 0);
    EXPECT_EQ(rowTags(), rects);
    e->moveBtn->click();  // open already: nothing
    EXPECT_EQ(e->SelectControl1->width(), 683);
    EXPECT_EQ(rowTags(), rects);

    // Removing the middle one from the list.
    QTreeWidget* list = e->AreasPallette1->areasList;
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->topLevelItem(1)).center());
    EXPECT_EQ(canvas()->hoverMoveObject, 1);
    e->AreasPallette1->areasAddBtn->click();
    EXPECT_EQ(canvas()->MoveStep(), 1);
    e->AreasPallette1->areasRemBtn->click();
    EXPECT_EQ(canvas()->MoveFromRects, QList<RectRef>({rects[0], rects[2]}));
    EXPECT_EQ(canvas()->MoveToPoints, QList<PointRef>({points[0], points[2]}));
    EXPECT_EQ(rowTags(), QList<RectRef>({rects[0], rects[2]}));
    EXPECT_EQ(canvas()->hoverMoveObject, -1);
    EXPECT_EQ(canvas()->MoveStep(), 0);

    // Removing the middle one on the canvas.
    e->AreasPallette1_AreasDone();
    three();
    e->moveBtn->click();
    const QList<RectRef> again = canvas()->MoveFromRects;
    // A press on the second section's destination picks it and selects its row.
    const QPoint second(int(canvas()->viewX + 125), int(canvas()->viewY + 125));
    extest::mouse(canvas(), QEvent::MouseMove, second, Qt::NoButton);
    extest::mouse(canvas(), QEvent::MouseButtonPress, second, Qt::LeftButton);
    EXPECT_EQ(canvas()->hoverMoveObject, 1);
    EXPECT_EQ(e->AreasPallette1->ListIndex(), 1);
    // Dragging it rewrites its row's destination.
    extest::mouse(canvas(), QEvent::MouseMove, second + QPoint(10, 0), Qt::LeftButton);
    EXPECT_EQ(canvas()->MoveToPoints[1]->Left, 130);
    EXPECT_EQ(list->topLevelItem(1)->text(1),
              AreasPallette::destinationText(*canvas()->MoveToPoints[1]));
    extest::mouse(canvas(), QEvent::MouseButtonRelease, second + QPoint(10, 0), Qt::NoButton);
    EXPECT_EQ(canvas()->hoverMoveObject, -1);  // the release lets go, the row stays selected
    EXPECT_EQ(e->AreasPallette1->ListIndex(), 1);
    canvas()->hoverMoveObject = 1;
    QTest::keyClick(canvas(), Qt::Key_Backspace);
    EXPECT_EQ(canvas()->MoveFromRects, QList<RectRef>({again[0], again[2]}));
    EXPECT_EQ(rowTags(), QList<RectRef>({again[0], again[2]}));

    // "Done" gives the canvas the window's width back, also after a resize.
    e->resize(1000, 600);
    QApplication::processEvents();
    EXPECT_EQ(e->SelectControl1->width(), 789);
    EXPECT_EQ(e->AreasPallette1->x(), 789);
    e->AreasPallette1->areasDoneBtn->click();
    EXPECT_TRUE(e->AreasPallette1->isHidden());
    EXPECT_EQ(e->SelectControl1->width(), 1000);
    EXPECT_EQ(e->AreasPallette1->x(), 1000);
    EXPECT_EQ(canvas()->MoveStep(), -1);
    EXPECT_EQ(canvas()->MoveFromRects.size(), 2);  // sections stay
    // "+" then "Done" adds nothing.
    e->moveBtn->click();
    e->AreasPallette1->areasAddBtn->click();
    e->AreasPallette1->areasDoneBtn->click();
    EXPECT_EQ(canvas()->MoveStep(), -1);
    EXPECT_EQ(canvas()->MoveFromRects.size(), 2);
}

TEST_F(EditorTest, ThePreviewFollowsEveryPaintOfTheCanvas) {
    ExtracWindow* e = openShown();
    e->setMultipleLabels(true);
    pagePicture();
    QApplication::processEvents();
    PaintCounter counter;
    e->PreviewControl1->previewCanvas()->installEventFilter(&counter);
    for (int i = 1; i <= 3; ++i) {
        canvas()->repaint();
        QApplication::processEvents();
        EXPECT_GE(counter.paints, i);
    }
    e->PreviewControl1->previewCanvas()->removeEventFilter(&counter);
}

TEST_F(EditorTest, Screenshots) {
    UtilityMod::extractionImage = pdf("screenshot.pdf");
    ExtracWindow* e = openShown();
    ASSERT_TRUE(extest::waitLoaded(canvas()));
    QApplication::processEvents();
    // The question over the veil, straight after the sample page loaded.
    ASSERT_FALSE(e->repeatsBack->isHidden());
    EXPECT_TRUE(e->grab().save(edtest::screenshotPath("extraction_editor_question")));
    e->repeatsYBtn->click();
    QApplication::processEvents();
    EXPECT_TRUE(e->grab().save(edtest::screenshotPath("extraction_editor_counts")));
    e->repeatsPopDoneBtn->click();
    QApplication::processEvents();
    EXPECT_TRUE(e->grab().save(edtest::screenshotPath("extraction_editor_multiple_labels")));
    e->accrFld->setText("1");
    e->repeatBtn->click();
    e->repeatsPopDoneBtn->click();
    canvas()->MoveFromRects = {newRect(10, 10, 80, 40)};
    canvas()->MoveToPoints = {newPoint(200, 150)};
    e->moveBtn->click();
    QApplication::processEvents();
    EXPECT_TRUE(e->grab().save(edtest::screenshotPath("extraction_editor_move_sections")));
    e->AreasPallette1->areasDoneBtn->click();
    QApplication::processEvents();
    EXPECT_TRUE(e->grab().save(edtest::screenshotPath("extraction_editor_single")));
}
