#pragma once

#include "WBMultipartForm.h"

#include <QList>
#include <QString>

#include <optional>

// One attachment choice of the support form: a text or a file sent under a field name.
struct WBSupportAttachment
{
    enum class Type
    {
        Text,
        File
    };

    QString key; // the form field's name
    Type type = Type::Text;
    std::optional<QString> content; // the text, or the file's path; none: nothing to send
    QString name;                   // the check box title of an extra attachment
};

// What one support request sends, taken from the form before the post starts, so that the
// form may change while it is on its way.
struct WBSupportRequest
{
    QString product;      // the executable's name
    QString shortVersion; // "1.0.0"
    QString version;      // "100"
    QString recipient;
    QString replyTo;
    QString message;
    QList<WBSupportAttachment> attachments; // the ticked ones, in the order of the form

    // The form: product, replyTo, recipient, message with the product information, then each
    // attachment; a file that cannot be read is left out.
    WBMultipartForm form() const;

    // The system description: host name and OS version between a rule and line breaks.
    static QString systemInfo(const QString& hostName, const QString& osVersion);
};
