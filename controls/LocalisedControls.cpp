#include "controls/LocalisedControls.h"

#include <QEvent>

#include "controls/Translator.h"

void LabelT::openControl() {
    if (mOpened) return;
    mOpened = true;
    setText(Translator::Localise(text()));
    emit Open();
}

bool LabelT::event(QEvent* e) {
    if (e->type() == QEvent::Polish && !mOpened) openControl();
    return QLabel::event(e);
}

void PushButtonT::openControl() {
    if (mOpened) return;
    mOpened = true;
    setText(Translator::Localise(text()));
    emit Open();
}

bool PushButtonT::event(QEvent* e) {
    if (e->type() == QEvent::Polish && !mOpened) openControl();
    return QPushButton::event(e);
}
