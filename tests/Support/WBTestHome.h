#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QTemporaryDir>

// A fresh home folder with its XDG folders for one test; the old environment comes back
// when it goes out of scope.
class WBTestHome
{
public:
    WBTestHome();
    ~WBTestHome();

    QString path() const { return mDir.path(); }
    QString file(const QString& relative) const { return mDir.filePath(relative); }
    void setVariable(const char* name, const QString& value);

private:
    QTemporaryDir mDir;
    QMap<QByteArray, QByteArray> mSaved;
    QMap<QByteArray, bool> mWasSet;
};

// Runs a program to its end and gives its exit code (-1 when it could not run or crashed).
int WBRunProgram(const QString& program, const QStringList& arguments, int timeoutMs = 20000,
                 QByteArray* output = nullptr);
