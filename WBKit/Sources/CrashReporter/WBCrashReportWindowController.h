#pragma once

#include "WBFormPost.h"
#include "WBNetworkFormPost.h"

#include <QDialog>
#include <QString>
#include <QUrl>

class QDialogButtonBox;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;

// The crash-report window: the newest crash and the log of the run that crashed, the user's
// e-mail address and description, and Send (which posts the report) or Cancel. Run modally;
// the result is 1 after a report was sent, 0 after Cancel.
class WBCrashReportWindowController : public QDialog
{
    Q_OBJECT

public:
    WBCrashReportWindowController(const QUrl& endpoint, int timeoutMs, QWidget* parent = nullptr);

    // Appends the text to the report shown (and sent).
    void setCrashReportLog(const QString& text);
    QString crashReportLog() const { return mReport; }

    bool isEmailMandatory() const { return mEmailMandatory; }
    void setEmailMandatory(bool mandatory) { mEmailMandatory = mandatory; }

    QString email() const;
    // The user's description of what happened.
    QString description() const;

    // Send: with the e-mail address required and missing, says so and stays open; otherwise
    // posts the report and closes, or says the post failed and stays open for another try.
    void send();
    void cancel();
    // The program quits: a report on its way is abandoned, and the window closes as Cancel does.
    void closeForQuit();
    bool isSending() const { return mSending; }

    void reject() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    WBFormPostResult p_sendReport();

    QUrl mEndpoint;
    int mTimeoutMs;
    QString mReport;
    QLineEdit* oEmail = nullptr;
    QPlainTextEdit* oDescription = nullptr;
    QPlainTextEdit* oCrashLog = nullptr;
    QProgressBar* oSpinner = nullptr;
    QDialogButtonBox* oButtons = nullptr;
    bool mEmailMandatory = false;
    bool mSending = false;
    bool mQuitting = false;
    WBFormPostAbandon mAbandon;
};
