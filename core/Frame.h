#pragma once
// The main window's frame as the pages below it see it: its height, the tab
// bar, the progress screen, the overlay layer, the installed-queue menus and the
// install progress. The application installs the window; tests install a
// RecordingFrame; with neither, a headless frame remembers sizes and does
// nothing else.
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QUrl>

class QComboBox;
class QWidget;

namespace ov {

class Frame {
public:
    virtual ~Frame();

    // The main window (the parent of its sheets); null when there is none.
    virtual QWidget* mainWindow() { return nullptr; }

    // The height of the window's content (454 the welcome page, 563 and 715
    // the maintenance page, ...); the width stays as it is.
    virtual int windowHeight() const { return m_height; }
    virtual void setWindowHeight(int height) { m_height = height; }
    virtual int windowWidth() const { return m_width; }
    // Sets the content width and height at once.
    virtual void SmoothResize(int width, int height) {
        m_width = width;
        m_height = height;
    }

    // The tab bar: 0 Install, 1 Maintenance. Choosing a cell runs the tab
    // change as the person's click does.
    virtual int selectedTab() const { return m_tab; }
    virtual void selectTab(int cell) { m_tab = cell; }

    // The progress screen (shown over the tabs while the program works), its
    // text ("\r" breaks lines) and bar.
    virtual void showProgressScreen(bool shown) { m_progressShown = shown; }
    virtual bool progressScreenShown() const { return m_progressShown; }
    virtual void setProgressText(const QString& text) { m_progressText = text; }
    virtual void advanceLoadBar(int by = 1) { m_loadBar += by; }
    // The progress screen's wheel: shown and spinning, or hidden.
    virtual void setProgressWheel(bool spinning) { m_wheel = spinning; }
    // Ends the progress screen of an uninstall: its "OK" button shown, which
    // shows the program's folder and ends the program.
    virtual void showUninstallDone() { m_uninstallDone = true; }

    // Shows panel centred over the dimmed window (the panel is reparented); the
    // panel may hide the overlay from one of its own handlers.
    virtual void ShowOverlay(QWidget* panel);
    virtual void HideOverlay();

    // Fills a menu with the installed queues (name shown, PPD name as data),
    // keeping the chosen row when it still exists.
    virtual void fillprintmenu(QComboBox* menu);

    // The installer's progress through the wizard's install page (the steps
    // of queues/Installer.h).
    virtual void InstallStatus(int step) { Q_UNUSED(step); }

    // The panel under the tab bar (0 the wizard, 2 the maintenance page), set
    // without touching the tab bar's selection.
    virtual int tabPanel() const { return m_panel; }
    virtual void setTabPanel(int value) { m_panel = value; }
    // Hides the sixteen controls of the advanced-configuration strip.
    virtual void hideExpertStrip() {}
    // Reads the installed queues again and refills the maintenance page's queue
    // menu, its small wheel turning meanwhile.
    virtual void reloadQueueMenu() {}
    // Opens up the driver's debug files for reading (the start-up's check).
    virtual void checkDebugPermissions() {}

    // Opens an address in the desktop's browser or mail program.
    virtual bool openUrl(const QUrl& url) {
        Q_UNUSED(url);
        return false;
    }

    // Appends a row to the window's hidden list of the printers the network
    // backend answered for (ListBox2), the device URI in its first cell. Nothing
    // reads these rows back.
    virtual void addBackendDeviceRow(const QString& uri) { Q_UNUSED(uri); }

protected:
    int m_width = 736;
    int m_height = 454;
    int m_tab = 0;
    int m_panel = 0;
    bool m_progressShown = false;
    QString m_progressText;
    int m_loadBar = 0;
    bool m_wheel = false;
    bool m_uninstallDone = false;
};

// The current frame (never null).
Frame& frame();
// Installs a frame (not owned); nullptr restores the headless one.
void setFrame(Frame* f);

// A frame for tests: records each call as a line ("height 563", "tab 1",
// "overlay", "hideOverlay", "fill", "status 2", "url https://...",
// "device ddri://...", "wheel on", "uninstall done", "panel 2", "strip hidden",
// "reload", "debug permissions").
class RecordingFrame : public Frame {
public:
    QStringList calls;
    QList<QUrl> urls;
    QWidget* overlayed = nullptr;
    QWidget* window = nullptr;

    QWidget* mainWindow() override { return window; }
    void setWindowHeight(int height) override;
    void SmoothResize(int width, int height) override;
    void selectTab(int cell) override;
    void showProgressScreen(bool shown) override;
    void setProgressText(const QString& text) override;
    void setProgressWheel(bool spinning) override;
    void showUninstallDone() override;
    void ShowOverlay(QWidget* panel) override;
    void HideOverlay() override;
    void fillprintmenu(QComboBox* menu) override;
    void InstallStatus(int step) override;
    void setTabPanel(int value) override;
    void hideExpertStrip() override;
    void reloadQueueMenu() override;
    void checkDebugPermissions() override;
    bool openUrl(const QUrl& url) override;
    void addBackendDeviceRow(const QString& uri) override;
    QString progressText() const { return m_progressText; }
};

}  // namespace ov
