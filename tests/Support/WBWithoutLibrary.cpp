#include "WBWithoutLibrary.h"

#include "WBTestHome.h"

#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <link.h>

namespace {

// Names the hidden library in the run of a test case inside the namespace.
const char* const kInsideVariable = "WB_TEST_WITHOUT_LIBRARY";

// Binds an empty file over the library ($1), then becomes the program. 77: no namespace here.
const char* const kScript = R"sh(
library=$1; shift
empty=$(mktemp) || exit 77
mount --bind "$empty" "$library" || { rm -f "$empty"; exit 77; }
rm -f "$empty"
exec "$@"
)sh";

} // namespace

WBWithoutLibrary::WBWithoutLibrary(const char* name) : mName(name)
{
    // Inside, the library cannot be found: that is the point.
    if (inside())
        return;
    void* handle = dlopen(name, RTLD_LAZY | RTLD_LOCAL);
    if (!handle)
        return;
    link_map* map = nullptr;
    if (dlinfo(handle, RTLD_DI_LINKMAP, &map) == 0 && map && map->l_name)
        mFile = QFileInfo(QFile::decodeName(map->l_name)).canonicalFilePath();
    dlclose(handle);
}

bool WBWithoutLibrary::available() const
{
    if (mFile.isEmpty())
        return false;
    // Inside, the library's file is empty.
    const QStringList check = command(
        QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("test ! -s \"$0\""), mFile});
    return WBRunProgram(check.first(), check.mid(1)) == 0;
}

QStringList WBWithoutLibrary::prefix() const
{
    return {
        QStringLiteral("unshare"),    QStringLiteral("--mount"), QStringLiteral("--propagation"),
        QStringLiteral("private"),    QStringLiteral("sh"),      QStringLiteral("-c"),
        QString::fromLatin1(kScript), QStringLiteral("sh"),      mFile};
}

bool WBWithoutLibrary::inside() const
{
    return qgetenv(kInsideVariable) == mName;
}

bool WBWithoutLibrary::runCurrentTest(QByteArray* output) const
{
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    const QString filter =
        QStringLiteral("--gtest_filter=%1.%2")
            .arg(QString::fromUtf8(test->test_suite_name()), QString::fromUtf8(test->name()));
    qputenv(kInsideVariable, mName);
    const auto restore = qScopeGuard([] { qunsetenv(kInsideVariable); });
    const QStringList run =
        command(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget(), {filter});
    const bool passed = WBRunProgram(run.first(), run.mid(1), 60000, output) == 0 &&
                        output->contains("[  PASSED  ] 1 test");
    // CTest reads a skip in this run's output as this case's.
    output->replace("[  SKIPPED ]", "[ skipped inside ]");
    return passed;
}
