#pragma once

#include "WBEntityDescription.h"
#include "WBFetchRequest.h"

#include <QHash>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

// A store model: its entities, grouped in configurations, and its named fetch templates.
class WBManagedObjectModel
{
public:
    WBEntityDescription& addEntity(const QString& name, const QString& configuration,
                                   WBEntityDescription::Factory factory = {});
    void setFetchRequestTemplate(const QString& name, const WBFetchRequest& request);

    const WBEntityDescription* entity(const QString& name) const;
    WBEntityDescription* entity(const QString& name);
    std::vector<const WBEntityDescription*> entities() const;
    std::vector<const WBEntityDescription*> entitiesForConfiguration(const QString& name) const;
    // A copy of the template, or nothing when the model has no template of that name.
    std::optional<WBFetchRequest> fetchRequestTemplate(const QString& name) const;

private:
    std::vector<std::unique_ptr<WBEntityDescription>> mEntities;
    QHash<QString, WBFetchRequest> mTemplates;
};
