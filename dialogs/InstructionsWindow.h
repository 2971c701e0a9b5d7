#pragma once
// The instructions window (instrWin): a picture guide of two or four steps that
// shows the person how to set up printing from the source chosen in the wizard,
// paged with "Next" and "Previous", and the extraction editor's print-settings
// note. The maker's help pages (the courier's page, the shipping note) open in
// the desktop's browser instead; only https addresses on the maker's host are
// handed on.
#include <QDialog>
#include <QList>
#include <QPointer>
#include <QUrl>

#include <functional>

class QLabel;
class QPixmap;
class QPushButton;

class instrWin : public QDialog {
    Q_OBJECT
public:
    // What the guide shows for the wizard's choices.
    enum class Content {
        FourStepGuide,    // custStep1 .. custStep4
        PreviewGuide,     // custStepPre, custStep4
        CourierHelpPage,  // the courier's page on the maker's site, in the browser
    };
    // Chosen from the source application and courier texts (each trimmed,
    // letter case ignored): "Preview" gives the two-step guide; the courier
    // "Other Website Or Application", the source "Amazon Workspaces" or no
    // courier the four-step guide; any other courier its help page.
    static Content chooseContent(const QString& sourceApp, const QString& courier);

    // The help folder "https://<maker>/dad-arodoza-zozuruv-ivevav/help/".
    static QUrl helpFolderUrl();
    // The courier's help page: the folder + the first "|"-field of the courier
    // row's tag (the whole tag without "|"), percent-encoded as one path
    // segment. A name holding "/", "..", "?", "#" or a control character is not
    // used, nor an empty one: the folder itself is the address then.
    static QUrl helpPageUrl(const QString& courierTag);
    // The shipping note "<help folder>shippingnotei.html".
    static QUrl shippingNoteUrl();
    // An https address on the maker's host (no user name, the standard port).
    static bool isMakerUrl(const QUrl& url);
    // Where pages go: the frame's openUrl (the desktop's browser) unless
    // replaced (tests). Reset by setting an empty function.
    static void setUrlOpener(std::function<bool(const QUrl&)> opener);
    // Hands url to the opener when it is a maker address; false otherwise.
    static bool openMakerPage(const QUrl& url);
    // What the person is told when no web browser opened a page: what it was
    // for ("the setup guides") and the address to open by hand.
    static QString noBrowserText(const QString& purpose, const QUrl& url);

    // The pictures of a guide, in order (a missing picture is null).
    static QList<const QPixmap*> guidePages(Content content);

    // The shared instance the wizard and the extraction editor use: the open
    // guide, brought to the front unchanged; else, for the given choices, a new
    // guide (returned, shown) or the courier's help page in the browser (null
    // returned, no window). Given `over`, the guide is shown above that
    // widget's window (showAbove).
    static instrWin* showShared(const QString& sourceApp, const QString& courier,
                                const QString& courierTag, QWidget* over = nullptr);
    // The open shared guide (shown, or waiting for its window to show), or null.
    static instrWin* shared();
    // Closes the shared guide when one is open.
    static void closeShared();

    // The extraction editor's notes. Each first closes the note held in
    // App::instructionsWindow. The print-settings note is a new window showing
    // the extracPrinSet picture with a centred default "Close Window", kept in
    // App::instructionsWindow and returned; the shipping note opens in the
    // browser (nothing is held then; without a browser the person is told
    // the note's address, noBrowserText).
    static instrWin* showPrintSettingsNote();
    static void showShippingNote();

    // A guide of the given pages at step 1 (not shown).
    explicit instrWin(const QList<const QPixmap*>& pages, QWidget* parent = nullptr);

    QList<const QPixmap*> images;
    int pageOn = 0;

    QLabel* Label1 = nullptr;
    QWidget* Rectangle2 = nullptr;
    QWidget* view0 = nullptr;  // draws its backdrop unscaled from the top left
    QWidget* stepRect = nullptr;
    QLabel* stepLbl = nullptr;
    QWidget* bgRect = nullptr;
    QWidget* white6 = nullptr;
    QPushButton* nextBtn = nullptr;
    QPushButton* prevBtn = nullptr;
    QPushButton* doneBtn = nullptr;  // "Skip": shown (and usable) only when asked
    QPushButton* closeBtn = nullptr;

    // The picture view0 shows (null: none).
    void setBackdrop(const QPixmap* picture);
    const QPixmap* backdrop() const;
    // Width of the window (the height stays 592); the bands stretch, "Next" and
    // "Previous" keep to the right edge.
    void setGuideWidth(int width);
    // Shows or hides "Skip".
    void setSkipShown(bool shown);

    // Shows the window above over's window and keeps it there: it becomes a
    // dialog transient for that window, which the window manager keeps it in
    // front of, and which, when modal, leaves it usable. While that window is not
    // shown yet, this one shows right after it does (a window manager honours
    // the tie only to a window it already manages), and closes when that
    // window goes without having been shown. Null: shown on its own.
    void showAbove(QWidget* over);
    // Waiting in showAbove for its window to show.
    bool waitingToShow() const { return !m_above.isNull(); }

    void nextBtn_Action();
    void prevBtn_Action();
    void doneBtn_Action();
    void closeBtn_Action();

protected:
    // Only its own buttons close the window: Escape does nothing.
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void centreCloseButton();
    void showInFront();
    static QPointer<instrWin>& sharedRef();
    QPointer<QWidget> m_above;  // the window showAbove waits for
    QMetaObject::Connection m_aboveGone;
};
