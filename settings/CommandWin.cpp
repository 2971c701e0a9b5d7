/*
 * Builds the single command console and moves its text between the editor and the printer. Typed
 * characters stay ordinary text, while bytes added through the Hex and Decimal prompts become
 * object characters drawn by ByteMark. commandBytes walks the document back into bytes, sentBytes
 * applies the chosen line end through ov::console, and sendBtn_Action hands the result to the raw
 * sender. The console lives in one static guarded pointer, so instance, exists and ShowModal all
 * see the same window and notice when it has been deleted.
 */
#include "settings/CommandWin.h"

#include <QAbstractTextDocumentLayout>
#include <QComboBox>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextObjectInterface>

#include "controls/FormControls.h"
#include "controls/FormHelpers.h"
#include "controls/LocalisedControls.h"
#include "controls/Painting.h"
#include "controls/ProgressWheel.h"
#include "core/UiHost.h"
#include "core/WindowState.h"
#include "dialogs/BusyWindow.h"
#include "settings/CommandWinPrompt.h"
#include "settings/CommandWinText.h"
#include "settings/PrinterRawSend.h"

namespace {

// A byte added by its code is one object character in the text, carrying the
// byte; it is drawn as a small box with the byte's two hex digits.
constexpr int kByteObject = QTextFormat::UserObject + 1;
// Both ids are the first values past Qt's user bases, so they cannot clash with Qt's own object
// types and properties; appendBytes writes them, and commandBytes and ByteMark read them back.
constexpr int kByteProperty = QTextFormat::UserProperty + 1;

// Layout handler for byte marks, registered on the editor's document in the constructor; it sizes
// and paints each object character whose format carries kByteObject.
class ByteMark : public QObject, public QTextObjectInterface {
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)
public:
    using QObject::QObject;

    // The width is two zero digits plus 6 pixels of padding and the height is the font's ascent
    // only, so a mark adds no descent to its line.
    QSizeF intrinsicSize(QTextDocument* doc, int, const QTextFormat&) override {
        const QFontMetricsF fm(doc->defaultFont());
        // It stands on the baseline: as high as the letters above it.
        return QSizeF(fm.horizontalAdvance(QStringLiteral("00")) + 6, fm.ascent());
    }
    void drawObject(QPainter* g, const QRectF& rect, QTextDocument* doc, int,
                    const QTextFormat& format) override {
        const int byte = format.property(kByteProperty).toInt();
        g->save();
        g->setRenderHint(QPainter::Antialiasing);
        g->setPen(QColor(0x99, 0x99, 0x99));
        g->setBrush(QColor(0xE4, 0xE4, 0xE4));
        // Inset by half a pixel so the one-pixel antialiased pen lies inside the object's rect.
        g->drawRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
        QFont f = doc->defaultFont();
        // The label font is three quarters of the document font in whichever unit that font was
        // set; a pixel-sized font keeps at least 6 pixels.
        if (f.pointSizeF() > 0)
            f.setPointSizeF(f.pointSizeF() * 0.75);
        else
            f.setPixelSize(qMax(6, f.pixelSize() * 3 / 4));
        g->setFont(f);
        g->setPen(QColor(0x33, 0x33, 0x33));
        // Two uppercase hex digits with a leading zero: byte 27 shows "1B", byte 9 shows "09".
        g->drawText(rect, Qt::AlignCenter,
                    QStringLiteral("%1").arg(byte, 2, 16, QLatin1Char('0')).toUpper());
        g->restore();
    }
};

// A QPointer turns null when the console is deleted, so a deleted console is never handed out
// again and the next instance() call makes a new one.
QPointer<CommandWin>& theConsole() {
    static QPointer<CommandWin> console;
    return console;
}

}  // namespace

CommandWin* CommandWin::instance(QWidget* parent) {
    if (!theConsole()) theConsole() = new CommandWin(parent);
    return theConsole();
}

bool CommandWin::exists() {
    return !theConsole().isNull();
}

// Deleting through the QPointer does nothing if the console was already destroyed during exec, so
// each call ends with no console either way.
void CommandWin::ShowModal(QWidget* parent) {
    QPointer<CommandWin> w = instance(parent);
    w->exec();
    delete w.data();
}

CommandWin::CommandWin(QWidget* parent) : QDialog(parent) {
    using namespace ov::form;
    setObjectName(QStringLiteral("CommandWin"));
    setWindowTitle(QStringLiteral("Commander"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(600, 400);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, ov::rgb(0xF7F7F7));
    setPalette(pal);

    endLbl = makeLabel(this, QStringLiteral("endLbl"), QStringLiteral("Line End:"));
    endLbl->setGeometry(12, 12, 70, 20);
    endLbl->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lineEndPop = new PopupMenu(this);
    lineEndPop->setObjectName(QStringLiteral("lineEndPop"));
    // Rows come in lineEnds() order, so index 0 is "LF"; sentBytes later looks the chosen row up
    // again by its text.
    for (const ov::console::LineEnd& e : ov::console::lineEnds()) lineEndPop->addItem(e.row);
    lineEndPop->setCurrentIndex(0);
    lineEndPop->setGeometry(88, 12, 130, 20);
    insertLbl = makeLabel(this, QStringLiteral("insertLbl"), QStringLiteral("Insert Character:"));
    insertLbl->setGeometry(300, 12, 118, 20);
    insertLbl->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    hexBtn = makeButton(this, QStringLiteral("hexBtn"), QStringLiteral("Hex"));
    hexBtn->setGeometry(424, 12, 78, 20);
    decBtn = makeButton(this, QStringLiteral("decBtn"), QStringLiteral("Decimal"));
    decBtn->setGeometry(510, 12, 78, 20);

    commandTxt = new QTextEdit(this);
    commandTxt->setObjectName(QStringLiteral("commandTxt"));
    commandTxt->setGeometry(12, 42, 577, 315);
    commandTxt->setAcceptRichText(false);
    // Tab moves focus instead of typing, so a tab reaches the command only as an added value (code
    // 9, shown as a mark).
    commandTxt->setTabChangesFocus(true);
    commandTxt->setLineWrapMode(QTextEdit::WidgetWidth);
    commandTxt->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The handler is parented to the editor, so it is deleted together with the editor.
    commandTxt->document()->documentLayout()->registerHandler(kByteObject,
                                                              new ByteMark(commandTxt));

    sendBtn = makeButton(this, QStringLiteral("sendBtn"), QStringLiteral("Send Command"));
    sendBtn->setGeometry(468, 368, 120, 20);

    connect(sendBtn, &QPushButton::clicked, this, &CommandWin::sendBtn_Action);
    connect(hexBtn, &QPushButton::clicked, this, &CommandWin::hexBtn_Action);
    connect(decBtn, &QPushButton::clicked, this, &CommandWin::decBtn_Action);
}

void CommandWin::keyPressEvent(QKeyEvent* e) {
    // Escape would close the console and lose its text: only the close button does.
    if (e->key() == Qt::Key_Escape) {
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

QByteArray CommandWin::commandBytes() const {
    QByteArray out;
    const QTextDocument* doc = commandTxt->document();
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        // A carriage return goes between blocks and never after the last one; encodeCommand adds
        // the final line end.
        if (block != doc->begin()) out += '\r';
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment frag = it.fragment();
            const QString text = frag.text();
            // All characters of a fragment share one format, so this tells whether its object
            // characters are byte marks.
            const bool marks = frag.charFormat().objectType() == kByteObject;
            QString plain;
            for (const QChar ch : text) {
                if (ch == QChar::ObjectReplacementCharacter) {
                    // Pending typed text is flushed before the byte so the output keeps the
                    // document's order.
                    out += plain.toUtf8();
                    plain.clear();
                    // Only a mark carries a byte; a stray object character adds nothing.
                    if (marks) out += char(frag.charFormat().property(kByteProperty).toInt());
                } else if (ch == QChar::LineSeparator) {
                    // A soft line break (Shift+Enter in a QTextEdit) counts as a line break too.
                    plain += QLatin1Char('\r');
                } else {
                    plain += ch;
                }
            }
            out += plain.toUtf8();
        }
    }
    return out;
}

QByteArray CommandWin::sentBytes() const {
    return ov::console::encodeCommand(
        commandBytes(),
        ov::console::lineEndBytes(lineEndPop->currentText()).value_or(QByteArray("\n")));
}

void CommandWin::appendBytes(const QByteArray& bytes) {
    QTextCursor c(commandTxt->document());
    c.movePosition(QTextCursor::End);
    const QTextCharFormat plain;
    for (const char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        // 0x0D becomes a new block, which commandBytes turns back into 0x0D; 0x0A is not
        // printable, so it becomes a mark.
        if (b == 0x0D) {
            c.insertBlock();
        } else if (b >= 0x20 && b <= 0x7E) {
            c.insertText(QString(QLatin1Char(ch)), plain);
        } else {
            QTextCharFormat mark;
            mark.setObjectType(kByteObject);
            mark.setProperty(kByteProperty, int(b));
            // Each non-printable byte is its own object character: bytes 1B 00 become two marks
            // that the editor deletes or keeps whole.
            c.insertText(QString(QChar::ObjectReplacementCharacter), mark);
        }
    }
    // Typing at the end goes on in plain text, not in the last mark's format.
    QTextCursor caret = commandTxt->textCursor();
    // Only a caret already at the end is changed; a caret elsewhere keeps its place and format.
    if (caret.atEnd()) {
        caret.setCharFormat(plain);
        commandTxt->setTextCursor(caret);
        commandTxt->setCurrentCharFormat(plain);
    }
}

void CommandWin::hexBtn_Action() {
    const std::optional<QString> value = charValuePrompt()(this);
    if (!value) return;
    // An empty Hex value decodes to no bytes, so nothing is added and no message is shown.
    const std::optional<QByteArray> bytes = ov::console::decodeHexValue(*value);
    if (!bytes) {
        ov::ui().message(ov::console::badHexMessage());
        return;
    }
    appendBytes(*bytes);
}

void CommandWin::decBtn_Action() {
    const std::optional<QString> value = charValuePrompt()(this);
    if (!value) return;
    // Text with no leading number decodes to 0, so an empty answer adds a NUL byte mark.
    const std::optional<unsigned char> code = ov::console::decodeDecimalValue(*value);
    if (!code) {
        ov::ui().message(ov::console::badDecimalMessage());
        return;
    }
    appendBytes(QByteArray(1, char(*code)));
}

void CommandWin::sendBtn_Action() {
    // pump runs events while the send is under way, so a second click could re-enter here; the
    // flag drops such clicks until this send ends.
    if (m_sending) return;
    m_sending = true;
    // Guards against the console being destroyed while events are pumped; in that case the handler
    // returns without touching its members.
    QPointer<CommandWin> self(this);
    auto* busy = new loadingWin(this);
    busy->showWithin(this);
    ProgressWheelExtension::StartAnimation(busy->loader);

    // The bytes are taken before any pumping, so edits made during the send do not change what is
    // sent.
    const QByteArray bytes = sentBytes();
    ov::ui().pump(10);
    const QString failure = ov::sendRawToQueue(ov::win().gport, bytes);
    ov::ui().pump(100);
    if (!self) return;

    ProgressWheelExtension::StopAnimation(busy->loader);
    busy->close();
    delete busy;
    m_sending = false;
    // An empty failure text means the send went through; otherwise that text follows the fixed
    // message.
    if (!failure.isEmpty())
        ov::ui().message(QStringLiteral("The command could not be sent to the printer.\n\n") +
                         failure);
}

#include "CommandWin.moc"
