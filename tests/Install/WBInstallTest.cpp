// The build tree installed into temporary folders, as `make install` and a package build do:
// where the polkit action of the wake helper tool's install run goes, and that it names the
// tool the install put in place, by the path the program hands pkexec; that the programs are
// installed stripped, that the README's way of removing an install removes it, and what a
// system install says when it cannot become root.

#include "WBKeptFile.h"
#include "WBShippedWakeplanner.h"
#include "WBWakeplannerDigest.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kPolicyName = QStringLiteral("org.warblet.Warblet.wakeplanner.policy");
const QString kPolkitActions = QStringLiteral("/usr/share/polkit-1/actions");
const QString kToolUnderPrefix = QStringLiteral("/libexec/warblet/wakeplanner");
// Every install of the whole build tree rewrites it; the tests put it back.
const QString kManifest = QStringLiteral(WB_TEST_BINARY_DIR "/install_manifest.txt");
const QString kInstallScript = QStringLiteral(WB_TEST_SOURCE_DIR "/scripts/install-build");

std::string text(const QString& string)
{
    return string.toStdString();
}

struct Finished
{
    int status = -1;
    QString output;
};

// Runs the program to its end with this environment, DESTDIR set when stage is not empty.
Finished run(const QString& program, const QStringList& arguments, const QString& stage = {})
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DESTDIR"));
    if (!stage.isEmpty())
        environment.insert(QStringLiteral("DESTDIR"), stage);
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    Finished result;
    if (!process.waitForFinished(240000) || process.exitStatus() != QProcess::NormalExit)
        return result;
    result.status = process.exitCode();
    result.output = QString::fromLocal8Bit(process.readAll());
    return result;
}

// The install script of the whole build tree, or of one of its folders, run with these
// variables: what `cmake --install` runs, with variables it does not take.
Finished runInstallScript(const QString& folder, const QMap<QString, QString>& variables,
                          const QString& user = {})
{
    QStringList arguments;
    for (auto it = variables.begin(); it != variables.end(); ++it)
        arguments << QStringLiteral("-D%1=%2").arg(it.key(), it.value());
    arguments << QStringLiteral("-P")
              << QStringLiteral(WB_TEST_BINARY_DIR "/%1/cmake_install.cmake").arg(folder);
    if (user.isEmpty())
        return run(QStringLiteral(WB_TEST_CMAKE), arguments);
    return run(QStringLiteral("/usr/sbin/runuser"),
               QStringList{QStringLiteral("-u"), user, QStringLiteral("--"),
                           QStringLiteral(WB_TEST_CMAKE)} +
                   arguments);
}

// `make install` of the build tree for the prefix, staged in a temporary folder; the build
// tree's list of installed files is put back afterwards.
struct StagedInstall
{
    explicit StagedInstall(const QString& forPrefix)
        : prefix(forPrefix),
          result(stage.isValid() ? run(kInstallScript, {QStringLiteral(WB_TEST_BINARY_DIR), prefix},
                                       stage.path())
                                 : Finished())
    {
    }

    // Where the install put that path of the prefix.
    QString staged(const QString& underPrefix) const { return stage.path() + prefix + underPrefix; }

    QTemporaryDir stage;
    const WBKeptFile manifest{kManifest};
    const QString prefix;
    const Finished result;
};

// The ELF sections of the file whose names start with the text, as readelf lists them; "?" when
// the file could not be read as ELF.
QStringList sectionsStartingWith(const QString& path, const QString& start)
{
    const Finished listing =
        run(QStringLiteral("readelf"), {QStringLiteral("-S"), QStringLiteral("-W"), path});
    if (listing.status != 0 || !listing.output.contains(QLatin1String(" .text ")))
        return {QStringLiteral("?")};
    QStringList found;
    static const QRegularExpression name(QStringLiteral("\\]\\s+(\\S+)"));
    for (const QString& line : listing.output.split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch match = name.match(line);
        if (match.hasMatch() && match.captured(1).startsWith(start))
            found << match.captured(1);
    }
    return found;
}

struct Policy
{
    bool read = false;
    QString action;
    QMap<QString, QString> values;
};

Policy readPolicy(const QString& path)
{
    Policy policy;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return policy;
    QXmlStreamReader xml(&file);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("action"))
            policy.action = xml.attributes().value(QLatin1String("id")).toString();
        else if (xml.name() == QLatin1String("annotate")) {
            const QString key = xml.attributes().value(QLatin1String("key")).toString();
            policy.values.insert(key, xml.readElementText());
        } else if (xml.name().startsWith(QLatin1String("allow_")))
            policy.values.insert(xml.name().toString(), xml.readElementText());
    }
    policy.read = !xml.hasError();
    return policy;
}

QString execPath(const Policy& policy)
{
    return policy.values.value(QStringLiteral("org.freedesktop.policykit.exec.path"));
}

void expectTheInstallRunAsksForAnAdministrator(const Policy& policy)
{
    EXPECT_EQ(text(policy.action), "org.warblet.Warblet.wakeplanner.install");
    for (const char* who : {"allow_any", "allow_inactive", "allow_active"})
        EXPECT_EQ(text(policy.values.value(QLatin1String(who))), "auth_admin") << who;
}

// A package build: the install staged in a folder (DESTDIR) for a prefix of the system.
TEST(InstallTest, AStagedInstallPutsTheActionWherePolkitReadsItNamingTheToolOfItsPrefix)
{
    // A prefix of the configure's and others; the last one needs its XML escaped.
    for (const QString& prefix : {QStringLiteral("/usr/local"), QStringLiteral("/usr"),
                                  QStringLiteral("/opt/Warblet & <Co>")}) {
        SCOPED_TRACE(text(prefix));
        const StagedInstall staged(prefix);
        const QTemporaryDir& stage = staged.stage;
        const Finished& install = staged.result;
        ASSERT_EQ(install.status, 0) << text(install.output);

        const Policy policy = readPolicy(stage.path() + kPolkitActions + '/' + kPolicyName);
        ASSERT_TRUE(policy.read) << text(install.output);
        expectTheInstallRunAsksForAnAdministrator(policy);
        EXPECT_EQ(text(execPath(policy)), text(prefix + kToolUnderPrefix));
        if (prefix != QLatin1String("/usr")) {
            EXPECT_FALSE(QFileInfo::exists(stage.path() + prefix + "/share/polkit-1"))
                << "polkit reads no actions there";
        }

        // The action's tool is the one installed, with the bytes the program accepts, beside
        // the program that looks for it there.
        const WBShippedWakeplanner tool(stage.path() + execPath(policy));
        ASSERT_TRUE(tool.isOpen());
        EXPECT_EQ(text(tool.md5Digest()), kWBWakeplannerDigest);
        EXPECT_TRUE(QFileInfo(stage.path() + prefix + "/bin/warblet").isExecutable());

        // The list of installed files names them as installed, the action among them.
        QFile list(kManifest);
        ASSERT_TRUE(list.open(QIODevice::ReadOnly));
        const QStringList listed =
            QString::fromUtf8(list.readAll()).split('\n', Qt::SkipEmptyParts);
        EXPECT_TRUE(listed.contains(kPolkitActions + '/' + kPolicyName));
        for (const QString& file : listed)
            EXPECT_TRUE(QFileInfo(stage.path() + file).isFile()) << text(file);
        EXPECT_EQ(text(QDir::cleanPath(stage.path() + prefix + "/bin/.." + kToolUnderPrefix)),
                  text(tool.path()));
    }
}

// `sudo make install`: root's own install. The program hands pkexec its tool with every link
// resolved, which is the path the action must name for pkexec to match it.
TEST(InstallTest, RootsInstallNamesTheToolByThePathTheProgramHandsPkexec)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root: an install by anyone else writes no polkit action";
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString real = folder.filePath(QStringLiteral("real"));
    const QString prefix = folder.filePath(QStringLiteral("prefix"));
    const QString actions = folder.filePath(QStringLiteral("actions"));
    ASSERT_TRUE(QDir().mkpath(real));
    ASSERT_TRUE(QFile::link(real, prefix));

    const WBKeptFile manifest(kManifest);
    const Finished install =
        runInstallScript(QStringLiteral("."), {{QStringLiteral("CMAKE_INSTALL_PREFIX"), prefix},
                                               {QStringLiteral("WB_POLKIT_ACTIONS_DIR"), actions}});
    ASSERT_EQ(install.status, 0) << text(install.output);

    const Policy policy = readPolicy(actions + '/' + kPolicyName);
    ASSERT_TRUE(policy.read) << text(install.output);
    expectTheInstallRunAsksForAnAdministrator(policy);
    const WBShippedWakeplanner tool(prefix + kToolUnderPrefix);
    ASSERT_TRUE(tool.isOpen());
    EXPECT_EQ(text(execPath(policy)), text(tool.path()));
    EXPECT_EQ(text(execPath(policy)), text(QFileInfo(real).canonicalFilePath() + kToolUnderPrefix));
    EXPECT_EQ(text(tool.md5Digest()), kWBWakeplannerDigest);
    EXPECT_TRUE(tool.isRootsAlone()) << "the program hands this tool to pkexec";
    struct stat info;
    ASSERT_EQ(::stat(QFile::encodeName(actions + '/' + kPolicyName).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0644u);
}

// `make install` into the home folder: the tool is the user's own, which the program never
// hands to pkexec, so no action is written and the install says why.
TEST(InstallTest, AUsersInstallWritesNoActionAndSaysThatItWillNotWakeTheComputer)
{
    QString user;
    const passwd* nobody = ::getpwnam("nobody");
    if (::geteuid() == 0) {
        if (!nobody || ::access("/usr/sbin/runuser", X_OK) != 0)
            GTEST_SKIP() << "no unprivileged user \"nobody\" to install as";
        user = QStringLiteral("nobody");
        const Finished reach =
            run(QStringLiteral("/usr/sbin/runuser"),
                {QStringLiteral("-u"), user, QStringLiteral("--"), QStringLiteral("test"),
                 QStringLiteral("-r"),
                 QStringLiteral(WB_TEST_BINARY_DIR "/waketool/cmake_install.cmake"),
                 QStringLiteral("-a"), QStringLiteral("-r"),
                 QStringLiteral(WB_TEST_BUILT_WAKEPLANNER)});
        if (reach.status != 0)
            GTEST_SKIP() << "\"nobody\" may not read the build tree";
    }
    // In /tmp, which another user can reach.
    QTemporaryDir folder(QStringLiteral("/tmp/wb-install-XXXXXX"));
    ASSERT_TRUE(folder.isValid());
    const QString home = folder.filePath(QStringLiteral("home"));
    const QString actions = folder.filePath(QStringLiteral("actions"));
    for (const QString& made : {home, actions}) {
        ASSERT_TRUE(QDir().mkpath(made));
        if (!user.isEmpty()) {
            ASSERT_EQ(::chown(QFile::encodeName(made).constData(), nobody->pw_uid, nobody->pw_gid),
                      0);
        }
    }
    ASSERT_TRUE(QFile::setPermissions(
        folder.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                           QFileDevice::ReadOther | QFileDevice::ExeOther));

    // The tool's folder alone, whose install writes no list of installed files in the build
    // tree; the action's folder may be written, so nothing but the install's choice keeps the
    // action out of it.
    const QString prefix = home + QStringLiteral("/.local");
    const Finished install = runInstallScript(QStringLiteral("waketool"),
                                              {{QStringLiteral("CMAKE_INSTALL_PREFIX"), prefix},
                                               {QStringLiteral("WB_POLKIT_ACTIONS_DIR"), actions}},
                                              user);
    ASSERT_EQ(install.status, 0) << text(install.output);
    EXPECT_TRUE(QFileInfo(prefix + kToolUnderPrefix).isFile()) << text(install.output);
    EXPECT_TRUE(QDir(actions).isEmpty());
    EXPECT_TRUE(install.output.contains(QStringLiteral("Not installing the polkit action")))
        << text(install.output);
    EXPECT_TRUE(install.output.contains(QStringLiteral("will not wake the computer from sleep")))
        << text(install.output);
    EXPECT_FALSE(WBShippedWakeplanner(prefix + kToolUnderPrefix).isRootsAlone());
}

// The installed programs and libraries carry no debug information; the build tree's program
// keeps it.
TEST(InstallTest, TheInstallIsStripped)
{
    const StagedInstall install(QStringLiteral("/usr/local"));
    ASSERT_EQ(install.result.status, 0) << text(install.result.output);

    QStringList programs = {install.staged(QStringLiteral("/bin/warblet")),
                            install.staged(QStringLiteral("/bin/warblet-helper")),
                            install.staged(kToolUnderPrefix)};
    for (QDirIterator it(install.staged(QStringLiteral("/lib/warblet")), {QStringLiteral("*.so")},
                         QDir::Files);
         it.hasNext();)
        programs << it.next();
    EXPECT_GE(programs.size(), 4) << "the network module";
    for (const QString& program : programs)
        EXPECT_EQ(text(sectionsStartingWith(program, QStringLiteral(".debug")).join(' ')), "")
            << text(program);
    EXPECT_EQ(text(sectionsStartingWith(QStringLiteral(WB_TEST_BINARY_DIR "/bin/warblet"),
                                        QStringLiteral(".debug_info"))
                       .join(' ')),
              ".debug_info");
}

// The README says how to remove an install; its command, run as written (with build/ the build
// tree of these tests), removes every file the last install put in place, the polkit action of
// root's install among them, and nothing else but the desktop's caches.
TEST(InstallTest, TheReadmesRemovalCommandRemovesEveryFileOfTheInstall)
{
    QFile readme(QStringLiteral(WB_TEST_SOURCE_DIR "/README.md"));
    ASSERT_TRUE(readme.open(QIODevice::ReadOnly));
    const QString words = QString::fromUtf8(readme.readAll()).replace(QLatin1Char('\n'), ' ');
    const QRegularExpressionMatch sentence =
        QRegularExpression(QStringLiteral("To remove an install, run `([^`]*)`")).match(words);
    ASSERT_TRUE(sentence.hasMatch());
    QString command = sentence.captured(1);
    ASSERT_TRUE(command.contains(QLatin1String("build/install_manifest.txt"))) << text(command);
    command.replace(QLatin1String("build/"), QStringLiteral(WB_TEST_BINARY_DIR "/"));

    // An install in place, not staged, as the list of installed files names it; with a prefix
    // whose names need care in a list of one path a line.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString prefix = folder.filePath(QStringLiteral("My Apps/it's here"));
    const QString actions = folder.filePath(QStringLiteral("actions"));
    ASSERT_TRUE(QDir().mkpath(actions));
    const WBKeptFile manifest(kManifest);
    const Finished install =
        runInstallScript(QStringLiteral("."), {{QStringLiteral("CMAKE_INSTALL_PREFIX"), prefix},
                                               {QStringLiteral("CMAKE_INSTALL_DO_STRIP"), "1"},
                                               {QStringLiteral("WB_POLKIT_ACTIONS_DIR"), actions}});
    ASSERT_EQ(install.status, 0) << text(install.output);
    ASSERT_TRUE(QFileInfo(prefix + "/bin/warblet").isExecutable());
    if (::geteuid() == 0) {
        ASSERT_TRUE(QFileInfo(actions + '/' + kPolicyName).isFile());
    }
    // Something beside the install, which the removal must keep.
    QFile beside(folder.filePath(QStringLiteral("My Apps/beside")));
    ASSERT_TRUE(beside.open(QIODevice::WriteOnly));
    beside.close();

    const Finished removal = run(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), command});
    ASSERT_EQ(removal.status, 0) << text(removal.output);
    // The desktop's caches that the install refreshed hold every program's entries there.
    const QStringList caches = {QStringLiteral("mimeinfo.cache"),
                                QStringLiteral("icon-theme.cache")};
    QStringList left;
    for (QDirIterator it(folder.path(), QDir::Files | QDir::Hidden | QDir::System,
                         QDirIterator::Subdirectories);
         it.hasNext();) {
        it.next();
        if (!caches.contains(it.fileName()))
            left << it.filePath();
    }
    EXPECT_EQ(text(left.join(QLatin1Char('\n'))), text(beside.fileName()));
}

// A system install by a user who may not write the prefix and has no sudo says what it needs,
// rather than that sudo is not found, and installs nothing.
TEST(InstallTest, AnInstallThatNeedsRootWithoutSudoSaysWhatItNeeds)
{
    QStringList asUser;
    if (::geteuid() == 0) {
        if (!::getpwnam("nobody") || ::access("/usr/sbin/runuser", X_OK) != 0)
            GTEST_SKIP() << "no unprivileged user \"nobody\" to install as";
        asUser = {QStringLiteral("/usr/sbin/runuser"), QStringLiteral("-u"),
                  QStringLiteral("nobody"), QStringLiteral("--")};
        const Finished reach = run(
            asUser.constFirst(), asUser.mid(1) + QStringList{QStringLiteral("test"),
                                                             QStringLiteral("-r"), kInstallScript});
        if (reach.status != 0)
            GTEST_SKIP() << "\"nobody\" may not read the source tree";
    }
    // A PATH with what the script runs before it needs root, and no sudo.
    QTemporaryDir tools(QStringLiteral("/tmp/wb-tools-XXXXXX"));
    ASSERT_TRUE(tools.isValid());
    for (const char* tool : {"bash", "dirname"})
        ASSERT_TRUE(QFile::link(QStandardPaths::findExecutable(QLatin1String(tool)),
                                tools.filePath(QLatin1String(tool))))
            << tool;
    ASSERT_TRUE(QFile::setPermissions(
        tools.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                          QFileDevice::ReadOther | QFileDevice::ExeOther));
    const QString prefix = QStringLiteral("/wb-no-such-folder/usr");
    const Finished install = run(
        asUser.isEmpty() ? QStringLiteral("/usr/bin/env") : asUser.constFirst(),
        asUser.mid(1) + QStringList{QStringLiteral("/usr/bin/env"),
                                    QStringLiteral("PATH=") + tools.path(), QStringLiteral("bash"),
                                    kInstallScript, QStringLiteral(WB_TEST_BINARY_DIR), prefix});
    EXPECT_EQ(install.status, 1) << text(install.output);
    EXPECT_TRUE(install.output.contains(QLatin1String("run it as root, or install sudo")))
        << text(install.output);
    EXPECT_FALSE(install.output.contains(QLatin1String("not found"))) << text(install.output);
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/wb-no-such-folder")));
}

// `make run` and `make install` build the default target: the programs, the module and the
// resources the install copies, and nothing of the tests or the benchmarks.
TEST(InstallTest, TheDefaultTargetBuildsWhatIsInstalledAndNoTestOrBenchmark)
{
    if (QStringLiteral(WB_TEST_GENERATOR) != QLatin1String("Ninja"))
        GTEST_SKIP() << "reads Ninja's plan of the build";
    const Finished plan =
        run(QStringLiteral(WB_TEST_BUILD_TOOL),
            {QStringLiteral("-C"), QStringLiteral(WB_TEST_BINARY_DIR), QStringLiteral("-t"),
             QStringLiteral("commands"), QStringLiteral("all")});
    ASSERT_EQ(plan.status, 0) << text(plan.output);
    for (const char* made : {"-o bin/warblet ", "-o bin/warblet-helper ", "-o bin/wakeplanner ",
                             "-o lib/warblet/warblet-network.so ", "images.stamp"})
        EXPECT_TRUE(plan.output.contains(QLatin1String(made))) << made;
    for (const QString& command : plan.output.split(QLatin1Char('\n')))
        for (const char* test : {" tests/", " bench/", "WBPrecompiledTests"})
            EXPECT_FALSE(command.contains(QLatin1String(test))) << text(command);
}

} // namespace
