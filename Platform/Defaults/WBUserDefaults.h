#pragma once

#include <QObject>
#include <QString>
#include <QVariant>

// The user's settings: registered values under the user's own, kept in a property-list file.
// Registered values are never written to the file. Changes are written together shortly after
// they are made (at once when there is no event loop), and at the latest when the program
// quits or the object goes.
class WBUserDefaults : public QObject
{
    Q_OBJECT

public:
    // The process-wide instance, on the file in the user's preferences folder.
    static WBUserDefaults& standardUserDefaults();

    explicit WBUserDefaults(const QString& filePath, QObject* parent = nullptr);
    ~WBUserDefaults() override;

    QString filePath() const { return mFilePath; }

    void registerDefaults(const QVariantMap& registered);
    QVariantMap registeredDefaults() const { return mRegistered; }

    // The user's value, else the registered one, else an invalid QVariant.
    QVariant objectForKey(const QString& key) const;
    bool hasUserValue(const QString& key) const { return mUser.contains(key); }

    // Readings by the rules of the platform's defaults: a string "3abc" reads as the
    // integer 3, "abc" as 0, "YES" or "true" as a true boolean.
    bool boolForKey(const QString& key) const;
    qlonglong integerForKey(const QString& key) const;
    double doubleForKey(const QString& key) const;
    QString stringForKey(const QString& key) const;

    // An invalid value removes the user's value.
    void setObject(const QString& key, const QVariant& value);
    void removeObject(const QString& key) { setObject(key, QVariant()); }

    // Reads the file again (unwritten changes are dropped); returns false when it exists but
    // cannot be read.
    bool reload();
    // Writes the user's values now; returns false (and says why in the log) when that fails.
    bool synchronize();
    // Whether changes wait to be written.
    bool hasUnwrittenChanges() const { return mWritePending; }

    // Why the user's settings are not kept: the file could not be read (it is then left as it
    // is and never written), or the last write failed.
    enum class Problem
    {
        None,
        Unreadable,
        Unwritable
    };
    Problem problem() const { return mProblem; }
    // What went wrong, in the words of the layer below; empty without a problem.
    QString problemReason() const { return mProblemReason; }

    // How long after a change the file is written.
    static constexpr int kWriteDelayMs = 250;

    static qlonglong integerReading(const QVariant& value);
    static double doubleReading(const QVariant& value);
    static bool boolReading(const QVariant& value);

signals:
    void valueChanged(const QString& key);
    // The file could not be written; problem() says so until a write succeeds.
    void writeFailed();

private:
    void p_scheduleWrite();
    void p_writePendingChanges();

    QString mFilePath;
    bool mWritePending = false;
    bool mWriteScheduled = false;
    bool mFlushesAtQuit = false;
    QVariantMap mRegistered;
    QVariantMap mUser;
    bool mFileIsReadable = true;
    Problem mProblem = Problem::None;
    QString mProblemReason;
};
