/*
 * Builds the crash-report dialog in code and posts its contents as a multipart form. The caller
 * fills in the report text and runs the dialog; Send leads through send to p_sendReport, which
 * stays inside WBFormPost::post while events go on being handled. During that stretch mSending is
 * set, and send and cancel do nothing. closeForQuit can still end the post through mAbandon; send
 * then sees mQuitting and closes the dialog instead of reporting the result.
 */
#include "WBCrashReportWindowController.h"

#include "WBAlertPresenter.h"
#include "WBBundle.h"
#include "WBFormPost.h"
#include "WBLocalizedString.h"
#include "WBMeCard.h"
#include "WBMultipartForm.h"
#include "WBSupportService.h"

#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

WBCrashReportWindowController::WBCrashReportWindowController(const QUrl& endpoint, int timeoutMs,
                                                             QWidget* parent)
    : QDialog(parent), mEndpoint(endpoint), mTimeoutMs(timeoutMs)
{
    setWindowTitle(WBLocalizedString("Crash Report"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    // The margins of the program's other windows and panes.
    layout->setContentsMargins(20, 18, 20, 14);
    auto* intro = new QLabel(WBLocalizedString("%1 quit unexpectedly the last time it ran. Please "
                                               "send this report so that the problem can be "
                                               "found and fixed.")
                                 .arg(WBBundle::name()));
    intro->setWordWrap(true);
    layout->addWidget(intro);

    auto* fields = new QFormLayout;
    oEmail = new QLineEdit(WBMeCard::formattedAddress());
    oEmail->setObjectName(QStringLiteral("email"));
    fields->addRow(WBLocalizedString("Email:"), oEmail);
    layout->addLayout(fields);

    layout->addWidget(new QLabel(WBLocalizedString("What were you doing when it happened?")));
    oDescription = new QPlainTextEdit;
    oDescription->setObjectName(QStringLiteral("description"));
    // The filter sees key presses before the text edit, which would otherwise take Tab as text.
    oDescription->installEventFilter(this);
    layout->addWidget(oDescription, 1);

    layout->addWidget(new QLabel(WBLocalizedString("Report:")));
    oCrashLog = new QPlainTextEdit;
    oCrashLog->setObjectName(QStringLiteral("crashLog"));
    oCrashLog->setReadOnly(true);
    oCrashLog->setLineWrapMode(QPlainTextEdit::NoWrap);
    oCrashLog->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    layout->addWidget(oCrashLog, 2);

    auto* bottom = new QHBoxLayout;
    oSpinner = new QProgressBar;
    // An empty range makes the bar a busy indicator without a percentage.
    oSpinner->setRange(0, 0);
    oSpinner->setTextVisible(false);
    oSpinner->setMaximumWidth(120);
    oSpinner->setVisible(false);
    bottom->addWidget(oSpinner);
    oButtons = new QDialogButtonBox;
    QPushButton* sendButton =
        oButtons->addButton(WBLocalizedString("Send"), QDialogButtonBox::AcceptRole);
    sendButton->setObjectName(QStringLiteral("send"));
    sendButton->setDefault(true);
    QPushButton* cancelButton =
        oButtons->addButton(WBLocalizedString("Cancel"), QDialogButtonBox::RejectRole);
    cancelButton->setObjectName(QStringLiteral("cancel"));
    connect(sendButton, &QPushButton::clicked, this, &WBCrashReportWindowController::send);
    connect(cancelButton, &QPushButton::clicked, this, &WBCrashReportWindowController::cancel);
    bottom->addWidget(oButtons, 1);
    layout->addLayout(bottom);

    oEmail->setFocus();
    resize(640, 560);
}

void WBCrashReportWindowController::setCrashReportLog(const QString& text)
{
    // mReport is what gets posted; oCrashLog only displays the same text.
    mReport += text;
    QTextCursor end(oCrashLog->document());
    end.movePosition(QTextCursor::End);
    end.insertText(text);
    // In an empty document the view's own cursor sits at the insertion point and is pushed to the
    // end by the new text; this brings it and the view back to the top.
    oCrashLog->moveCursor(QTextCursor::Start);
}

QString WBCrashReportWindowController::email() const
{
    return oEmail->text();
}

QString WBCrashReportWindowController::description() const
{
    return oDescription->toPlainText();
}

void WBCrashReportWindowController::send()
{
    // The post handles events while it waits, so another call can arrive before this one has
    // returned.
    if (mSending)
        return;
    // An address of spaces alone counts as missing. The trimming is for this test only; the text
    // is posted as typed.
    if (mEmailMandatory && email().trimmed().isEmpty()) {
        WBAlert alert;
        alert.title = WBLocalizedString("Email address required");
        alert.message = WBLocalizedString("Please provide an email address so that we can get "
                                          "back to you if we need more information.");
        alert.window = this;
        WBAlertPresenter::runModal(alert);
        return;
    }
    oSpinner->setVisible(true);
    const WBFormPostResult result = p_sendReport();
    oSpinner->setVisible(false);
    // Comes before the look at the result: after a quit request the dialog ends with 0 even if the
    // report got through, and no alert holds up the quit. mSending is false again by now, so
    // cancel takes effect.
    if (mQuitting) {
        cancel();
        return;
    }
    if (result.isDelivered()) {
        hide();
        done(1);
        return;
    }
    WBAlert alert;
    alert.title = WBSupportService::failureTitle();
    alert.message = WBSupportService::failureMessage(result.failure);
    alert.window = this;
    WBAlertPresenter::runModal(alert);
}

void WBCrashReportWindowController::cancel()
{
    if (mSending)
        return;
    hide();
    done(0);
}

void WBCrashReportWindowController::closeForQuit()
{
    // Set before the abandon, so that send finds it when the post returns.
    mQuitting = true;
    // The post's event loop ends, and send goes on as after Cancel.
    if (mSending) {
        mAbandon.abandon();
        return;
    }
    cancel();
}

// QDialog brings Escape and the close box here; passing them to cancel makes both wait for a
// running post.
void WBCrashReportWindowController::reject()
{
    cancel();
}

WBFormPostResult WBCrashReportWindowController::p_sendReport()
{
    mSending = true;
    oButtons->setEnabled(false);
    oEmail->setReadOnly(true);
    oDescription->setReadOnly(true);
    WBMultipartForm form;
    form.addField(QStringLiteral("product"), WBBundle::executable().toUtf8());
    form.addField(QStringLiteral("crashlog"),
                  QStringLiteral("Email: %1\r\nDescription: %2\r\n\r\n###\r\n\r\n")
                          .arg(email(), description())
                          .toUtf8() +
                      mReport.toUtf8());
    const WBFormPostResult result =
        WBFormPost::post(mEndpoint, "WBCrashReporter", form, mTimeoutMs, &mAbandon);
    mSending = false;
    oButtons->setEnabled(true);
    oEmail->setReadOnly(false);
    oDescription->setReadOnly(false);
    return result;
}

bool WBCrashReportWindowController::eventFilter(QObject* watched, QEvent* event)
{
    // Tab leaves the description for the e-mail field instead of typing a tab.
    if (watched == oDescription && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Tab with Ctrl or another modifier goes on to the base class.
        if (key->key() == Qt::Key_Tab && key->modifiers() == Qt::NoModifier) {
            oEmail->setFocus(Qt::TabFocusReason);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
