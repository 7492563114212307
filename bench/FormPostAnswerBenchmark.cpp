// A form post to local servers whose answers a client must give up: an endless body, a body
// announced as 1 GB, a one-byte drip and a redirect to another server. For each: the time until
// the post ends (the failure alert follows at once), its status, and how far the resident memory
// rose above its level before the post (VmHWM, reset before each post). The servers run on a
// thread of their own; the few megabytes a long body keeps queued there count too
// (CrashReportMemoryBenchmark measures the program alone).

#include "WBBenchmarkServers.h"
#include "WBFormPost.h"
#include "WBMultipartForm.h"
#include "WBProcessStatus.h"
#include "WBSupportService.h"
#include "WBTestHome.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>

#include <cstdio>

namespace {

long statusKilobytes(const QByteArray& field)
{
    return WBStatusKilobytes(QStringLiteral("self"), field);
}

// Sets the peak resident memory back to the present one.
void resetPeak()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

struct Figure
{
    int status = 0;
    qint64 milliseconds = 0;
    long risenKilobytes = 0;
};

Figure post(const QString& hostSetting)
{
    WBMultipartForm form;
    form.addField(QStringLiteral("product"), "warblet");
    const QUrl url =
        WBSupportService::endpointURL(hostSetting, QStringLiteral("/email/support_request"));
    resetPeak();
    const long idle = statusKilobytes("VmRSS:");
    QElapsedTimer clock;
    clock.start();
    Figure figure;
    figure.status =
        WBFormPost::post(url, "WBSupportEmail", form, WBSupportService::kTimeoutMs).status;
    figure.milliseconds = clock.elapsed();
    figure.risenKilobytes = statusKilobytes("VmHWM:") - idle;
    return figure;
}

void print(const char* name, const Figure& figure)
{
    std::printf("%-28s status %3d after %6.1f s, resident memory %8.1f MB above idle\n", name,
                figure.status, figure.milliseconds / 1000.0, figure.risenKilobytes / 1024.0);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    WBTestHome home;
    WBBenchmarkServers servers;
    if (!servers.listening)
        return 1;
    // A first post loads the network module and sets up what every post shares.
    print("plain answer", post(servers.host));
    const int connections = servers.postToEachHostileAnswer(
        "/email/support_request", [&](const char* answer) { print(answer, post(servers.host)); });
    std::printf("connections the redirect reached: %d\n", connections);
    return 0;
}
