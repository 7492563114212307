/*
 * Runs the support form: it fills in the fields, lets the user choose attachments and sends one
 * request at a time. Opening the form sets the recipient, the reply-to address and the attachment
 * boxes; send() checks the address, takes a copy of the form and hands it to
 * WBSupportRequestSender, which calls p_emailFinishedSending() back on the main thread. mSending
 * is true between those two and keeps the form from being sent again, refilled or closed. The
 * shared form deletes itself when closed.
 */
#include "WBSupportWindowController.h"

#include "WBAlertPresenter.h"
#include "WBBundle.h"
#include "WBDesktopConstants.h"
#include "WBEmailAddress.h"
#include "WBLocalizedString.h"
#include "WBLogging.h"
#include "WBMeCard.h"
#include "WBSupportRequestSender.h"
#include "WBUserDefaults.h"
#include "WBWindowAdditions.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSysInfo>
#include <QVBoxLayout>

namespace {

// Turns null by itself when the form is deleted, so that the next sharedController() makes a new
// one.
QPointer<WBSupportWindowController> gSharedController;

// The sheet shown while a request is on its way; it cannot be dismissed.
class WBProgressSheet : public QDialog
{
public:
    using QDialog::QDialog;
    // Escape and the close button both end in reject(), so neither takes the sheet away;
    // p_emailFinishedSending() uses hide(), which does not pass through here.
    void reject() override {}
};

} // namespace

WBSupportWindowController::Context WBSupportWindowController::Context::standard()
{
    Context context;
    context.defaults = &WBUserDefaults::standardUserDefaults();
    context.preferencesFile = context.defaults->filePath();
    context.logFile = WBMainLogFilePath();
    context.hostName = QSysInfo::machineHostName();
    context.osVersion = QSysInfo::prettyProductName();
    return context;
}

WBSupportWindowController* WBSupportWindowController::sharedController()
{
    return gSharedController ? gSharedController.data() : sharedController(Context::standard());
}

WBSupportWindowController* WBSupportWindowController::sharedController(const Context& context)
{
    // The context counts only when the form is created; an existing form keeps the one it has.
    if (!gSharedController)
        gSharedController = new WBSupportWindowController(context);
    return gSharedController;
}

WBSupportWindowController* WBSupportWindowController::existingController()
{
    return gSharedController;
}

WBSupportWindowController::WBSupportWindowController(Context context, QWidget* parent)
    : QWidget(parent, Qt::Window), mContext(std::move(context))
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(WBLocalizedString("Email Support"));

    auto* layout = new QVBoxLayout(this);
    auto* fields = new QFormLayout;
    oRecipient = new QLabel;
    oRecipient->setObjectName(QStringLiteral("recipient"));
    // QLabel guesses the format by default, and text that looks like markup would be rendered
    // instead of shown.
    oRecipient->setTextFormat(Qt::PlainText);
    oRecipient->setTextInteractionFlags(Qt::TextSelectableByMouse);
    fields->addRow(WBLocalizedString("To:"), oRecipient);
    oReplyTo = new QLineEdit;
    oReplyTo->setObjectName(QStringLiteral("replyTo"));
    fields->addRow(WBLocalizedString("Reply-To:"), oReplyTo);
    layout->addLayout(fields);

    layout->addWidget(new QLabel(WBLocalizedString("Message:")));
    oMessage = new QPlainTextEdit;
    oMessage->setObjectName(QStringLiteral("message"));
    oMessage->setTabChangesFocus(true);
    layout->addWidget(oMessage, 1);

    const QStringList titles{WBLocalizedString("Send system information (host name, OS version)"),
                             WBLocalizedString("Send preferences file"),
                             WBLocalizedString("Send log file")};
    // Makes the boxes for extra attachments too, untitled and hidden until needed. oAttachments
    // and mAttachments must stay equally long, as p_setAttachment() and p_request() use the tag as
    // index into both.
    for (int tag = 0; tag < kAttachmentCount; ++tag) {
        auto* cell = new QCheckBox(titles.value(tag));
        cell->setObjectName(QStringLiteral("attachment%1").arg(tag));
        cell->setVisible(tag < titles.size());
        layout->addWidget(cell);
        oAttachments.append(cell);
        mAttachments.append(WBSupportAttachment());
    }

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    oSendButton = new QPushButton(WBLocalizedString("Send"));
    oSendButton->setObjectName(QStringLiteral("send"));
    oSendButton->setDefault(true);
    connect(oSendButton, &QPushButton::clicked, this, &WBSupportWindowController::send);
    buttons->addWidget(oSendButton);
    layout->addLayout(buttons);

    oProgressSheet = new WBProgressSheet(this);
    oProgressSheet->setWindowModality(Qt::WindowModal);
    oProgressSheet->setWindowTitle(WBLocalizedString("Email Support"));
    auto* sheetLayout = new QVBoxLayout(oProgressSheet);
    sheetLayout->addWidget(new QLabel(WBLocalizedString("Sending message...")));
    oProgressIndicator = new QProgressBar;
    oProgressIndicator->setRange(0, 0);
    oProgressIndicator->setTextVisible(false);
    sheetLayout->addWidget(oProgressIndicator);

    resize(520, 460);
}

WBSupportWindowController::~WBSupportWindowController() = default;

void WBSupportWindowController::setRecipient(const QString& recipient)
{
    mRecipient = recipient;
    oRecipient->setText(recipient);
}

QString WBSupportWindowController::replyTo() const
{
    return oReplyTo->text();
}

void WBSupportWindowController::setReplyTo(const QString& replyTo)
{
    oReplyTo->setText(replyTo);
}

QString WBSupportWindowController::message() const
{
    return oMessage->toPlainText();
}

void WBSupportWindowController::setMessage(const QString& message)
{
    oMessage->setPlainText(message);
}

void WBSupportWindowController::openSupportEmailWindowForRecipientWithAdditionalAttachments(
    const QString& recipient, const QList<WBSupportAttachment>& attachments)
{
    // The request on its way was taken from the form as it is; it stays so until it is done.
    if (!mSending) {
        // The maker's relay takes the form; only its own support mailbox may receive it.
        const QString supportMailbox = QLatin1String(kWBSupportEmail);
        if (recipient.compare(supportMailbox, Qt::CaseInsensitive) != 0)
            WBLog(QStringLiteral("Support request addressed to %1 goes to %2")
                      .arg(recipient, supportMailbox));
        setRecipient(supportMailbox);
        const QString address = WBMeCard::formattedAddress();
        if (!address.isEmpty())
            setReplyTo(address);
    }
    WBWindowAdditions::bringForward(this);
    if (QScreen* screen = this->screen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
    if (mSending)
        return;

    using Type = WBSupportAttachment::Type;
    p_setAttachment(0, {QStringLiteral("systemInfo"), Type::Text,
                        WBSupportRequest::systemInfo(mContext.hostName, mContext.osVersion),
                        QString()});
    p_setAttachment(1,
                    {QStringLiteral("prefFile"), Type::File, mContext.preferencesFile, QString()});
    p_setAttachment(2, {QStringLiteral("logFile"), Type::File, mContext.logFile, QString()});
    // Boxes 0 to 2 are taken, so the first extra goes to box 3 and the second to box 4; those that
    // would reach kAttachmentCount are dropped without a word.
    for (int i = 0; i < attachments.size() && 3 + i < kAttachmentCount; ++i) {
        QCheckBox* cell = oAttachments.at(3 + i);
        cell->setText(attachments.at(i).name);
        cell->setVisible(true);
        p_setAttachment(3 + i, attachments.at(i));
    }
}

void WBSupportWindowController::p_setAttachment(int tag, const WBSupportAttachment& attachment)
{
    mAttachments[tag] = attachment;
    QCheckBox* cell = oAttachments.at(tag);
    // The content is tested first, since an empty optional must not be dereferenced. A text is
    // available even when empty; a file must exist at this moment.
    const bool available =
        attachment.content && (attachment.type == WBSupportAttachment::Type::Text ||
                               QFileInfo(*attachment.content).isFile());
    // An unavailable box also loses its tick, because p_request() looks at the tick and not at
    // whether the box is enabled. An available one keeps the tick it had.
    cell->setEnabled(available);
    if (!available)
        cell->setChecked(false);
}

void WBSupportWindowController::send()
{
    if (mSending)
        return;
    // Written back into the field, so the address checked here is the one p_request() reads later.
    setReplyTo(replyTo().trimmed());
    if (!WBEmailAddress::isValid(replyTo())) {
        WBAlert alert;
        alert.title = WBLocalizedString("A valid email address is needed");
        alert.window = this;
        WBAlertPresenter::runModal(alert);
        return;
    }
    // Set before the sheet and the post start, so that a second click or a close finds it true.
    mSending = true;
    oProgressSheet->open();
    // Without defaults the host is empty and so is the URL; the post then fails with status 0 and
    // is reported like other failures.
    const QUrl url = WBSupportService::endpointURL(
        mContext.defaults
            ? mContext.defaults->stringForKey(QLatin1String(WBSupportService::kHostKey))
            : QString(),
        QLatin1String(WBSupportService::kSupportRequestPath));
    // The request is copied here on the main thread, but its files are read later on the posting
    // thread. The form is also passed as the context, so the sender skips the callback, and its
    // bare this, once the form is gone.
    WBSupportRequestSender::send(
        p_request(), url, mContext.timeoutMs, this,
        [this](const WBFormPostResult& result) { p_emailFinishedSending(result); });
}

WBSupportRequest WBSupportWindowController::p_request() const
{
    WBSupportRequest request;
    request.product = WBBundle::executable();
    request.shortVersion = WBBundle::shortVersion();
    request.version = WBBundle::version();
    request.recipient = mRecipient;
    request.replyTo = replyTo();
    request.message = message();
    // isHidden() is true only for boxes hidden explicitly, whereas isVisible() would be false for
    // all of them while the window itself is not shown.
    for (int tag = 0; tag < kAttachmentCount; ++tag)
        if (!oAttachments.at(tag)->isHidden() && oAttachments.at(tag)->isChecked())
            request.attachments.append(mAttachments.at(tag));
    return request;
}

void WBSupportWindowController::p_emailFinishedSending(const WBFormPostResult& result)
{
    mStatusCode = result.status;
    // Has to be false before the form closes below, or closeEvent() would refuse.
    mSending = false;
    oProgressSheet->hide();
    WBAlert alert;
    alert.window = this;
    if (result.isDelivered()) {
        alert.title = WBLocalizedString("Message Sent");
        alert.message = WBLocalizedString("We will contact you shortly.");
        // The form may be gone by the time the alert is dismissed.
        QPointer<WBSupportWindowController> form(this);
        WBAlertPresenter::beginSheet(alert, [form](int) {
            if (form)
                form->close();
        });
        return;
    }
    alert.title = WBSupportService::failureTitle();
    alert.message = WBSupportService::failureMessage(result.failure);
    WBAlertPresenter::beginSheet(alert);
}

void WBSupportWindowController::closeEvent(QCloseEvent* event)
{
    // The request on its way reports back to this form.
    if (mSending) {
        // Closing would delete the form, the sender would then drop the callback, and the user
        // would not learn the outcome.
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}
