#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QTcpServer>

// A small HTTP server on 127.0.0.1 for the form posts: it records every request and answers
// with a chosen status, or never.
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

    void setStatus(int status) { mStatus = status; }
    // Takes requests and keeps the connection open without answering.
    void setAnswers(bool answers) { mAnswers = answers; }

    const QList<Request>& requests() const { return mRequests; }
    bool waitForRequests(int count, int timeoutMs = 10000) const;

    // The parts of a multipart body with the boundary.
    static QList<Part> parts(const QByteArray& body, const QByteArray& boundary);
    // The value of a "name" parameter of a Content-Disposition header.
    static QByteArray dispositionName(const Part& part);

private:
    void p_read(class QTcpSocket* socket);

    QTcpServer mServer;
    int mStatus = 200;
    bool mAnswers = true;
    QList<Request> mRequests;
    QMap<QTcpSocket*, QByteArray> mPending;
};
