#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QTcpServer>

// A small HTTP server on 127.0.0.1 for the form posts: it records every request and answers
// with a chosen status, or never, or with an answer that a client must not wait out.
class WBTestHTTPServer : public QObject
{
    Q_OBJECT

public:
    struct Request
    {
        QByteArray method;
        QByteArray path;
        QMap<QByteArray, QByteArray> headers; // names in lower case
        QByteArray body;
    };
    struct Part
    {
        QMap<QByteArray, QByteArray> headers; // names in lower case
        QByteArray content;
    };

    WBTestHTTPServer();

    bool listen();
    void close() { mServer.close(); }
    quint16 port() const { return mServer.serverPort(); }
    // The value of the service host setting that reaches this server.
    QString hostSetting() const;

    // The body after an answer's head: none, or one that a client has to give up.
    enum class Body
    {
        Empty,
        // Chunked, 64 KB a chunk as fast as the client takes it, up to kBodyLimit.
        Endless,
        // Announced as kBodyLimit bytes, and sent as Endless is.
        AnnouncedLimit,
        // Announced as kDripBytes bytes, sent one byte every kDripIntervalMs.
        Drip,
    };
    static constexpr qint64 kBodyLimit = qint64(1) << 30;
    static constexpr int kDripBytes = 300;
    static constexpr int kDripIntervalMs = 100;

    void setStatus(int status) { mStatus = status; }
    // Takes requests and keeps the connection open without answering.
    void setAnswers(bool answers) { mAnswers = answers; }
    void setBody(Body body) { mBody = body; }
    // Answers the next request with "307 Temporary Redirect" to the location.
    void redirectNext(const QByteArray& location) { mRedirect = location; }

    // Connections taken since listen, a request on them or not.
    int connections() const { return mConnections; }

    const QList<Request>& requests() const { return mRequests; }
    bool waitForRequests(int count, int timeoutMs = 10000) const;

    // The parts of a multipart body with the boundary.
    static QList<Part> parts(const QByteArray& body, const QByteArray& boundary);
    // The value of a "name" parameter of a Content-Disposition header.
    static QByteArray dispositionName(const Part& part);

private:
    void p_read(class QTcpSocket* socket);
    void p_answer(QTcpSocket* socket);
    void p_writeBody(QTcpSocket* socket, qint64* sent);

    QTcpServer mServer;
    int mStatus = 200;
    bool mAnswers = true;
    Body mBody = Body::Empty;
    QByteArray mRedirect;
    int mConnections = 0;
    QList<Request> mRequests;
    QMap<QTcpSocket*, QByteArray> mPending;
};
