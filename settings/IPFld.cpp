/*
 * Builds the address field from four digit boxes and three dot labels laid side by side in a 179
 * by 22 widget, and joins the boxes' texts when asked.
 */
#include "settings/IPFld.h"

#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>

#include "controls/FormHelpers.h"
#include "controls/LocalisedControls.h"

namespace {

// A box that takes up to three decimal digits and nothing else; "0" stands in
// it, greyed, while it is empty.
QLineEdit* box(QWidget* parent, const char* name, int left) {
    QLineEdit* f = ov::form::makeField(parent, QString::fromLatin1(name));
    f->setGeometry(left, 0, 40, 22);
    f->setAlignment(Qt::AlignCenter);
    f->setPlaceholderText(QStringLiteral("0"));
    // The validator accepts empty text and any run of up to three digits, so "999" can be typed;
    // the range of each part is left to whoever reads StringValue.
    f->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,3}")), f));
    return f;
}

QLabel* dot(QWidget* parent, const char* name, int left) {
    QLabel* l = ov::form::makeLabel(parent, QString::fromLatin1(name), QStringLiteral("."));
    l->setGeometry(left, 3, 7, 20);
    // Dots take no focus, so Tab goes straight from box to box.
    l->setFocusPolicy(Qt::NoFocus);
    return l;
}

}  // namespace

IPFld::IPFld(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("IPFld"));
    resize(179, 22);
    // The container takes no focus itself, so focus lands on the boxes.
    setFocusPolicy(Qt::NoFocus);
    OneFld = box(this, "OneFld", 0);
    Label1 = dot(this, "Label1", 41);
    TwoFld = box(this, "TwoFld", 46);
    Label2 = dot(this, "Label2", 87);
    ThreeFld = box(this, "ThreeFld", 92);
    Label3 = dot(this, "Label3", 133);
    // Boxes start every 46 pixels with a dot in the 6-pixel gap between them; the last box ends at
    // 178, inside the widget's width.
    FourFld = box(this, "FourFld", 138);
}

QString IPFld::StringValue() const {
    return OneFld->text() + QLatin1Char('.') + TwoFld->text() + QLatin1Char('.') +
           ThreeFld->text() + QLatin1Char('.') + FourFld->text();
}
