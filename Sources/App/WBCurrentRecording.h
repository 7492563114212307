#pragma once

#include "WBCurrentFile.h"

#include <QObject>
#include <QString>

// The application's current recording: the file that actions and scripts work on, with a
// signal when it changes. It starts as the desktop's alarm sound, so that actions have a file
// before the first take.
class WBCurrentRecording : public QObject, public WBCurrentFile
{
    Q_OBJECT

public:
    explicit WBCurrentRecording(const QString& path, QObject* parent = nullptr);

    QString currentFilepath() const override { return mPath; }
    // Sets the path; the signal comes only when it differs from the one held.
    void setCurrentFilepath(const QString& path) override;

signals:
    void currentFilepathChanged(const QString& path);

private:
    QString mPath;
};
