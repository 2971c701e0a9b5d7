#pragma once
// The application's menu bar: File (Preferences, Quit), Edit (Undo, Cut, Copy,
// Paste, Clear) and Help (Setup Guides, Contact Customer Support). Items reach
// the program through handlers registered under the items' names: the handler
// of the front window (or a widget in it) is preferred, else the application's.
// An item is enabled only while a handler for it exists.
#include <QHash>
#include <QMenuBar>
#include <QPointer>

#include <functional>

class QAction;

class MenuBar1 : public QMenuBar {
    Q_OBJECT
public:
    using Handler = std::function<bool()>;

    explicit MenuBar1(QWidget* parent = nullptr);

    // The item of a name ("FilePreferences", "HelpSetup", ...); null when unknown.
    QAction* item(const QString& name) const { return mItems.value(name); }
    QMenu* menuNamed(const QString& name) const { return mMenus.value(name); }

    // Handlers by item name: owner is the application object or a window.
    static void registerHandler(const QString& itemName, QObject* owner, Handler handler);
    static void unregisterHandlers(QObject* owner);
    // Runs the handler for the item; false when none answered.
    static bool dispatch(const QString& itemName);
    // Updates the enabled state of every item.
    void refreshEnabled();

private:
    void Untitled0();
    void Untitled1();
    void Untitled2();
    QMenu* addNamedMenu(const QString& name, const QString& text);
    QAction* addItem(QMenu* menu, const QString& name, const QString& text,
                     const QKeySequence& key);
    static bool editCommand(const QString& itemName, bool run);

    QHash<QString, QAction*> mItems;
    QHash<QString, QMenu*> mMenus;
};
