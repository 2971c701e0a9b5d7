/*
 * Lists driver-installation failures, one row each, in a parentless application-modal window built
 * by showInstallErrors, which returns only after the window closes. Widgets keep fixed places.
 * "Close && Quit" is the default button that Return presses, and Escape is swallowed, so the
 * button and the close box are the only ways out.
 */
#include "dialogs/InstallErrorsWindow.h"

#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

errors::errors() : QDialog(nullptr) {
    setWindowTitle(QStringLiteral("Driver Installation Errors"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowMaximizeButtonHint);
    setWindowModality(Qt::ApplicationModal);
    resize(600, 400);
    setMinimumSize(64, 64);
    setMaximumSize(32000, 32000);
    setSizeGripEnabled(false);

    // Tab order: list, button, label. Fixed places; resizing moves nothing.
    Listbox1 = new QListWidget(this);
    Listbox1->setObjectName(QStringLiteral("Listbox1"));
    Listbox1->setGeometry(20, 52, 560, 296);
    Listbox1->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    Listbox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Listbox1->setSelectionMode(QAbstractItemView::SingleSelection);
    Listbox1->setDragEnabled(false);
    Listbox1->setDragDropMode(QAbstractItemView::NoDragDrop);
    Listbox1->setTextElideMode(Qt::ElideNone);
    Listbox1->setWordWrap(false);
    Listbox1->setUniformItemSizes(true);
    Listbox1->setFrameShape(QFrame::StyledPanel);

    // The doubled ampersand shows one literal "&" rather than marking a keyboard shortcut.
    PushButton1 = new QPushButton(QStringLiteral("Close && Quit"), this);
    PushButton1->setObjectName(QStringLiteral("PushButton1"));
    PushButton1->setGeometry(440, 360, 140, 20);
    // As the default button it is pressed by Return unless the focus is on another button.
    PushButton1->setDefault(true);
    PushButton1->setAutoDefault(true);
    connect(PushButton1, &QPushButton::clicked, this, &errors::PushButton1_Action);

    Label1 = new QLabel(
        QStringLiteral("The following errors were encountered while installing the driver."), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(20, 20, 553, 20);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    Label1->setTextFormat(Qt::PlainText);
    Label1->setWordWrap(false);

    setTabOrder(Listbox1, PushButton1);
}

void errors::addRows(const QStringList& messages) {
    for (const QString& m : messages) {
        auto* item = new QListWidgetItem(m, Listbox1);
        // Fixed 30-pixel rows; with uniform item sizes set, the list can size all rows from one.
        item->setSizeHint(QSize(0, 30));
        // Enabled and selectable only, so rows cannot be edited, checked or dragged.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    }
}

void errors::keyPressEvent(QKeyEvent* event) {
    // The window has no cancel button, so Escape has nothing to press.
    if (event->matches(QKeySequence::Cancel)) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void errors::PushButton1_Action() {
    // Hiding the dialog ends exec() in showInstallErrors.
    close();
}

namespace Dialogs {

void showInstallErrors(const QStringList& messages) {
    // A stack object: it is destroyed when the function returns, after exec() ends.
    errors window;
    window.addRows(messages);
    window.exec();
}

}  // namespace Dialogs
