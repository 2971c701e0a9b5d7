/*
 * The headless base host, which the ui() accessor below falls back on, and a recording host for
 * tests. The base writes progress text, messages, questions, cautions and errors to standard
 * error, answers every question No and every caution with button 0, and cancels every file
 * chooser. RecordingUi overrides the same calls: it appends each one to its public lists and takes
 * its answers front first from scripted queues.
 */
#include "core/UiHost.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <cstdio>

namespace ov {

UiHost::~UiHost() = default;

void UiHost::progressText(const QString& text) {
    if (!text.isEmpty()) std::fprintf(stderr, "%s\n", qPrintable(text));
}

// A negative argument leaves that stored value as it is. Only m_progress is ever read back,
// through progress().
void UiHost::progressValue(int value, int maximum) {
    if (value >= 0) m_progress = value;
    if (maximum >= 0) m_progressMax = maximum;
}

void UiHost::message(const QString& text) {
    std::fprintf(stderr, "%s\n", qPrintable(text));
}

// Closed breaks out of the switch to the empty text, matching a question window closed without an
// answer.
QString answerText(Answer answer) {
    switch (answer) {
        case Answer::Yes:
            return QStringLiteral("yes");
        case Answer::No:
            return QStringLiteral("no");
        case Answer::Closed:
            break;
    }
    return QString();
}

// The question is printed with "(no)" after it and always answered No, so callers never get Closed
// from the headless host.
Answer UiHost::ask(const QString& question) {
    std::fprintf(stderr, "%s (no)\n", qPrintable(question));
    return Answer::No;
}

Answer UiHost::ask(const QString& question, const QString&, const QString&) {
    return ask(question);
}

// Returns 0, the default button, whatever buttons were offered.
int UiHost::caution(const QString& title, const QString& explanation, const QStringList&) {
    std::fprintf(stderr, "%s\n%s\n", qPrintable(title), qPrintable(explanation));
    return 0;
}

QString UiHost::chooseFile(const QString&, const QString&, const QString&, bool) {
    return QString();
}

void UiHost::showErrors(const QStringList& errors) {
    for (const QString& e : errors) std::fprintf(stderr, "%s\n", qPrintable(e));
}

// Querying the modifiers needs a QGuiApplication; under a plain QCoreApplication, or with no
// application at all, no modifier is reported.
Qt::KeyboardModifiers UiHost::modifiers() const {
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return QGuiApplication::queryKeyboardModifiers();
    return Qt::NoModifier;
}

void UiHost::quit(int code) {
    if (QCoreApplication::instance()) QCoreApplication::exit(code);
}

void UiHost::pump(int ms) {
    if (QCoreApplication::instance()) QCoreApplication::processEvents(QEventLoop::AllEvents, ms);
}

namespace {
// Served by ui() whenever g_host is null, so ui() always has a host to return.
UiHost g_headless;
UiHost* g_host = nullptr;
}  // namespace

UiHost& ui() {
    return g_host ? *g_host : g_headless;
}
void setUi(UiHost* host) {
    g_host = host;
}

void RecordingUi::progressText(const QString& text) {
    progressTexts << text;
}
// Defers to the base, so progress() still reports the last value given.
void RecordingUi::progressValue(int value, int maximum) {
    UiHost::progressValue(value, maximum);
}
void RecordingUi::message(const QString& text) {
    messages << text;
}
// With answers {true}, the first question gets Yes and the second gets No, or Closed when
// closeUnanswered is set.
Answer RecordingUi::ask(const QString& question) {
    questions << question;
    if (answers.isEmpty()) return closeUnanswered ? Answer::Closed : Answer::No;
    return answers.takeFirst() ? Answer::Yes : Answer::No;
}
Answer RecordingUi::ask(const QString& question, const QString& yesCaption,
                      const QString& noCaption) {
    questionCaptions << yesCaption + QLatin1Char('|') + noCaption;
    // The qualified call records the question and takes exactly one scripted answer.
    return RecordingUi::ask(question);
}
int RecordingUi::caution(const QString& title, const QString& explanation, const QStringList&) {
    cautions << title + QLatin1Char('\n') + explanation;
    return cautionAnswers.isEmpty() ? 0 : cautionAnswers.takeFirst();
}
QString RecordingUi::chooseFile(const QString& prompt, const QString&, const QString&, bool) {
    filePrompts << prompt;
    return fileAnswers.isEmpty() ? QString() : fileAnswers.takeFirst();
}
void RecordingUi::showErrors(const QStringList& errors) {
    errorsShown << errors;
}

}  // namespace ov
