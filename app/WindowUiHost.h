#pragma once
// The UI host of the running program: message boxes, yes/no questions, the
// errors list and the start-up progress screen of the main window.
#include <QElapsedTimer>
#include <QPointer>
#include <QWidget>

#include <functional>

#include "core/UiHost.h"

class WindowUiHost : public ov::UiHost {
public:
    void progressText(const QString& text) override;
    void progressValue(int value, int maximum = -1) override;
    void message(const QString& text) override;
    ov::Answer ask(const QString& question) override;
    ov::Answer ask(const QString& question, const QString& yesCaption,
                   const QString& noCaption) override;
    int caution(const QString& title, const QString& explanation,
                const QStringList& buttons = {}) override;
    QString chooseFile(const QString& prompt, const QString& folder, const QString& filter,
                       bool save = false) override;
    void showErrors(const QStringList& errors) override;
    Qt::KeyboardModifiers modifiers() const override;
    void quit(int code) override;
    void pump(int ms) override;

    // Whether quit was asked for (the event loop may not be running yet).
    bool quitRequested() const { return mQuit; }
    int exitCode() const { return mCode; }

    // Set where no person is there to answer (a timed start): a box, question,
    // file chooser or errors list is not shown but said on standard error
    // (unattendedSays); a question answers Closed, a caution box -1, a chooser
    // nothing.
    bool unattended = false;
    void unattendedSays(const QString& what);

    // Replaces where the modifier keys come from (tests hold keys with it).
    std::function<Qt::KeyboardModifiers()> modifierSource;

    // Keeps window back while the start-up runs: it is shown by revealWindow (at
    // the end of the start), or as soon as the start has taken ms milliseconds or
    // a box is to open over it. A quick start so paints the window once, on its
    // first page, not its progress screen as well.
    void showWindowAfter(QWidget* window, int ms);
    void revealWindow();

private:
    QWidget* dialogParent();

    QPointer<QWidget> mKeptBack;
    int mKeptBackMs = 0;
    QElapsedTimer mKeptBackClock;
    // A frame of a 60 Hz screen, in milliseconds.
    static constexpr int kFrameMs = 16;
    bool mQuit = false;
    int mCode = 0;
    QElapsedTimer mLastPump;
};
