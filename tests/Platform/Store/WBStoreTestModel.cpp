/*
 * Builds the two-entity object model the tests share and lets them run pending event loop work on
 * demand. The model is assembled afresh on each call, so two coordinators in one test can each
 * have their own. Tests call the event pass function after editing objects, because change
 * processing and the closing of undo steps wait for the event loop.
 */
#include "WBStoreTestModel.h"

#include <QCoreApplication>
#include <QEventLoop>

std::shared_ptr<WBManagedObjectModel> WBMakeTestModel()
{
    using T = WBAttributeType;
    auto model = std::make_shared<WBManagedObjectModel>();
    auto& group = model->addEntity(QStringLiteral("Group"), QStringLiteral("test"));
    group.addAttribute(QStringLiteral("title"), T::String);
    // The two relationships name each other as inverse, here "group" and on Item "items", so the
    // strings on both sides must stay in step.
    group.addToManyRelationship(QStringLiteral("items"), QStringLiteral("Item"),
                                QStringLiteral("group"));
    auto& item = model->addEntity(QStringLiteral("Item"), QStringLiteral("test"));
    item.addAttribute(QStringLiteral("filename"), T::String);
    // The default of 7 is what the undo tests expect to see once a change to the count is undone.
    item.addAttribute(QStringLiteral("count"), T::Integer32, 7);
    item.addAttribute(QStringLiteral("big"), T::Integer64);
    item.addAttribute(QStringLiteral("ratio"), T::Double);
    item.addAttribute(QStringLiteral("deleted"), T::Boolean, false);
    item.addAttribute(QStringLiteral("date"), T::Date);
    item.addAttribute(QStringLiteral("data"), T::Binary);
    item.addToOneRelationship(QStringLiteral("group"), QStringLiteral("Group"),
                              QStringLiteral("items"));
    item.addDependentKey(QStringLiteral("label"), QStringLiteral("filename"));
    model->setFetchRequestTemplate(
        QStringLiteral("liveItems"),
        {QStringLiteral("Item"), WBPredicate::keyEquals(QStringLiteral("deleted"), false), {}, 0});
    return model;
}

void WBRunEventPass()
{
    // A handler may queue further work, so the loop is pumped three times. processEvents returns
    // when nothing is pending and does not wait.
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}
