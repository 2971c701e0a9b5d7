#pragma once
// The one place through which the logic layers talk to the person: progress,
// messages, yes/no questions, the errors list, the modifier keys and quitting.
// The application installs a window-backed host; tests install a scripted one.
#include <QString>
#include <QStringList>
#include <Qt>

namespace ov {

class UiHost {
public:
    virtual ~UiHost();

    // Text of the current step (e.g. "Checking Installation"); empty leaves it.
    virtual void progressText(const QString& text);
    // Progress bar: value and maximum (-1 leaves it unchanged).
    virtual void progressValue(int value, int maximum = -1);
    virtual int progress() const { return m_progress; }
    // A message box with a fixed text; the text is shown as plain text.
    virtual void message(const QString& text);
    // A modal yes/no question; closing it without an answer is "no".
    virtual bool ask(const QString& question);
    // The list of deployment failures, shown modally.
    virtual void showErrors(const QStringList& errors);
    // The keyboard modifiers held right now.
    virtual Qt::KeyboardModifiers modifiers() const;
    // Ends the program with the exit code.
    virtual void quit(int code);
    // Lets pending events run for at most ms milliseconds.
    virtual void pump(int ms);

protected:
    int m_progress = 0;
    int m_progressMax = 0;
};

// The current host (never null: a headless one until the application sets its own).
UiHost& ui();
// Installs a host (not owned); nullptr restores the headless one.
void setUi(UiHost* host);

// A host for tests: records everything, answers questions from a script.
class RecordingUi : public UiHost {
public:
    QStringList messages;
    QStringList questions;
    QStringList progressTexts;
    QStringList errorsShown;
    QList<bool> answers;  // consumed in order; "no" when empty
    Qt::KeyboardModifiers held = Qt::NoModifier;
    int quitCode = -1;

    void progressText(const QString& text) override;
    void progressValue(int value, int maximum = -1) override;
    void message(const QString& text) override;
    bool ask(const QString& question) override;
    void showErrors(const QStringList& errors) override;
    Qt::KeyboardModifiers modifiers() const override { return held; }
    void quit(int code) override { quitCode = code; }
    void pump(int) override {}
};

}  // namespace ov
