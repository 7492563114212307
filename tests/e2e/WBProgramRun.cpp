#include "WBProgramRun.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusReply>
#include <QDeadlineTimer>
#include <QTest>

namespace {
const QString kService = QStringLiteral("org.warblet.Warblet");
const QString kPath = QStringLiteral("/org/warblet/Warblet");
const QString kInterface = QStringLiteral("org.warblet.Warblet");
} // namespace

WBProgramRun::WBProgramRun()
{
    mProcess.setProcessChannelMode(QProcess::ForwardedChannels);
}

WBProgramRun::~WBProgramRun()
{
    if (mProcess.state() != QProcess::NotRunning) {
        mProcess.terminate();
        if (!mProcess.waitForFinished(5000)) {
            mProcess.kill();
            mProcess.waitForFinished();
        }
    }
}

QString WBProgramRun::program()
{
    return QStringLiteral(WB_TEST_BINARY_DIR "/bin/warblet");
}

bool WBProgramRun::nameIsOwned()
{
    return QDBusConnection::sessionBus().interface()->isServiceRegistered(kService);
}

bool WBProgramRun::start(const QStringList& arguments, int timeoutMs)
{
    mProcess.start(program(), arguments);
    if (!mProcess.waitForStarted())
        return false;
    return QTest::qWaitFor([&] { return mProcess.state() != QProcess::Running || nameIsOwned(); },
                           timeoutMs) &&
           mProcess.state() == QProcess::Running;
}

int WBProgramRun::runToEnd(const QStringList& arguments, int timeoutMs)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(program(), arguments);
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished();
        return -1;
    }
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

bool WBProgramRun::waitForExit(int timeoutMs)
{
    return QTest::qWaitFor([&] { return mProcess.state() == QProcess::NotRunning; }, timeoutMs);
}

QDBusMessage WBProgramRun::call(const QString& method, const QVariantList& arguments)
{
    QDBusMessage message = QDBusMessage::createMethodCall(kService, kPath, kInterface, method);
    message.setArguments(arguments);
    return QDBusConnection::sessionBus().call(message, QDBus::Block, 10000);
}

QVariant WBProgramRun::property(const QString& name)
{
    QDBusMessage message = QDBusMessage::createMethodCall(
        kService, kPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    message.setArguments({kInterface, name});
    const QDBusMessage reply = QDBusConnection::sessionBus().call(message, QDBus::Block, 10000);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return QVariant();
    return reply.arguments().first().value<QDBusVariant>().variant();
}

bool WBProgramRun::hasMappedWindow(const QString& title)
{
    QProcess search;
    search.start(QStringLiteral("xdotool"),
                 {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                  QStringLiteral("--name"), title});
    search.waitForFinished(5000);
    return search.exitCode() == 0 && !search.readAllStandardOutput().trimmed().isEmpty();
}

QString WBProgramRun::windowId(const QString& titlePattern)
{
    QProcess search;
    search.start(QStringLiteral("xdotool"),
                 {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                  QStringLiteral("--name"), titlePattern});
    search.waitForFinished(5000);
    return QString::fromLatin1(search.readAllStandardOutput())
        .split(QLatin1Char('\n'))
        .first()
        .trimmed();
}

bool WBProgramRun::click(const QString& window, int x, int y)
{
    QProcess click;
    click.start(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QStringLiteral("--window"),
                                            window, QString::number(x), QString::number(y),
                                            QStringLiteral("click"), QStringLiteral("1")});
    return click.waitForFinished(5000) && click.exitCode() == 0;
}

bool WBProgramRun::key(const QString& window, const QString& keys)
{
    QProcess focus;
    focus.start(QStringLiteral("xdotool"),
                {QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
    if (!focus.waitForFinished(5000) || focus.exitCode() != 0)
        return false;
    QProcess press;
    press.start(QStringLiteral("xdotool"), {QStringLiteral("key"), keys});
    return press.waitForFinished(5000) && press.exitCode() == 0;
}
