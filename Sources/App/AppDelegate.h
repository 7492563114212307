#pragma once

#include <QObject>
#include <QString>

// The shell of the application: brings it up, opens its windows and holds the current
// recording that actions and scripts work on.
class AppDelegate : public QObject
{
    Q_OBJECT

public:
    explicit AppDelegate(QObject* parent = nullptr);
    ~AppDelegate() override;

    // The one delegate of the run; null before it is made.
    static AppDelegate* sharedDelegate();

    QString currentFilepath() const { return mCurrentFilepath; }
    void setCurrentFilepath(const QString& path);

signals:
    void currentFilepathChanged(const QString& path);

private:
    QString mCurrentFilepath;
};
