#include "app/WindowUiHost.h"

#include <QApplication>
#include <QFileDialog>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QSpacerItem>

#include <cstdio>

#include "app/Window1.h"
#include "controls/FormControls.h"
#include "controls/LocalisedControls.h"
#include "core/AppState.h"
#include "core/CommandWait.h"
#include "core/FileChoosers.h"
#include "dialogs/BusyWindow.h"
#include "dialogs/InstallErrorsWindow.h"
#include "dialogs/YesNoWindow.h"

namespace {

// Window managers shorten a title that is wider than its window ("Ostre...Utility"):
// a small box is made wide enough for the program's name in its title bar, with
// room for the bar's buttons.
void roomForTheTitle(QMessageBox& box) {
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (!grid) return;
    QFont bar = box.font();
    bar.setBold(true);
    // An untitled box is shown with the program's name.
    const QString title =
        box.windowTitle().isEmpty() ? QGuiApplication::applicationDisplayName() : box.windowTitle();
    const int width = QFontMetrics(bar).horizontalAdvance(title) * 5 / 4 + 140;
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                  grid->rowCount(), 0, 1, grid->columnCount());
}

}  // namespace

QWidget* WindowUiHost::dialogParent() {
    // A window kept back while the start runs comes first: boxes open over it.
    revealWindow();
    // A box belongs to the window that asked: the modal window open over the
    // main window (the extraction editor, a settings window), so that the
    // blocked main window is not raised over it. The busy sheet only waits.
    QWidget* modal = QApplication::activeModalWidget();
    if (modal && modal->isVisible() && !qobject_cast<loadingWin*>(modal)) return modal;
    if (Window1::exists() && Window1::instance()->isVisible()) return Window1::instance();
    return QApplication::activeWindow();
}

void WindowUiHost::showWindowAfter(QWidget* window, int ms) {
    mKeptBack = window;
    mKeptBackMs = ms;
    mKeptBackClock.start();
}

void WindowUiHost::revealWindow() {
    if (QWidget* w = mKeptBack.data()) {
        mKeptBack.clear();
        w->show();
    }
}

void WindowUiHost::progressText(const QString& text) {
    if (text.isEmpty() || !Window1::exists()) return;
    QString shown = text;
    // A single line is a step of the start-up: it gets the usual last line.
    if (!shown.contains(QLatin1Char('\r')) && !shown.contains(QLatin1Char('\n')))
        shown += UtilityMod::eol + UtilityMod::eol + QStringLiteral("Please Wait");
    Window1::instance()->setProgressText(shown);
}

void WindowUiHost::progressValue(int value, int maximum) {
    UiHost::progressValue(value, maximum);
    if (!Window1::exists()) return;
    QProgressBar* bar = Window1::instance()->loadBar;
    if (maximum >= 0) bar->setMaximum(maximum);
    if (value >= 0) bar->setValue(qMin(value, bar->maximum()));
}

void WindowUiHost::unattendedSays(const QString& what) {
    std::fprintf(stderr, "not shown (nobody to answer): %s\n", what.toLocal8Bit().constData());
    std::fflush(stderr);
}

void WindowUiHost::message(const QString& text) {
    if (unattended) return unattendedSays(text);
    QMessageBox box(dialogParent());
    box.setTextFormat(Qt::PlainText);
    box.setText(ov::form::withLineBreaks(text));
    box.setStandardButtons(QMessageBox::Ok);
    roomForTheTitle(box);
    box.exec();
}

ov::Answer WindowUiHost::ask(const QString& question) {
    if (unattended) {
        unattendedSays(question);
        return ov::Answer::Closed;
    }
    return askYesNo(dialogParent(), question);
}

ov::Answer WindowUiHost::ask(const QString& question, const QString& yesCaption,
                       const QString& noCaption) {
    if (unattended) return ask(question);
    return askYesNo(dialogParent(), question, yesCaption, noCaption);
}

int WindowUiHost::caution(const QString& title, const QString& explanation,
                          const QStringList& buttons) {
    if (unattended) {
        unattendedSays(title + QLatin1Char(' ') + explanation);
        return -1;
    }
    QMessageBox box(dialogParent());
    box.setIcon(QMessageBox::Warning);
    box.setTextFormat(Qt::PlainText);
    box.setText(ov::form::withLineBreaks(title));
    box.setInformativeText(ov::form::withLineBreaks(explanation));
    const QStringList captions = buttons.isEmpty() ? QStringList{QStringLiteral("OK")} : buttons;
    QList<QAbstractButton*> made;
    for (int i = 0; i < captions.size(); ++i) {
        QPushButton* b = box.addButton(captions.at(i),
                                       i == 0 ? QMessageBox::AcceptRole : QMessageBox::RejectRole);
        made << b;
        if (i == 0) box.setDefaultButton(b);
    }
    roomForTheTitle(box);
    box.exec();
    return int(made.indexOf(box.clickedButton()));
}

QString WindowUiHost::chooseFile(const QString& prompt, const QString& folder,
                                 const QString& filter, bool save) {
    if (unattended) {
        unattendedSays(prompt);
        return QString();
    }
    const QString start = ov::chooserStart(folder, save);
    return save ? QFileDialog::getSaveFileName(dialogParent(), prompt, start, filter)
                : QFileDialog::getOpenFileName(dialogParent(), prompt, start, filter);
}

void WindowUiHost::showErrors(const QStringList& errors) {
    if (unattended) return unattendedSays(errors.join(QLatin1Char('\n')));
    revealWindow();
    Dialogs::showInstallErrors(errors);
}

Qt::KeyboardModifiers WindowUiHost::modifiers() const {
    if (modifierSource) return modifierSource();
    return QGuiApplication::queryKeyboardModifiers();
}

void WindowUiHost::quit(int code) {
    mQuit = true;
    mCode = code;
    App::quiter = true;
    QCoreApplication::exit(code);
}

void WindowUiHost::pump(int ms) {
    // Keeps painting while a step runs, without taking the person's input. Short
    // steps that follow each other faster than a screen refreshes (the start-up's
    // eighty-odd progress steps) are painted once a frame, not one by one.
    // While a command runs its wait drops the input, so the input is taken in
    // (and dropped) rather than kept back to be acted on after the command.
    if (mKeptBack && mKeptBackClock.elapsed() >= mKeptBackMs) revealWindow();
    const bool commandRuns = ov::CommandWait::active();
    if (!commandRuns && ms <= kFrameMs && mLastPump.isValid() && mLastPump.elapsed() < kFrameMs)
        return;
    QCoreApplication::processEvents(
        commandRuns ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents, ms);
    mLastPump.start();
}
