#include "WBTestHome.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// A stand-in for warblet: it writes its session, then its arguments, and waits for "release".
const QByteArray kFakeWarblet = R"(#!/bin/sh
dir=$(dirname "$0")
cut -d' ' -f6 /proc/$$/stat > "$dir/session"
echo $$ > "$dir/pid"
printf '%s\n' "$@" > "$dir/arguments.part" && mv "$dir/arguments.part" "$dir/arguments"
i=0
while [ ! -e "$dir/release" ] && [ $i -lt 200 ]; do sleep 0.05; i=$((i + 1)); done
touch "$dir/ended"
)";

QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFile(const QString& path, const QByteArray& data, QFile::Permissions permissions)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size() &&
           file.setPermissions(permissions);
}

// A copy of the helper in a folder of its own, as an installation in any folder would have it.
class Installation
{
public:
    explicit Installation(const QString& name) : mFolder(mRoot.filePath(name))
    {
        QDir().mkpath(mFolder);
        QFile::copy(QStringLiteral(WB_HELPER_PATH), helper());
    }
    QString helper() const { return mFolder + QStringLiteral("/warblet-helper"); }
    QString file(const QString& name) const { return mFolder + QLatin1Char('/') + name; }

private:
    QTemporaryDir mRoot;
    QString mFolder;
};

const auto kExecutable = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;

TEST(WBLauncher, StartsTheWarbletBesideItWithJustDashSAndDoesNotWaitForIt)
{
    for (const QString& name : {QStringLiteral("plain"), QStringLiteral("with space's \"copy\"")}) {
        Installation installation(name);
        ASSERT_TRUE(
            writeFile(installation.file(QStringLiteral("warblet")), kFakeWarblet, kExecutable));

        EXPECT_EQ(WBRunProgram(installation.helper(), {QStringLiteral("-f"), QStringLiteral("x")}),
                  0);
        EXPECT_FALSE(QFile::exists(installation.file(QStringLiteral("ended"))));
        const bool started = QTest::qWaitFor(
            [&] { return QFile::exists(installation.file(QStringLiteral("arguments"))); }, 5000);
        // Let the stand-in end, so that no process outlives the test.
        writeFile(installation.file(QStringLiteral("release")), {}, kExecutable);
        ASSERT_TRUE(started) << name.toStdString();
        EXPECT_EQ(contents(installation.file(QStringLiteral("arguments"))), QByteArray("-S\n"));
        // It leads a session of its own, apart from whoever started the helper.
        EXPECT_EQ(contents(installation.file(QStringLiteral("session"))),
                  contents(installation.file(QStringLiteral("pid"))));
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return QFile::exists(installation.file(QStringLiteral("ended"))); }, 15000));
    }
}

TEST(WBLauncher, EndsWithStatusZeroWhenTheProgramCannotStart)
{
    Installation missing(QStringLiteral("missing"));
    EXPECT_EQ(WBRunProgram(missing.helper(), {}), 0);

    Installation notExecutable(QStringLiteral("not executable"));
    ASSERT_TRUE(writeFile(notExecutable.file(QStringLiteral("warblet")), kFakeWarblet,
                          QFile::ReadOwner | QFile::WriteOwner));
    EXPECT_EQ(WBRunProgram(notExecutable.helper(), {}), 0);
    // A program the helper had started would have written its arguments by now: negative
    // check over a span.
    QTest::qWait(200);
    EXPECT_FALSE(QFile::exists(notExecutable.file(QStringLiteral("arguments"))));
}

} // namespace
