#pragma once
// The program's widget style: the desktop's own, except that the few standard
// icons the main window makes at start (the menu bar's extension arrows) are
// read only when first shown, and then with their known format, so that no
// image plugin is loaded to guess it.
#include <QProxyStyle>

class ProgramStyle : public QProxyStyle {
public:
    ProgramStyle();
    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;
};
