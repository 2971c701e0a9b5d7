#pragma once
// The one place through which the logic layers talk to the person: progress,
// messages, yes/no questions, the errors list, the modifier keys and quitting.
// The application installs a window-backed host; tests install a scripted one.
#include <QString>
#include <QStringList>
#include <Qt>

namespace ov {

// The answer to a yes/no question: one of its buttons, or Closed when its
// window was closed without either. Closed is not a "no"; each asker says what
// it does then.
enum class Answer { Yes, No, Closed };

// The answer as the question window leaves it in App::retstr: "yes", "no", and
// the empty text for a window closed without an answer.
QString answerText(Answer answer);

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
    // A modal yes/no question. Closing its window without an answer gives Closed,
    // which is not a "no": each asker says what it does then.
    virtual Answer ask(const QString& question);
    // The same question with its own captions for the two buttons ("OK" and
    // "Cancel", say); the first is the "yes".
    virtual Answer ask(const QString& question, const QString& yesCaption,
                       const QString& noCaption);
    // A caution box: a title in bold, an explanation below it and the buttons
    // (the first one is the default; none given: "OK"). Returns the index of the
    // button pressed, -1 when the box was closed without one.
    virtual int caution(const QString& title, const QString& explanation,
                        const QStringList& buttons = {});
    // A file chooser: the prompt, the folder it opens in and a filter such as
    // "Settings (*.PPrf *.pprf)"; save asks for a new file's name. Returns the
    // chosen path, empty when cancelled.
    virtual QString chooseFile(const QString& prompt, const QString& folder, const QString& filter,
                               bool save = false);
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
    QList<bool> answers;  // consumed in order; then "no", or Closed with closeUnanswered
    // Once answers has run out, the question windows are closed without an answer.
    bool closeUnanswered = false;
    // The captions of questions asked with their own, as "yes|no".
    QStringList questionCaptions;
    // Caution boxes shown, as "title\nexplanation"; the answers are button
    // indexes consumed in order (0, the default button, when empty).
    QStringList cautions;
    QList<int> cautionAnswers;
    // File choosers shown (their prompts); the paths answered in order (empty,
    // cancelled, when none is left).
    QStringList filePrompts;
    QStringList fileAnswers;
    Qt::KeyboardModifiers held = Qt::NoModifier;
    int quitCode = -1;

    void progressText(const QString& text) override;
    void progressValue(int value, int maximum = -1) override;
    void message(const QString& text) override;
    Answer ask(const QString& question) override;
    Answer ask(const QString& question, const QString& yesCaption,
               const QString& noCaption) override;
    int caution(const QString& title, const QString& explanation,
                const QStringList& buttons = {}) override;
    QString chooseFile(const QString& prompt, const QString& folder, const QString& filter,
                       bool save = false) override;
    void showErrors(const QStringList& errors) override;
    Qt::KeyboardModifiers modifiers() const override { return held; }
    void quit(int code) override { quitCode = code; }
    void pump(int) override {}
};

}  // namespace ov
