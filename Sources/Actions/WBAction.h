#pragma once

#include "WBManagedObject.h"

#include <QByteArray>
#include <QImage>
#include <QString>

class WBManagedObjectModel;

// One thing the user can do with a recording or a note ("Action" entity): the handler class
// that does it, its title and icon, whether it is built in and offered, its place in the lists
// and, for script actions, the script file as an alias record.
class WBAction : public WBManagedObject
{
public:
    // Makes the model's Action objects WBAction.
    static void useEntityClass(WBManagedObjectModel& model);

    // The handler class of custom script actions, the model's default.
    static const QString kScriptHandlerClassName;

    QString name() const;
    void setName(const QString& name);
    QByteArray alias() const;
    void setAlias(const QByteArray& alias);
    bool active() const;
    void setActive(bool active);
    bool system() const;
    void setSystem(bool system);
    QString handler() const;
    void setHandler(const QString& handler);
    double sort() const;
    void setSort(double sort);
    QString icon() const;
    void setIcon(const QString& icon);

    // The file the alias record resolves to; empty without a record or when it is gone.
    QString path() const;
    // An empty path clears the record.
    void setPath(const QString& path);
    // A custom script action's own name, else its handler's title; empty for an unknown handler.
    QString displayName() const;
    // The icon at 32 x 32: the "script" image without an icon, a resource for a bare file
    // name, else the file; a null image when it cannot be read.
    QImage imageFromIconPath() const;
    bool isSystemAction() const { return system(); }
    // False only when this is the one and only active action.
    bool canDeactivate() const;

    QVariant valueForKey(const QString& key) const override;

protected:
    void awakeFromInsert() override;
};
