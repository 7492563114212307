/*
 * Plays a web service for the tests on the loopback address and keeps what it was sent. Bytes are
 * gathered per socket until a whole request is there; it is then recorded and, unless answers are
 * turned off, met with a redirect or with the chosen status and body. Long bodies are written
 * piece by piece as the client reads them. It all runs on signals in the caller's thread, so
 * nothing moves unless that thread's event loop runs. The static helpers take a recorded multipart
 * body apart again.
 */
#include "WBTestHTTPServer.h"

#include <QRegularExpression>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

constexpr int kChunkBytes = 64 * 1024;
// A refill stops once this much is waiting in the socket, which keeps memory bounded when the
// client reads slowly or not at all.
constexpr qint64 kQueuedBytes = 4 * 1024 * 1024;

// Names are lower-cased so that lookups needn't care about case. The first colon splits the line,
// so a value may contain more of them; a repeated name keeps its last value, and lines without a
// name are skipped.
QMap<QByteArray, QByteArray> headerLines(const QList<QByteArray>& lines)
{
    QMap<QByteArray, QByteArray> headers;
    for (const QByteArray& line : lines) {
        const qsizetype colon = line.indexOf(':');
        if (colon > 0)
            headers.insert(line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed());
    }
    return headers;
}

} // namespace

WBTestHTTPServer::WBTestHTTPServer()
{
    connect(&mServer, &QTcpServer::newConnection, this, [this] {
        // One signal may stand for several waiting connections, hence the loop.
        while (QTcpSocket* socket = mServer.nextPendingConnection()) {
            ++mConnections;
            socket->setParent(this);
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { p_read(socket); });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            // The map is keyed by address, and a later socket may get the same one; without this
            // it would start with the old one's leftover bytes.
            connect(socket, &QObject::destroyed, this, [this, socket] { mPending.remove(socket); });
        }
    });
}

bool WBTestHTTPServer::listen()
{
    // Without a port given, the system picks a free one, so hostSetting() is useful only after
    // this call.
    return mServer.listen(QHostAddress::LocalHost);
}

QString WBTestHTTPServer::hostSetting() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(port());
}

bool WBTestHTTPServer::waitForRequests(int count, int timeoutMs) const
{
    return QTest::qWaitFor([&] { return mRequests.size() >= count; }, timeoutMs);
}

void WBTestHTTPServer::p_read(QTcpSocket* socket)
{
    QByteArray& data = mPending[socket];
    data += socket->readAll();
    const qsizetype headerEnd = data.indexOf("\r\n\r\n");
    if (headerEnd < 0)
        return;
    QList<QByteArray> lines = data.left(headerEnd).split('\n');
    for (QByteArray& line : lines)
        line = line.trimmed();
    const QList<QByteArray> requestLine = lines.takeFirst().split(' ');
    Request request;
    request.method = requestLine.value(0);
    request.path = requestLine.value(1);
    request.headers = headerLines(lines);
    // A missing header gives 0, so a request without a body is complete at the end of its headers.
    const qsizetype length = request.headers.value("content-length").toLongLong();
    // The 4 is the blank line: with headers of 200 bytes and a length of 50, 254 bytes must be
    // there. Until then the data stays in mPending for the next call.
    if (data.size() < headerEnd + 4 + length)
        return;
    request.body = data.mid(headerEnd + 4, length);
    data.clear();
    // Recorded before the answer, and also when there is none, so waitForRequests() works with a
    // silent server.
    mRequests.append(request);
    if (mAnswers)
        p_answer(socket);
}

void WBTestHTTPServer::p_answer(QTcpSocket* socket)
{
    if (!mRedirect.isEmpty()) {
        // A 307 asks the client to repeat the same method and body, so one that followed it would
        // post the form to the other server.
        socket->write("HTTP/1.1 307 Temporary Redirect\r\nLocation: " + mRedirect +
                      "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        mRedirect.clear();
        socket->disconnectFromHost();
        return;
    }
    const QByteArray statusLine =
        QByteArray("HTTP/1.1 ") + QByteArray::number(mStatus) + " Answer\r\n";
    switch (mBody) {
    case Body::Empty:
        socket->write(statusLine + "Content-Length: 0\r\nConnection: close\r\n\r\n");
        socket->disconnectFromHost();
        return;
    case Body::Endless:
        socket->write(statusLine + "Transfer-Encoding: chunked\r\n\r\n");
        break;
    case Body::AnnouncedLimit:
        socket->write(statusLine + "Content-Length: " + QByteArray::number(kBodyLimit) +
                      "\r\n\r\n");
        break;
    case Body::Drip: {
        socket->write(statusLine + "Content-Length: " + QByteArray::number(kDripBytes) +
                      "\r\n\r\n");
        // As a child of the socket, the timer ends with the connection.
        auto* drip = new QTimer(socket);
        connect(drip, &QTimer::timeout, socket, [socket, drip, sent = 0]() mutable {
            socket->write("x");
            if (++sent == kDripBytes)
                drip->stop();
        });
        drip->start(kDripIntervalMs);
        return;
    }
    }
    // The count must outlive this call, as each bytesWritten signal carries on from it. The
    // connected lambda holds it for as long as the socket exists.
    auto sent = std::make_shared<qint64>(0);
    connect(socket, &QTcpSocket::bytesWritten, socket,
            [this, socket, sent] { p_writeBody(socket, sent.get()); });
    p_writeBody(socket, sent.get());
}

void WBTestHTTPServer::p_writeBody(QTcpSocket* socket, qint64* sent)
{
    // Some chunks queued ahead: the client sets the pace, not how often this loop runs.
    const QByteArray bytes(kChunkBytes, 'x');
    while (socket->bytesToWrite() < kQueuedBytes && *sent < kBodyLimit) {
        *sent += kChunkBytes;
        // Each chunk is led by its size in hexadecimal, 10000 for 65536 bytes, and the last one is
        // followed by the empty chunk that ends the body.
        if (mBody == Body::Endless)
            socket->write(QByteArray::number(kChunkBytes, 16) + "\r\n" + bytes + "\r\n" +
                          (*sent >= kBodyLimit ? "0\r\n\r\n" : ""));
        else
            socket->write(bytes);
    }
}

QList<WBTestHTTPServer::Part> WBTestHTTPServer::parts(const QByteArray& body,
                                                      const QByteArray& boundary)
{
    QList<Part> parts;
    const QByteArray delimiter = "--" + boundary;
    qsizetype start = body.indexOf(delimiter + "\r\n");
    while (start >= 0) {
        start += delimiter.size() + 2;
        const qsizetype headerEnd = body.indexOf("\r\n\r\n", start);
        // The line break before a delimiter belongs to the delimiter, so it isn't counted as
        // content.
        const qsizetype next = body.indexOf("\r\n" + delimiter, start);
        if (headerEnd < 0 || next < 0)
            break;
        Part part;
        part.headers = headerLines(body.mid(start, headerEnd - start).split('\n'));
        part.content = body.mid(headerEnd + 4, next - headerEnd - 4);
        parts.append(part);
        start = body.indexOf(delimiter + "\r\n", next + 2);
        // After the last part comes the closing delimiter, which has two more dashes instead of a
        // line break, so the search doesn't match there and the loop ends.
        if (start != next + 2)
            break;
    }
    return parts;
}

QByteArray WBTestHTTPServer::dispositionName(const Part& part)
{
    // The word boundary keeps filename= from matching. Without any name the result is empty.
    static const QRegularExpression name(QStringLiteral("\\bname=\"([^\"]*)\""));
    return name.match(QString::fromUtf8(part.headers.value("content-disposition")))
        .captured(1)
        .toUtf8();
}
