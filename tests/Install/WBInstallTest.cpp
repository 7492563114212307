// The build tree installed into temporary folders, as `make install` and a package build do:
// where the polkit action of the wake helper tool's install run goes, and that it names the
// tool the install put in place, by the path the program hands pkexec.

#include "WBShippedWakeplanner.h"
#include "WBWakeplannerDigest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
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
        QTemporaryDir stage;
        ASSERT_TRUE(stage.isValid());
        const Finished install =
            run(QStringLiteral(WB_TEST_CMAKE),
                {QStringLiteral("--install"), QStringLiteral(WB_TEST_BINARY_DIR),
                 QStringLiteral("--prefix"), prefix},
                stage.path());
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
