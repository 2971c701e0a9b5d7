#pragma once
// The media-type window of Epson ColorWorks printers ("Important Setup
// Information"): the person picks the kind of labels loaded and Update sends
// the printer the media-type command, through a temporary queue made from
// pdf.ppd when the printer has no queue yet, then waits until the queue has no
// job left (the busy window turns meanwhile, 30 seconds at most).
#include <QDialog>
#include <QString>
#include <QTimer>

#include <memory>

#include "core/CommandRunner.h"

class QComboBox;
class QLabel;
class QPushButton;
class QTextEdit;

class setlabeltype : public QDialog {
    Q_OBJECT
public:
    explicit setlabeltype(QWidget* parent = nullptr);
    ~setlabeltype() override;

    // Shows a new window modally with the row of the pop-up chosen and the
    // queue to send through (empty: a temporary queue is made); returns when
    // the person has closed it. A queue name CUPS could not have given is
    // refused with a message.
    static void SetWithPrinter(int row, const QString& queue);

    static QString temporaryQueue();  // "tempPrinterEpson"
    // The lpadmin argv that makes the temporary queue.
    static QStringList temporaryQueueArgv(const QString& deviceUri, const QString& ppdPath);
    // The device URI of the temporary queue from the settings' Backend:
    // "&Opt=BXVG" added to a vusb: address, "socket://localhost:6631" for "port".
    static QString temporaryDeviceUri(const QString& backend);

    // The queue the command goes through; empty until the temporary queue
    // exists (it is cleared again once the temporary queue is removed).
    QString InternalName;

    QWidget* Rectangle2 = nullptr;
    QPushButton* updateBtn = nullptr;
    QTextEdit* TextArea1 = nullptr;
    QComboBox* labeltypepop = nullptr;
    QPushButton* cancelBtn = nullptr;
    QWidget* Rectangle1 = nullptr;
    QLabel* titleTxt = nullptr;
    // The time limit of the wait (single shot) and the pause between two looks
    // at the queue's job list.
    QTimer Timer1;
    int pollIntervalMs = 500;

    void updateBtn_Action();
    void cancelBtn_Action();
    // Sends the command for the media name to the queue and starts the wait;
    // returns as soon as the wait has started.
    void setlabeltypeepson(const QString& queue, const QString& mediaName);
    void Timer1_Action();
    // Ends a wait: timers off, busy window hidden, temporary queue removed.
    void endSetting();

    // A wait is running.
    bool waiting() const { return m_waiting; }

public slots:
    // Closing (Close, the close box, Escape) during a wait cancels it first.
    void reject() override;

private:
    bool makeTemporaryQueue();
    void poll();
    void polled(const ov::CommandResult& r);
    void dropPoll();

    QTimer m_pollTimer;
    std::unique_ptr<ov::AsyncCommand> m_poll;
    bool m_waiting = false;
    bool m_madeTemporary = false;
};
