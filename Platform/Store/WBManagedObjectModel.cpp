/*
 * Builds up a store model and answers lookups in it. Entities come first, since a fetch template
 * is expected to name one already added; lookups by name or configuration then walk the entities
 * in the order they were added.
 */
#include "WBManagedObjectModel.h"

#include "WBProgrammingError.h"

WBEntityDescription& WBManagedObjectModel::addEntity(const QString& name,
                                                     const QString& configuration,
                                                     WBEntityDescription::Factory factory)
{
    // A lookup returns the first match, so a second entity of the same name could not be found by
    // it.
    WBAssert(!entity(name), QStringLiteral("duplicate entity %1").arg(name));
    // Each entity has its own allocation, so the reference returned here stays valid when the
    // vector grows.
    mEntities.push_back(
        std::make_unique<WBEntityDescription>(name, configuration, std::move(factory)));
    return *mEntities.back();
}

void WBManagedObjectModel::setFetchRequestTemplate(const QString& name,
                                                   const WBFetchRequest& request)
{
    WBAssert(entity(request.entityName) != nullptr,
             QStringLiteral("template %1 names no entity of the model").arg(name));
    // A template set again under the same name replaces the earlier one.
    mTemplates.insert(name, request);
}

const WBEntityDescription* WBManagedObjectModel::entity(const QString& name) const
{
    for (const auto& entity : mEntities)
        if (entity->name() == name)
            return entity.get();
    return nullptr;
}

WBEntityDescription* WBManagedObjectModel::entity(const QString& name)
{
    // The cast is sound because this overload runs on a non-const model, which owns its entities
    // as non-const objects.
    return const_cast<WBEntityDescription*>(std::as_const(*this).entity(name));
}

std::vector<const WBEntityDescription*> WBManagedObjectModel::entities() const
{
    std::vector<const WBEntityDescription*> result;
    for (const auto& entity : mEntities)
        result.push_back(entity.get());
    return result;
}

std::vector<const WBEntityDescription*>
WBManagedObjectModel::entitiesForConfiguration(const QString& name) const
{
    std::vector<const WBEntityDescription*> result;
    for (const auto& entity : mEntities)
        if (entity->configuration() == name)
            result.push_back(entity.get());
    return result;
}

std::optional<WBFetchRequest> WBManagedObjectModel::fetchRequestTemplate(const QString& name) const
{
    const auto found = mTemplates.constFind(name);
    if (found == mTemplates.constEnd())
        return std::nullopt;
    return *found;
}
