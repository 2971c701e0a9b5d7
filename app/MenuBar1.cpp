/*
 * Builds a three-menu bar whose items have no behaviour of their own. A triggered item calls the
 * static dispatch with its object name, and dispatch looks that name up in a registry of (owner,
 * handler) pairs shared by the whole program. Owners are held by QPointer, so a destroyed owner's
 * entries are skipped, though they stay listed until unregisterHandlers removes them.
 * refreshEnabled runs at construction and before any menu opens. It turns an item on when a
 * handler would be chosen, when the built-in Edit action applies to the focused text control, and
 * always for Quit.
 */
#include "app/MenuBar1.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace {

// Once the owner is destroyed this pointer reads null, and chooseHandler passes the entry over.
struct Registration {
    QPointer<QObject> owner;
    MenuBar1::Handler handler;
};

// Shared by every MenuBar1, since registration and dispatch are static; keyed by item name.
QHash<QString, QList<Registration>>& registry() {
    static QHash<QString, QList<Registration>> r;
    return r;
}

// Walks w's parentWidget chain, so a handler owned by a window also answers for any widget inside
// it.
bool belongsTo(QObject* owner, QWidget* w) {
    for (QWidget* p = w; p; p = p->parentWidget())
        if (p == owner) return true;
    return false;
}

// The handler that answers an item: one registered by the focused widget's
// window chain first, then the application object's.
const Registration* chooseHandler(const QString& itemName) {
    auto it = registry().find(itemName);
    if (it == registry().end()) return nullptr;
    QWidget* focus = QApplication::focusWidget();
    QWidget* front = QApplication::activeWindow();
    const Registration* appLevel = nullptr;
    const Registration* anyWindow = nullptr;
    // Entries are taken in list order, and the first one whose owner contains the focus widget or
    // the active window wins at once. An earlier entry that matches only the active window
    // therefore beats a later one that matches the focus. An application entry is used only when
    // no window entry matched; failing that, the first other window entry is used.
    for (const Registration& r : std::as_const(*it)) {
        // Entries with a destroyed owner or an empty handler are ignored here but stay in the
        // list.
        if (!r.owner || !r.handler) continue;
        if (r.owner == QCoreApplication::instance()) {
            appLevel = &r;
            continue;
        }
        if (focus && belongsTo(r.owner, focus)) return &r;
        if (front && belongsTo(r.owner, front)) return &r;
        if (!anyWindow) anyWindow = &r;
    }
    return appLevel ? appLevel : anyWindow;
}

}  // namespace

MenuBar1::MenuBar1(QWidget* parent) : QMenuBar(parent) {
    setObjectName(QStringLiteral("MenuBar1"));
    Untitled0();
    Untitled1();
    Untitled2();
    refreshEnabled();
}

QMenu* MenuBar1::addNamedMenu(const QString& name, const QString& text) {
    QMenu* m = addMenu(text);
    m->setObjectName(name);
    mMenus.insert(name, m);
    // Enabled states are worked out again each time this menu is about to open, since focus and
    // handlers change between openings.
    connect(m, &QMenu::aboutToShow, this, &MenuBar1::refreshEnabled);
    return m;
}

QAction* MenuBar1::addItem(QMenu* menu, const QString& name, const QString& text,
                           const QKeySequence& key) {
    QAction* a = nullptr;
    // "-" makes a separator, which is still named and stored in mItems; refreshEnabled skips it.
    if (text == QLatin1String("-")) {
        a = menu->addSeparator();
    } else {
        a = menu->addAction(text);
        a->setShortcut(key);
        a->setShortcutContext(Qt::ApplicationShortcut);
        // The name is captured by value, so the trigger goes through the registry at the time it
        // fires; dispatch's result is dropped.
        connect(a, &QAction::triggered, this, [name] { MenuBar1::dispatch(name); });
    }
    a->setObjectName(name);
    mItems.insert(name, a);
    return a;
}

void MenuBar1::Untitled0() {
    QMenu* m = addNamedMenu(QStringLiteral("FileMenu"), QStringLiteral("&File"));
    QAction* prefs = addItem(m, QStringLiteral("FilePreferences"), QStringLiteral("Preferences"),
                             QKeySequence(Qt::CTRL | Qt::Key_Comma));
    // The menu roles let Qt move Preferences and Quit into the platform's application menu where
    // it has one.
    prefs->setMenuRole(QAction::PreferencesRole);
    addItem(m, QStringLiteral("UntitledSeparator"), QStringLiteral("-"), QKeySequence());
    QAction* quit = addItem(m, QStringLiteral("FileQuit"), QStringLiteral("Quit"),
                            QKeySequence(Qt::CTRL | Qt::Key_Q));
    quit->setMenuRole(QAction::QuitRole);
}

void MenuBar1::Untitled1() {
    QMenu* m = addNamedMenu(QStringLiteral("EditMenu"), QStringLiteral("&Edit"));
    addItem(m, QStringLiteral("EditUndo"), QStringLiteral("Undo"),
            QKeySequence(Qt::CTRL | Qt::Key_Z));
    addItem(m, QStringLiteral("UntitledMenu0"), QStringLiteral("-"), QKeySequence());
    addItem(m, QStringLiteral("EditCut"), QStringLiteral("Cut"),
            QKeySequence(Qt::CTRL | Qt::Key_X));
    addItem(m, QStringLiteral("EditCopy"), QStringLiteral("Copy"),
            QKeySequence(Qt::CTRL | Qt::Key_C));
    addItem(m, QStringLiteral("EditPaste"), QStringLiteral("Paste"),
            QKeySequence(Qt::CTRL | Qt::Key_V));
    addItem(m, QStringLiteral("EditClear"), QStringLiteral("Clear"), QKeySequence());
    // The editing shortcuts stay with the focused text control itself.
    for (const char* n : {"EditUndo", "EditCut", "EditCopy", "EditPaste"})
        mItems.value(QString::fromLatin1(n))->setShortcutContext(Qt::WidgetShortcut);
}

void MenuBar1::Untitled2() {
    QMenu* m = addNamedMenu(QStringLiteral("HelpMenu"), QStringLiteral("Help"));
    addItem(m, QStringLiteral("HelpSetup"), QStringLiteral("Setup Guides"), QKeySequence());
    addItem(m, QStringLiteral("HelpEmailTech"), QStringLiteral("Contact Customer Support"),
            QKeySequence());
}

void MenuBar1::registerHandler(const QString& itemName, QObject* owner, Handler handler) {
    // Duplicates are not checked: registering the same owner twice leaves two entries, and
    // chooseHandler takes the first one that matches.
    registry()[itemName].append({owner, std::move(handler)});
}

void MenuBar1::unregisterHandlers(QObject* owner) {
    for (auto it = registry().begin(); it != registry().end(); ++it) {
        QList<Registration>& l = it.value();
        // An item whose list becomes empty keeps its key; find still locates it, but chooseHandler
        // then returns null.
        l.erase(std::remove_if(l.begin(), l.end(),
                               [owner](const Registration& r) { return r.owner == owner; }),
                l.end());
    }
}

bool MenuBar1::editCommand(const QString& itemName, bool run) {
    QWidget* w = QApplication::focusWidget();
    if (!w) return false;
    if (auto* le = qobject_cast<QLineEdit*>(w)) {
        // With run false this only answers whether the item should be enabled: every command on an
        // editable line, only Copy on a read-only one.
        if (!run) return !le->isReadOnly() || itemName == QLatin1String("EditCopy");
        if (itemName == QLatin1String("EditUndo"))
            le->undo();
        else if (itemName == QLatin1String("EditCut"))
            le->cut();
        else if (itemName == QLatin1String("EditCopy"))
            le->copy();
        else if (itemName == QLatin1String("EditPaste"))
            le->paste();
        else if (itemName == QLatin1String("EditClear"))
            le->del();
        // Once a line edit has focus, true is returned for any name, even one no branch handled.
        return true;
    }
    // One generic lambda serves QTextEdit and QPlainTextEdit, which offer the same undo, cut,
    // copy, paste and textCursor calls.
    auto edit = [&](auto* te) {
        if (!run) return !te->isReadOnly() || itemName == QLatin1String("EditCopy");
        if (itemName == QLatin1String("EditUndo"))
            te->undo();
        else if (itemName == QLatin1String("EditCut"))
            te->cut();
        else if (itemName == QLatin1String("EditCopy"))
            te->copy();
        else if (itemName == QLatin1String("EditPaste"))
            te->paste();
        else if (itemName == QLatin1String("EditClear"))
            te->textCursor().removeSelectedText();
        return true;
    };
    if (auto* te = qobject_cast<QTextEdit*>(w)) return edit(te);
    if (auto* pe = qobject_cast<QPlainTextEdit*>(w)) return edit(pe);
    return false;
}

bool MenuBar1::dispatch(const QString& itemName) {
    // A registered handler comes before the built-in Edit commands and the standard quit, and its
    // result is returned unchanged.
    if (const Registration* r = chooseHandler(itemName)) return r->handler();
    if (itemName.startsWith(QLatin1String("Edit"))) return editCommand(itemName, true);
    if (itemName == QLatin1String("FileQuit")) {
        // The standard quit: the application's close handling sets App::quiter.
        QApplication::closeAllWindows();
        QCoreApplication::quit();
        return true;
    }
    return false;
}

void MenuBar1::refreshEnabled() {
    for (auto it = mItems.cbegin(); it != mItems.cend(); ++it) {
        QAction* a = it.value();
        if (a->isSeparator()) continue;
        const QString& name = it.key();
        bool on = chooseHandler(name) != nullptr;
        // Example with no handlers and a read-only QLineEdit in focus: EditCopy is enabled,
        // EditCut is not, and FileQuit is enabled regardless.
        if (name == QLatin1String("FileQuit"))
            on = true;
        else if (name.startsWith(QLatin1String("Edit")) && !on)
            on = editCommand(name, false);
        a->setEnabled(on);
    }
}
