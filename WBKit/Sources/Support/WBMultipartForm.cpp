/*
 * Collects form parts in order and picks a boundary that does not occur in their bodies. The
 * boundary is chosen on first use and remembered until a part is added, so boundary() and
 * contentType() agree as long as both are asked for after the last part.
 */
#include "WBMultipartForm.h"

#include <QRandomGenerator>

namespace {

// Quotes in a header parameter would end it early.
QByteArray quoted(const QString& value)
{
    QByteArray bytes = value.toUtf8();
    // A line break would end the header line and start another.
    bytes.replace('"', "%22").replace('\r', "").replace('\n', "");
    return bytes;
}

} // namespace

void WBMultipartForm::addField(const QString& name, const QByteArray& value)
{
    mParts.append({"form-data; name=\"" + quoted(name) + '"', QByteArray(), value});
    // The new value may hold the boundary chosen before.
    mBoundary.clear();
}

void WBMultipartForm::addFile(const QString& name, const QString& fileName,
                              const QByteArray& contents)
{
    mParts.append({"file; name=\"" + quoted(name) + "\"; filename=\"" + quoted(fileName) + '"',
                   "application/octet-stream", contents});
    mBoundary.clear();
}

QByteArray WBMultipartForm::boundary() const
{
    if (!mBoundary.isEmpty())
        return mBoundary;
    QByteArray candidate = kBoundary;
    const auto holds = [this](const QByteArray& boundary) {
        for (const Part& part : mParts)
            if (part.body.contains("--" + boundary))
                return true;
        return false;
    };
    while (holds(candidate)) {
        quint32 words[4];
        QRandomGenerator::system()->fillRange(words);
        // The 16 random bytes give 32 hex digits, 34 characters with the "0x".
        candidate = "0x" + QByteArray(reinterpret_cast<const char*>(words), sizeof words).toHex();
    }
    mBoundary = candidate;
    return mBoundary;
}

QByteArray WBMultipartForm::contentType() const
{
    return "multipart/form-data; boundary=" + boundary();
}
