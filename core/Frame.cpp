/*
 * Supplies the base frame's empty overlay and menu calls, the program-wide current frame, and
 * RecordingFrame's logging overrides. frame() returns the installed frame or else a static
 * headless Frame, so callers never get null, and setFrame swaps the pointer without taking
 * ownership. Most RecordingFrame overrides call the base first, so the remembered sizes, tab and
 * progress state stay readable, and then append one line to calls.
 */
#include "core/Frame.h"

#include <QComboBox>
#include <QWidget>

namespace ov {

Frame::~Frame() = default;

void Frame::ShowOverlay(QWidget* panel) {
    Q_UNUSED(panel);
}

void Frame::HideOverlay() {}

void Frame::fillprintmenu(QComboBox* menu) {
    Q_UNUSED(menu);
}

namespace {
// Static lifetime: frame() can hand this object out before any setFrame call and after
// setFrame(nullptr).
Frame g_headless;
Frame* g_frame = nullptr;
}  // namespace

Frame& frame() {
    return g_frame ? *g_frame : g_headless;
}

void setFrame(Frame* f) {
    g_frame = f;
}

void RecordingFrame::setWindowHeight(int height) {
    Frame::setWindowHeight(height);
    calls << QStringLiteral("height %1").arg(height);
}

void RecordingFrame::SmoothResize(int width, int height) {
    Frame::SmoothResize(width, height);
    calls << QStringLiteral("resize %1 %2").arg(width).arg(height);
}

void RecordingFrame::selectTab(int cell) {
    Frame::selectTab(cell);
    calls << QStringLiteral("tab %1").arg(cell);
}

void RecordingFrame::showProgressScreen(bool shown) {
    Frame::showProgressScreen(shown);
    calls << (shown ? QStringLiteral("progress shown") : QStringLiteral("progress hidden"));
}

void RecordingFrame::setProgressText(const QString& text) {
    Frame::setProgressText(text);
    calls << QStringLiteral("progress text ") + text;
}

void RecordingFrame::setProgressWheel(bool spinning) {
    Frame::setProgressWheel(spinning);
    calls << (spinning ? QStringLiteral("wheel on") : QStringLiteral("wheel off"));
}

void RecordingFrame::showUninstallDone() {
    Frame::showUninstallDone();
    calls << QStringLiteral("uninstall done");
}

// Unlike a real window, this only stores the panel, which stays unshown and unparented so tests
// can inspect it.
void RecordingFrame::ShowOverlay(QWidget* panel) {
    overlayed = panel;
    calls << QStringLiteral("overlay");
}

// deleteLater lets a panel hide the overlay from its own handler without being destroyed while
// that handler is still running.
void RecordingFrame::HideOverlay() {
    if (overlayed) {
        overlayed->hide();
        overlayed->deleteLater();
    }
    overlayed = nullptr;
    calls << QStringLiteral("hideOverlay");
}

void RecordingFrame::fillprintmenu(QComboBox* menu) {
    Q_UNUSED(menu);
    calls << QStringLiteral("fill");
}

void RecordingFrame::InstallStatus(int step) {
    calls << QStringLiteral("status %1").arg(step);
}

void RecordingFrame::setTabPanel(int value) {
    Frame::setTabPanel(value);
    calls << QStringLiteral("panel %1").arg(value);
}

void RecordingFrame::hideExpertStrip() {
    calls << QStringLiteral("strip hidden");
}

void RecordingFrame::reloadQueueMenu() {
    calls << QStringLiteral("reload");
}

void RecordingFrame::checkDebugPermissions() {
    calls << QStringLiteral("debug permissions");
}

bool RecordingFrame::openUrl(const QUrl& url) {
    urls << url;
    calls << QStringLiteral("url ") + url.toString();
    // Reports success so callers carry on as if a browser opened; the address is also kept in
    // urls.
    return true;
}

void RecordingFrame::addBackendDeviceRow(const QString& uri) {
    calls << QStringLiteral("device ") + uri;
}

}  // namespace ov
