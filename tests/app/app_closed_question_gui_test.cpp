// A yes/no question window closed from outside (the window manager's close, no
// button pressed) answers neither: each asker does what it does for anything but
// "no", except the deletion, which deletes only on "Yes".
#include <QtTest/qtestspontaneevent.h>
#include <gtest/gtest.h>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>

#include <memory>

#include "app/AppTestSupport.h"
#include "app/Window1.h"
#include "app/WindowUiHost.h"
#include "catalogue/LabelSize.h"
#include "catalogue/PrinterModel.h"
#include "controls/LocalisedControls.h"
#include "core/AppState.h"
#include "core/InstallPaths.h"
#include "core/WindowState.h"
#include "dialogs/YesNoWindow.h"
#include "ppd/PrinterVars.h"
#include "queues/DeletePrinter.h"
#include "queues/Installer.h"
#include "wizard/SetupWizard.h"

using UtilityMod::printerVars;

namespace {

// Closes every yes/no window that opens while it lives, as the window manager
// does, and keeps their questions.
class CloseQuestions : public QObject {
public:
    QStringList asked;
    CloseQuestions() {
        m_timer.setInterval(5);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            auto* w = qobject_cast<answerwin*>(QApplication::activeModalWidget());
            if (!w || !w->isVisible()) return;
            asked << w->StaticText1->text();
            QCloseEvent e;
            QSpontaneKeyEvent::setSpontaneous(&e);
            qApp->notify(w, &e);  // as the platform hands it over
        });
        m_timer.start();
    }

private:
    QTimer m_timer;
};

}  // namespace

class ClosedQuestion : public apptest::WindowOnTheWizard {
protected:
    QList<QStringList> lpadmins() const {
        QList<QStringList> out;
        for (const QStringList& c : fake.runner.calls)
            if (c.first().endsWith("lpadmin")) out << c;
        return out;
    }
};

TEST_F(ClosedQuestion, ThePrintedTextQuestionKeepsTheLanguage) {
    // A model in two printer languages: after the install the wizard asks whether
    // the label had text on it; only "no" switches the language and installs again.
    prepareUsbInstall();
    auto model = std::make_shared<UtilityMod::PrinterModel>("ZX 420");
    model->TryLanguages = {"epl"};
    w->wizard->printerModelPop->clear();
    w->wizard->printerModelPop->addItem(model->Model, QVariant::fromValue(model));
    w->wizard->printerModelPop->setCurrentIndex(0);
    UtilityMod::model = model;
    ov::win().tries = 0;
    w->PagePanel3->setCurrentIndex(14);

    CloseQuestions closer;
    w->wizard->addPrinterBtn->click();
    EXPECT_EQ(closer.asked, QStringList({"Did the label printed have text on it?"}));
    EXPECT_EQ(lpadmins().size(), 1);
    EXPECT_EQ(printerVars.textOr("Language"), "E");
    EXPECT_EQ(ov::win().tries, 0);
    EXPECT_EQ(w->PagePanel3->currentIndex(), 16);  // the completion page
}

TEST_F(ClosedQuestion, TheCutQuestionKeepsTheCutter) {
    App::driverType = "Epson Colorworks";
    printerVars.setValue("cupsModel", "4");
    printerVars.setValue("cutter", "0");
    w->PagePanel3->setCurrentIndex(19);
    CloseQuestions closer;
    w->wizard->backBtn82111->click();
    EXPECT_EQ(closer.asked, QStringList({"Do your want to cut the backing between each print?"}));
    EXPECT_EQ(printerVars.textOr("cutter"), "1");
    EXPECT_EQ(printerVars.textOr("defCutter"), "1");
    EXPECT_TRUE(App::retstr.isEmpty());  // what the window leaves: neither answer
}

TEST_F(ClosedQuestion, TheDeletionQuestionDeletesNothing) {
    ASSERT_TRUE(apptest::writeQueuePpd("DeskLabels", "Desk Labels"));
    CloseQuestions closer;
    UtilityMod::DeletePrinter("DeskLabels", false);
    EXPECT_EQ(closer.asked, QStringList({"Are you sure you want to delete this printer?"}));
    EXPECT_TRUE(fake.runner.calls.isEmpty());
    EXPECT_TRUE(QFileInfo::exists(ov::paths().ppdDir() + "/DeskLabels.PPD"));
}
