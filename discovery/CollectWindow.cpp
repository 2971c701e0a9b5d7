/*
 * Provides the "Collecting" dialog: a centred text and a progress bar used as a busy indicator.
 * The bar starts hidden and determinate. StartAnimation switches it to an endless range and shows
 * it. StopAnimation returns it to a still, empty range but leaves it visible. animating is true
 * only while the bar is shown with the endless range.
 */
#include "discovery/CollectWindow.h"

#include <QFont>
#include <QLabel>
#include <QPalette>
#include <QProgressBar>

namespace ov {

collectWindow::collectWindow(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Collecting"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint);
    resize(438, 132);
    setMinimumSize(64, 64);
    setMaximumSize(32000, 32000);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    pal.setColor(QPalette::WindowText, Qt::black);
    setPalette(pal);
    setAutoFillBackground(true);

    StaticText1 = new QLabel(this);
    StaticText1->setGeometry(65, 14, 308, 64);
    StaticText1->setTextFormat(Qt::PlainText);
    StaticText1->setAlignment(Qt::AlignCenter);
    StaticText1->setWordWrap(true);
    StaticText1->setTextInteractionFlags(Qt::NoTextInteraction);
    QFont f = StaticText1->font();
    f.setPointSize(16);
    StaticText1->setFont(f);
    StaticText1->setText(QStringLiteral("Collecting Printer Information\n\nPlease Wait"));

    loader = new QProgressBar(this);
    loader->setGeometry(195, 85, 48, 31);
    loader->setTextVisible(false);
    // A range of 0 to 1 at value 0 draws an empty, still bar.
    loader->setRange(0, 1);
    loader->setValue(0);
    loader->hide();
}

void collectWindow::StartAnimation() {
    loader->setRange(0, 0);  // an endless busy indicator
    loader->show();
}

void collectWindow::StopAnimation() {
    // The bar stays visible, but with a maximum of 1, animating now reports false.
    loader->setRange(0, 1);
    loader->setValue(0);
}

bool collectWindow::animating() const {
    return loader->isVisible() && loader->maximum() == 0;
}

}  // namespace ov
