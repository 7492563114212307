// The program as a desktop meets it: the tray entry and the windows carry the program's icons,
// and `make install` lays out the program, its resources, its desktop entry and its icons so
// that the entry and the support scheme start the installed program on the installed resources.

#include "WBKeptFile.h"
#include "WBProgramRun.h"
#include "WBTestFiles.h"
#include "WBTestHome.h"
#include "WBTestStatusNotifierHost.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMap>
#include <QProcess>
#include <QTest>
#include <gtest/gtest.h>

#include <csignal>

namespace {

const QString kEntryName = QStringLiteral("org.warblet.Warblet.desktop");
const QList<int> kThemeSizes = {16, 22, 24, 32, 48, 64, 128, 256};

// The keys of a desktop entry's main group, with their values as written (no unescaping).
QMap<QString, QString> readDesktopEntry(const QString& path)
{
    QMap<QString, QString> keys;
    bool inMainGroup = false;
    for (const QString& line : QString::fromUtf8(WBReadFile(path)).split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1Char('[')))
            inMainGroup = line == QStringLiteral("[Desktop Entry]");
        else if (inMainGroup && line.contains(QLatin1Char('=')))
            keys.insert(line.section(QLatin1Char('='), 0, 0), line.section(QLatin1Char('='), 1));
    }
    return keys;
}

// One image of an item's IconPixmap: ARGB32 pixels in network byte order.
QImage imageFromPixmap(int width, int height, const QByteArray& bytes)
{
    if (width <= 0 || height <= 0 || bytes.size() != qsizetype(width) * height * 4)
        return QImage();
    QImage image(width, height, QImage::Format_ARGB32);
    const auto* p = reinterpret_cast<const uchar*>(bytes.constData());
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x, p += 4)
            image.setPixel(x, y, qRgba(p[1], p[2], p[3], p[0]));
    return image;
}

QVariant itemProperty(const QString& service, const QString& name)
{
    QDBusMessage get = QDBusMessage::createMethodCall(
        service, QStringLiteral("/StatusNotifierItem"),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get << QStringLiteral("org.kde.StatusNotifierItem") << name;
    const QDBusMessage reply =
        QDBusConnection::sessionBus().call(get, QDBus::Block, WBProgramRun::kReactionMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return QVariant();
    return qvariant_cast<QDBusVariant>(reply.arguments().constFirst()).variant();
}

// The images of the item's IconPixmap property, by width.
QMap<int, QImage> itemPixmaps(const QString& service)
{
    QMap<int, QImage> images;
    const QVariant value = itemProperty(service, QStringLiteral("IconPixmap"));
    if (!value.canConvert<QDBusArgument>())
        return images;
    const QDBusArgument argument = value.value<QDBusArgument>();
    argument.beginArray();
    while (!argument.atEnd()) {
        int width = 0;
        int height = 0;
        QByteArray bytes;
        argument.beginStructure();
        argument >> width >> height >> bytes;
        argument.endStructure();
        images.insert(width, imageFromPixmap(width, height, bytes));
    }
    argument.endArray();
    return images;
}

// Whether two images show the same picture, allowing for the rounding of a premultiplied copy.
bool samePicture(const QImage& a, const QImage& b)
{
    if (a.size() != b.size() || a.isNull())
        return false;
    const QImage x = a.convertToFormat(QImage::Format_ARGB32);
    const QImage y = b.convertToFormat(QImage::Format_ARGB32);
    for (int row = 0; row < x.height(); ++row)
        for (int column = 0; column < x.width(); ++column) {
            const QRgb p = x.pixel(column, row);
            const QRgb q = y.pixel(column, row);
            if (qAbs(qAlpha(p) - qAlpha(q)) > 2)
                return false;
            if (qAlpha(p) == 255 &&
                (qAbs(qRed(p) - qRed(q)) > 2 || qAbs(qGreen(p) - qGreen(q)) > 2 ||
                 qAbs(qBlue(p) - qBlue(q)) > 2))
                return false;
        }
    return true;
}

QString statusImageName(int size)
{
    return size == 22 ? QStringLiteral("menuIcon") : QStringLiteral("menuIcon_%1").arg(size);
}

QString xprop(const QString& window, const QString& property)
{
    QByteArray output;
    WBRunProgram(QStringLiteral("xprop"), {QStringLiteral("-id"), window, property}, 10000,
                 &output);
    return QString::fromUtf8(output);
}

bool processHasEnded(qint64 pid)
{
    const QByteArray stat = WBReadFile(QStringLiteral("/proc/%1/stat").arg(pid));
    // A process that has ended but is not yet reaped by its new parent is a zombie.
    return stat.isEmpty() || stat.mid(stat.lastIndexOf(')') + 2, 1) == "Z";
}

class WBDesktopIntegrationTest : public testing::Test
{
protected:
    WBTestHome home;
    WBProgramRun run;
    // A status-notifier watcher with a host, as a desktop's panel has; the program then puts
    // its entry in the tray.
    WBTestStatusNotifierHost host;
    // A program started by the desktop launcher, which this test must end.
    qint64 launchedPid = 0;

    void TearDown() override
    {
        if (launchedPid > 0 && !processHasEnded(launchedPid))
            ::kill(pid_t(launchedPid), SIGKILL);
        host.stop();
        if (HasFailure())
            WBPrintLog(home);
    }

    // Installs the build tree for the prefix as `make install` does, staged in the home folder,
    // so that what it writes outside the prefix stays there too.
    void installStaged(const QString& prefix)
    {
        const WBKeptFile manifest(QStringLiteral(WB_TEST_BINARY_DIR "/install_manifest.txt"));
        QByteArray output;
        const int status =
            WBRunProgram(QStringLiteral("/usr/bin/env"),
                         {QStringLiteral("DESTDIR=") + home.file("stage"),
                          QStringLiteral(WB_TEST_SOURCE_DIR "/scripts/install-build"),
                          QStringLiteral(WB_TEST_BINARY_DIR), prefix},
                         60000, &output);
        ASSERT_EQ(status, 0) << output.toStdString();
    }

    // Installs the build tree in place under the prefix, refreshing the desktop's caches as an
    // install that is not staged does; the polkit action that root's install writes goes to the
    // home folder, not to polkit's.
    void installInPlace(const QString& prefix)
    {
        const WBKeptFile manifest(QStringLiteral(WB_TEST_BINARY_DIR "/install_manifest.txt"));
        QByteArray output;
        const int status = WBRunProgram(
            QStringLiteral(WB_CMAKE_COMMAND),
            {QStringLiteral("-DCMAKE_INSTALL_PREFIX=") + prefix,
             QStringLiteral("-DCMAKE_INSTALL_DO_STRIP=1"),
             QStringLiteral("-DWB_POLKIT_ACTIONS_DIR=") + home.file("polkit-actions"),
             QStringLiteral("-P"), QStringLiteral(WB_TEST_BINARY_DIR "/cmake_install.cmake")},
            60000, &output);
        ASSERT_EQ(status, 0) << output.toStdString();
    }

    static QString buildImage(const QString& name)
    {
        return QStringLiteral(WB_TEST_BINARY_DIR "/Resources/images/%1.png").arg(name);
    }
};

} // namespace

TEST_F(WBDesktopIntegrationTest, TheTrayEntryAndTheWindowsShowTheProgramsIcons)
{
    ASSERT_TRUE(host.start(WBProgramRun::kReactionMs)) << host.error().toStdString();
    ASSERT_TRUE(run.start());
    const QString item = host.waitForItem(WBProgramRun::kReactionMs);
    ASSERT_FALSE(item.isEmpty());

    // The tray gets the status icon at each size it was drawn, as pixels.
    const QMap<int, QImage> pixmaps = itemPixmaps(item);
    EXPECT_EQ(pixmaps.keys(), QList<int>({16, 22, 24, 32, 48}));
    for (auto it = pixmaps.cbegin(); it != pixmaps.cend(); ++it)
        EXPECT_TRUE(samePicture(*it, QImage(buildImage(statusImageName(it.key())))))
            << "size " << it.key();

    // The window carries the program's icon, and its class is the one the entry names.
    const QString window = WBProgramRun::waitForWindow(QStringLiteral("^Warblet$"));
    ASSERT_FALSE(window.isEmpty());
    const QString icons = xprop(window, QStringLiteral("_NET_WM_ICON"));
    for (int size : {16, 32, 48, 128})
        EXPECT_TRUE(icons.contains(QStringLiteral("Icon (%1 x %1)").arg(size))) << size;
    const QString entryClass =
        readDesktopEntry(QStringLiteral(WB_TEST_SOURCE_DIR "/Resources/") + kEntryName)
            .value(QStringLiteral("StartupWMClass"));
    ASSERT_FALSE(entryClass.isEmpty());
    EXPECT_TRUE(xprop(window, QStringLiteral("WM_CLASS"))
                    .trimmed()
                    .endsWith(QStringLiteral(", \"%1\"").arg(entryClass)));

    ASSERT_TRUE(run.quit());
}

TEST_F(WBDesktopIntegrationTest, InstallLaysOutTheProgramItsResourcesItsEntryAndItsIcons)
{
    // A prefix that needs quoting in the entry's Exec.
    const QString prefix = QStringLiteral("/opt/My Apps/it's here");
    installStaged(prefix);
    const QString staged = home.file("stage") + prefix;

    EXPECT_TRUE(QFileInfo(staged + QStringLiteral("/bin/warblet")).isExecutable());

    // Everything the build tree holds for the program is installed beside it, as it is.
    const QString resources = staged + QStringLiteral("/share/warblet/");
    QStringList generated = {QStringLiteral("Info.plist")};
    for (QDirIterator it(QStringLiteral(WB_TEST_BINARY_DIR "/Resources/images"),
                         {QStringLiteral("*.png")});
         it.hasNext();) {
        it.next();
        generated << QStringLiteral("images/") + it.fileName();
    }
    EXPECT_GT(generated.size(), 40);
    for (const QString& name : generated)
        EXPECT_EQ(WBReadFile(resources + name),
                  WBReadFile(QStringLiteral(WB_TEST_BINARY_DIR "/Resources/") + name))
            << name.toStdString();
    for (const char* name : {"effects.plist", "SystemActions.plist", "Credits.html"})
        EXPECT_EQ(
            WBReadFile(resources + QLatin1String(name)),
            WBReadFile(QStringLiteral(WB_TEST_SOURCE_DIR "/Resources/") + QLatin1String(name)))
            << name;

    // The entry is valid, names the installed program and hands it the URL.
    const QString entry = staged + QStringLiteral("/share/applications/") + kEntryName;
    QByteArray validation;
    EXPECT_EQ(WBRunProgram(QStringLiteral("desktop-file-validate"), {entry}, 20000, &validation),
              0);
    EXPECT_EQ(validation, QByteArray());
    const QMap<QString, QString> keys = readDesktopEntry(entry);
    EXPECT_EQ(keys.value(QStringLiteral("Exec")),
              QStringLiteral("\"%1/bin/warblet\" %u").arg(prefix));
    EXPECT_EQ(keys.value(QStringLiteral("Icon")), QStringLiteral("org.warblet.Warblet"));
    EXPECT_EQ(keys.value(QStringLiteral("MimeType")),
              QStringLiteral("x-scheme-handler/warblet-support;"));
    EXPECT_EQ(keys.value(QStringLiteral("Categories")),
              QStringLiteral("AudioVideo;Audio;Recorder;"));

    // The icon theme has the program's icon at every size, each drawn at its own size.
    for (int size : kThemeSizes) {
        const QString icon =
            QStringLiteral("%1/share/icons/hicolor/%2x%2/apps/org.warblet.Warblet.png")
                .arg(staged, QString::number(size));
        EXPECT_EQ(QImage(icon).size(), QSize(size, size)) << icon.toStdString();
        EXPECT_EQ(WBReadFile(icon), WBReadFile(buildImage(QStringLiteral("appIcon_%1").arg(size))));
    }
}

TEST_F(WBDesktopIntegrationTest, TheSupportSchemeStartsTheInstalledProgramOnItsOwnResources)
{
    const QString prefix = home.file("My Apps/it's here");
    installInPlace(prefix);
    // The installed status icons are marked, so that the tray shows which copy was read.
    const QRgb mark = qRgb(0xff, 0x00, 0xff);
    for (int size : {16, 22, 24, 32, 48}) {
        QImage marked(size, size, QImage::Format_ARGB32);
        marked.fill(mark);
        ASSERT_TRUE(marked.save(
            QStringLiteral("%1/share/warblet/images/%2.png").arg(prefix, statusImageName(size))));
    }
    ASSERT_TRUE(host.start(WBProgramRun::kReactionMs)) << host.error().toStdString();

    // The desktop's launcher finds the handler of the scheme and runs its entry's Exec.
    const QString url = QStringLiteral("warblet-support://nobody@example.org");
    QProcess launcher;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_DATA_DIRS"),
                       prefix + QStringLiteral("/share:/usr/share"));
    launcher.setProcessEnvironment(environment);
    launcher.setProcessChannelMode(QProcess::MergedChannels);
    launcher.start(QStringLiteral("gio"), {QStringLiteral("open"), url});
    ASSERT_TRUE(launcher.waitForFinished(20000));
    EXPECT_EQ(launcher.exitCode(), 0) << launcher.readAll().toStdString();
    ASSERT_TRUE(
        QTest::qWaitFor([] { return WBProgramRun::nameIsOwned(); }, WBProgramRun::kReactionMs));

    QDBusMessage owner = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetConnectionUnixProcessID"));
    owner << QStringLiteral("org.warblet.Warblet");
    const QDBusMessage pid = QDBusConnection::sessionBus().call(owner);
    ASSERT_EQ(pid.type(), QDBusMessage::ReplyMessage);
    launchedPid = pid.arguments().constFirst().toLongLong();
    ASSERT_GT(launchedPid, 0);
    EXPECT_EQ(QFileInfo(QStringLiteral("/proc/%1/exe").arg(launchedPid)).canonicalFilePath(),
              QFileInfo(prefix + QStringLiteral("/bin/warblet")).canonicalFilePath());
    EXPECT_EQ(WBReadFile(QStringLiteral("/proc/%1/cmdline").arg(launchedPid)).split('\0'),
              QList<QByteArray>({(prefix + QStringLiteral("/bin/warblet")).toUtf8(), url.toUtf8(),
                                 QByteArray()}));
    // Its own shared libraries, where it has them, are the installed ones.
    const QByteArray maps = WBReadFile(QStringLiteral("/proc/%1/maps").arg(launchedPid));
    const QByteArray installedLibraries =
        QFileInfo(prefix + QStringLiteral("/lib/warblet")).canonicalFilePath().toUtf8() + '/';
    for (const QByteArray& line : maps.split('\n')) {
        const qsizetype path = line.indexOf('/');
        if (path < 0 || !line.contains("/libWB"))
            continue;
        EXPECT_TRUE(line.mid(path).startsWith(installedLibraries)) << line.toStdString();
    }

    // Its tray entry shows the installed images, not those of the build tree.
    const QString item = host.waitForItem(WBProgramRun::kReactionMs);
    ASSERT_FALSE(item.isEmpty());
    const QMap<int, QImage> pixmaps = itemPixmaps(item);
    ASSERT_FALSE(pixmaps.isEmpty());
    for (const QImage& image : pixmaps)
        EXPECT_EQ(image.pixel(image.width() / 2, image.height() / 2), mark);

    ASSERT_EQ(run.call(QStringLiteral("Quit")).type(), QDBusMessage::ReplyMessage);
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return processHasEnded(launchedPid); }, WBProgramRun::kReactionMs));
}
