#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Runs programs in a world where one shared library cannot be loaded: a mount namespace of
// their own in which an empty file lies over the library's file. Root may make one; where no
// namespace can be made, available() is false and the test is skipped.
class WBWithoutLibrary
{
public:
    // The library by the name the program loads it with ("libcrypto.so.3"), found as the
    // dynamic linker finds it.
    explicit WBWithoutLibrary(const char* name);

    // The library's file; empty when it is not installed here.
    QString file() const { return mFile; }
    // Whether the library is installed and a namespace that hides it can be made here.
    bool available() const;
    // What goes before a program's command line to run it in such a namespace: the program
    // itself, not a child of it, so that its process id and its end are the program's.
    QStringList prefix() const;
    QStringList command(const QString& program, const QStringList& arguments = {}) const
    {
        return prefix() + QStringList{program} + arguments;
    }

    // For a test case that checks what happens without the library: whether this run of it
    // is the one in such a namespace, started by runCurrentTest.
    bool inside() const;
    // Runs the current test case again, alone, in such a namespace; whether it passed there,
    // with what it printed in output (where a skip inside does not read as this run's).
    bool runCurrentTest(QByteArray* output) const;

private:
    QByteArray mName;
    QString mFile;
};

// Opens a test case that checks what happens without the library: outside the namespace, runs
// the case again inside it and ends this run with its outcome (skipped where no namespace can be
// made); inside, the case goes on.
#define WB_RUN_WITHOUT_LIBRARY(without)                                                            \
    if (!(without).inside()) {                                                                     \
        if (!(without).available())                                                                \
            GTEST_SKIP() << "no mount namespace here to hide " << (without).file().toStdString()   \
                         << " in";                                                                 \
        QByteArray output;                                                                         \
        EXPECT_TRUE((without).runCurrentTest(&output)) << output.constData();                      \
        return;                                                                                    \
    }
