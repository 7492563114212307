#pragma once

#include "WBFormPost.h"
#include "WBSupportRequest.h"
#include "WBSupportService.h"

#include <QList>
#include <QString>
#include <QWidget>

class QCheckBox;
class QDialog;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class WBUserDefaults;

// The support-request form: a message to the maker's support with a reply-to address and
// optional attachments, posted to the web service on a worker thread. One form at a time; it
// deletes itself when its window closes.
class WBSupportWindowController : public QWidget
{
    Q_OBJECT

public:
    // What the form sends besides what the user types.
    struct Context
    {
        WBUserDefaults* defaults = nullptr; // names the service host
        QString preferencesFile;
        QString logFile;
        QString hostName;
        QString osVersion;
        int timeoutMs = WBSupportService::kTimeoutMs;

        // The running program's: its settings, its log, this computer.
        static Context standard();
    };

    // Tags 0 to 2 are the system information, the preferences file and the log file; the
    // caller's extra attachments take the tags from 3.
    static constexpr int kAttachmentCount = 6;

    // The form of the moment, made (with the running program's context, or the one given)
    // when there is none.
    static WBSupportWindowController* sharedController();
    static WBSupportWindowController* sharedController(const Context& context);
    static WBSupportWindowController* existingController();

    explicit WBSupportWindowController(Context context, QWidget* parent = nullptr);
    ~WBSupportWindowController() override;

    QString recipient() const { return mRecipient; }
    void setRecipient(const QString& recipient);
    QString replyTo() const;
    void setReplyTo(const QString& replyTo);
    QString message() const;
    void setMessage(const QString& message);
    // HTTP status of the last post; 0 until an answer arrives.
    int statusCode() const { return mStatusCode; }
    bool isSending() const { return mSending; }

    // Addresses the form (only ever to the maker's support mailbox), prefills the reply-to
    // address from the user's card, shows the form and sets up its attachment choices. While a
    // request is on its way the form is only brought to the front.
    void openSupportEmailWindowForRecipientWithAdditionalAttachments(
        const QString& recipient, const QList<WBSupportAttachment>& attachments = {});

    // The Send button: checks the reply-to address, then posts the request.
    void send();

    QCheckBox* attachmentCell(int tag) const { return oAttachments.value(tag); }
    QDialog* progressSheet() const { return oProgressSheet; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void p_setAttachment(int tag, const WBSupportAttachment& attachment);
    WBSupportRequest p_request() const;
    void p_emailFinishedSending(const WBFormPostResult& result);

    Context mContext;
    QLabel* oRecipient = nullptr;
    QLineEdit* oReplyTo = nullptr;
    QPlainTextEdit* oMessage = nullptr;
    QList<QCheckBox*> oAttachments;
    QList<WBSupportAttachment> mAttachments;
    QPushButton* oSendButton = nullptr;
    QDialog* oProgressSheet = nullptr;
    QProgressBar* oProgressIndicator = nullptr;
    QString mRecipient;
    int mStatusCode = 0;
    bool mSending = false;
};
