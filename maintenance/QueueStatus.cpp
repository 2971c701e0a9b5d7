/*
 * Turns the text that lpq and lpstat print into a QueueStatus. readQueueStatus checks the name and
 * runs lpq with a timeout. It stops on a timeout or empty output, and otherwise runs lpstat and
 * passes both outputs to queueStatusFrom. That function lays lpstat's verdict over lpq's first
 * line. The parsing functions only handle strings and can be fed saved output; only
 * readQueueStatus and readPrinterState start processes, and both read the shared
 * queueToolTimeoutMs each time.
 */
#include "maintenance/QueueStatus.h"

#include <QRegularExpression>

#include "core/CommandRunner.h"
#include "core/CupsTools.h"
#include "ppd/QueueName.h"

namespace ov {

namespace {

QStringList lines(const QString& text) {
    QString t = text;
    // CR LF is replaced before lone CR, so "a\r\nb" splits into ["a","b"] and not into three
    // lines. A trailing line end leaves a final empty string.
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t.split(QLatin1Char('\n'));
}

QString titleCase(const QString& text) {
    // Everything is lowered first, then each letter after whitespace is raised: "TOTAL  SIZE"
    // becomes "Total  Size".
    QString t = text.toLower();
    bool start = true;
    for (QChar& c : t) {
        if (c.isSpace()) {
            start = true;
        } else {
            if (start) c = c.toUpper();
            start = false;
        }
    }
    return t;
}

// The text after a leading "<queue>" of a line; the line itself when it does
// not begin so.
QString withoutQueueName(const QString& line, const QString& queue) {
    // The character after the name must be a space or the end of the line, so for queue "Label" a
    // line starting "Labels" is left whole.
    if (!queue.isEmpty() && line.startsWith(queue, Qt::CaseInsensitive) &&
        (line.size() == queue.size() || line.at(queue.size()).isSpace()))
        return line.mid(queue.size());
    return line;
}

// Characters from position from to position to - 1 (1-based, as the header's
// places are counted); empty when either place is missing or the range is.
QString cut(const QString& text, int from, int to) {
    if (from <= 0 || to <= from) return QString();
    // Places are 1-based, so from 9 to 17 takes mid(8, 8), that is characters 9 through 16.
    return text.mid(from - 1, to - from).trimmed();
}

}  // namespace

QueueListing parseLpqListing(const QString& lpqOutput, const QString& queue) {
    QueueListing l;
    const QStringList fields = lines(lpqOutput);
    // value(0) gives an empty string for empty output, and then notReady stays false.
    l.statusLine = fields.value(0);
    l.notReady = withoutQueueName(l.statusLine, queue)
                     .contains(QLatin1String("is not ready"), Qt::CaseInsensitive);
    const QString header = fields.value(1);
    if (header.contains(QLatin1String("no entries"), Qt::CaseInsensitive)) {
        l.headings = {QStringLiteral("Rank"), QStringLiteral("Owner"), QStringLiteral("Job"),
                      QStringLiteral("File"), QStringLiteral("Total")};
        return l;
    }
    // p holds 1-based start columns; indexOf's -1 for a missing word becomes 0, which cut treats
    // as missing. For "Rank    Owner ..." owner is at index 8, so p[1] is 9 and the first heading
    // is cut(header, 1, 9), which is "Rank".
    const int p[6] = {
        1,
        int(header.indexOf(QLatin1String("owner"), 0, Qt::CaseInsensitive)) + 1,
        int(header.indexOf(QLatin1String("job"), 0, Qt::CaseInsensitive)) + 1,
        int(header.indexOf(QLatin1String("file"), 0, Qt::CaseInsensitive)) + 1,
        int(header.indexOf(QLatin1String("total"), 0, Qt::CaseInsensitive)) + 1,
        int(header.size()) + 2,
    };
    for (int k = 0; k < 5; ++k) l.headings << titleCase(cut(header, p[k], p[k + 1]));
    // Rows start at the third line. A trailing line end makes a row of five empty cells.
    for (qsizetype i = 2; i < fields.size(); ++i) {
        QStringList row;
        row.reserve(5);
        for (int k = 0; k < 5; ++k) row << cut(fields.at(i), p[k], p[k + 1]);
        l.rows << row;
    }
    return l;
}

PrinterState parseLpstatState(const QString& lpstatOutput, const QString& queue) {
    PrinterState s;
    // An empty output gives an empty text, which queueStatusFrom takes as "keep lpq's line".
    if (lpstatOutput.isEmpty()) return s;
    // The words lpstat said, without the queue's name and its job names
    // ("<queue>-12"), which may hold the words looked for.
    QString said;
    for (const QString& word :
         lpstatOutput.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts)) {
        QString bare = word;
        // Trailing punctuation is stripped only for the comparison; the word kept in said is the
        // original one.
        while (bare.endsWith(QLatin1Char('.')) || bare.endsWith(QLatin1Char(',')) ||
               bare.endsWith(QLatin1Char(':')))
            bare.chop(1);
        if (!queue.isEmpty() && bare.startsWith(queue, Qt::CaseInsensitive)) {
            const QString rest = bare.mid(queue.size());
            // For queue "Label", "Label:" and "Label-12" are dropped, while "Labels" and "Label-x"
            // are kept.
            if (rest.isEmpty() || (rest.startsWith(QLatin1Char('-')) && isJobNumber(rest.mid(1))))
                continue;
        }
        said += word + QLatin1Char(' ');
    }
    auto has = [&](const char* word) {
        return said.contains(QLatin1String(word), Qt::CaseInsensitive);
    };
    // The order decides ties: output holding both "disabled" and "offline" reads as not connected.
    if (has("offline")) {
        s.offline = true;
        s.text = QStringLiteral("The printer is not connected");
    } else if (has("disabled")) {
        s.disabled = true;
        s.text = QStringLiteral("The printer is paused");
    } else if (has("idle")) {
        s.text = QStringLiteral("The printer is ready to print");
    } else {
        s.text = QStringLiteral("The printer is printing");
    }
    return s;
}

bool isJobNumber(const QString& text) {
    // More than ten characters is refused before any digit test.
    if (text.isEmpty() || text.size() > 10) return false;
    for (const QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
}

QueueStatus queueStatusFrom(const QString& queue, const QString& lpqOutput,
                            const QString& lpstatOutput) {
    QueueStatus st;
    // An empty lpq output leaves read false and every field at its default.
    if (lpqOutput.isEmpty()) return st;
    st.read = true;
    st.listing = parseLpqListing(lpqOutput, queue);
    st.statusText = st.listing.statusLine;
    // lpstat can raise gpaused to 1 below but never lowers a "not ready" back to 0.
    st.gpaused = st.listing.notReady ? 1 : 0;
    const PrinterState state = parseLpstatState(lpstatOutput, queue);
    // A non-empty lpstat text replaces lpq's first line.
    if (!state.text.isEmpty()) st.statusText = state.text;
    if (state.offline || state.disabled) st.gpaused = 1;
    st.offline = state.offline;
    return st;
}

QStringList lpqArgv(const QString& queue) {
    return {cupstool::lpq, QStringLiteral("-P"), queue};
}

QStringList lpstatArgv(const QString& queue) {
    return {cupstool::lpstat, QStringLiteral("-p"), queue};
}

namespace {

bool acceptable(const QString& queue) {
    // A leading '-' is refused so the name cannot be taken as an option by lpq or lpstat.
    return UtilityMod::isValidCupsQueueName(queue) && !queue.startsWith(QLatin1Char('-'));
}

RunOptions toolOptions() {
    RunOptions opt;
    // The global is read on each call, so a changed value applies to the next command.
    opt.timeoutMs = queueToolTimeoutMs;
    return opt;
}

}  // namespace

int queueToolTimeoutMs = 30000;

QString cupsDidNotAnswerText() {
    // Seconds are rounded up: 30000 gives 30 and 1500 gives 2.
    return QStringLiteral("The printing system (CUPS) did not answer within %1 seconds.")
        .arg((queueToolTimeoutMs + 999) / 1000);
}

QueueStatus readQueueStatus(const QString& queue) {
    QueueStatus st;
    // A refused name starts no process at all.
    if (!acceptable(queue)) {
        st.error = QStringLiteral("\"%1\" is not the name of a printer queue.").arg(queue);
        return st;
    }
    const CommandResult lpq = runCommand(lpqArgv(queue), toolOptions());
    if (lpq.timedOut) {
        // Nothing more is asked of a scheduler that does not answer.
        st.noAnswer = true;
        st.error = cupsDidNotAnswerText();
        return st;
    }
    // With no output, lpq's error text is the reason; the fixed sentence is used only when that is
    // blank too.
    if (lpq.out.isEmpty()) {
        const QString why = lpq.errText().trimmed();
        st.error = why.isEmpty() ? QStringLiteral("lpq listed nothing.") : why;
        return st;
    }
    // lpstat's exit status is not checked; empty output just keeps lpq's own line and state.
    const CommandResult lpstat = runCommand(lpstatArgv(queue), toolOptions());
    // st is replaced whole, so error stays empty on this path.
    st = queueStatusFrom(queue, lpq.outText(), lpstat.outText());
    return st;
}

PrinterState readPrinterState(const QString& queue) {
    if (!acceptable(queue)) return {};
    // A refused name returns an empty text without running lpstat.
    return parseLpstatState(runCommand(lpstatArgv(queue), toolOptions()).outText(), queue);
}

}  // namespace ov
