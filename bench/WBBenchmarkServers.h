#pragma once

#include "WBTestHTTPServer.h"

#include <QCoreApplication>
#include <QString>
#include <QThread>

#include <functional>
#include <memory>

// Two local HTTP servers, the one posted to and another one, on a thread of their own: they serve
// as fast as the client takes while the benchmark's thread waits, and their buffers are not the
// benchmark's. They are used only through run.
struct WBBenchmarkServers
{
    QThread thread;
    QObject context;
    std::unique_ptr<WBTestHTTPServer> server;
    std::unique_ptr<WBTestHTTPServer> elsewhere;
    bool listening = false;
    // Their supportServiceHost settings, once listening.
    QString host;
    QString elsewhereHost;

    WBBenchmarkServers()
    {
        context.moveToThread(&thread);
        thread.start();
        run([this] {
            server = std::make_unique<WBTestHTTPServer>();
            elsewhere = std::make_unique<WBTestHTTPServer>();
            listening = server->listen() && elsewhere->listen();
            host = server->hostSetting();
            elsewhereHost = elsewhere->hostSetting();
        });
    }
    ~WBBenchmarkServers()
    {
        run([this] {
            server.reset();
            elsewhere.reset();
            context.moveToThread(QCoreApplication::instance()->thread());
        });
        thread.quit();
        thread.wait();
    }
    // Runs the work on the servers' thread and waits for it.
    void run(const std::function<void()>& work)
    {
        QMetaObject::invokeMethod(&context, work, Qt::BlockingQueuedConnection);
    }
    // Posts once to each answer that would keep a post going (an endless body, 1 GB announced,
    // a byte every 100 ms, a 307 to the other server at that path), set up before its post;
    // then how many connections the redirect reached.
    int postToEachHostileAnswer(const QByteArray& path,
                                const std::function<void(const char* answer)>& post)
    {
        const struct
        {
            const char* name;
            WBTestHTTPServer::Body body;
            bool redirects;
        } answers[] = {{"endless chunked body", WBTestHTTPServer::Body::Endless, false},
                       {"1 GB Content-Length", WBTestHTTPServer::Body::AnnouncedLimit, false},
                       {"one byte every 100 ms", WBTestHTTPServer::Body::Drip, false},
                       {"307 to another port", WBTestHTTPServer::Body::Empty, true}};
        for (const auto& answer : answers) {
            run([&] {
                server->setBody(answer.body);
                if (answer.redirects)
                    server->redirectNext(elsewhereHost.toLatin1() + path);
            });
            post(answer.name);
        }
        int connections = 0;
        run([&] { connections = elsewhere->connections(); });
        return connections;
    }
};
