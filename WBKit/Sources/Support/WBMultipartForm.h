#pragma once

#include "WBFormPart.h"

#include <QByteArray>
#include <QList>
#include <QString>

// The parts of a "multipart/form-data" post, in order: plain fields and files.
class WBMultipartForm
{
public:
    // The boundary the service expects; another is made only when a part holds it.
    static constexpr const char* kBoundary = "0xKhTmLbOuNdArY";

    void addField(const QString& name, const QByteArray& value);
    // Sent as "Content-Disposition: file" with the type "application/octet-stream".
    void addFile(const QString& name, const QString& fileName, const QByteArray& contents);

    QByteArray boundary() const;
    // "multipart/form-data; boundary=<boundary>"
    QByteArray contentType() const;

    using Part = WBFormPart;
    const QList<Part>& parts() const { return mParts; }

private:
    QList<Part> mParts;
    mutable QByteArray mBoundary;
};
