#pragma once

#include "WBScriptChooser.h"

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class WBActionIconImageView;

// The custom-action editor, a sheet on the Actions pane: a name, an executable script chosen in
// a file dialog, and an icon. OK needs a name and a script; the working copy goes into an
// action only on OK.
class WBActionPanel : public QDialog
{
    Q_OBJECT

public:
    explicit WBActionPanel(WBScriptChooser::Chooser chooser, QWidget* parent = nullptr);
    ~WBActionPanel() override;

    // The working copy.
    QString actionName() const;
    void setActionName(const QString& name);
    QString actionPath() const { return mActionPath; }
    void setActionPath(const QString& path);
    QString actionIcon() const { return mActionIcon; }
    void setActionIcon(const QString& icon);

    // OK (tag 1): ends the sheet accepted when the name and the script are there, else says
    // that both are needed and stays open; any other tag ends it rejected.
    void closeActionPanel(int tag);
    // Asks for the script, starting in the folder of the current one or else in the home
    // folder; a file that is not an executable script is refused and the previous script
    // stays.
    void chooseScriptPath();

    WBActionIconImageView* iconView() const { return mIconView; }
    QLineEdit* nameField() const { return mNameField; }

private:
    WBScriptChooser::Chooser mChooser;
    QLineEdit* mNameField;
    QLabel* mPathLabel;
    WBActionIconImageView* mIconView;
    QString mActionPath;
    QString mActionIcon;
};
