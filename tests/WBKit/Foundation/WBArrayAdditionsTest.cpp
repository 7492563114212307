/*
 * Checks helpers for lists, for an item selection and for properties of QObjects. Lookups that
 * find nothing answer with an empty value of the element type: a null pointer, an invalid variant
 * or an empty string. The exception is removeFirstObject, which throws on an empty list. The
 * mutable helpers change the list passed to them, so those checks build on one another and their
 * order matters.
 */
#include "WBArrayAdditions.h"
#include "WBArrayControllerAdditions.h"
#include "WBMutableArrayAdditions.h"
#include "WBObjectAdditions.h"
#include "WBProgrammingError.h"

#include <QItemSelectionModel>
#include <QStringListModel>
#include <gtest/gtest.h>

using namespace WBArrayAdditions;
using namespace WBMutableArrayAdditions;

TEST(WBArrayAdditions, EmptyListsAnswerNothing)
{
    EXPECT_EQ(firstObject(QList<QObject*>()), nullptr);
    EXPECT_FALSE(firstObject(QVariantList()).isValid());
    EXPECT_EQ(randomObject(QList<QObject*>()), nullptr);
    // The neighbours don't wrap around: nothing follows c or precedes a, and an object that isn't
    // in the list has no neighbour either.
    const QStringList list{"a", "b", "c"};
    EXPECT_EQ(firstObject(list), QLatin1String("a"));
    EXPECT_TRUE(list.contains(randomObject(list)));
    EXPECT_EQ(objectAfterObject(list, QStringLiteral("b")), QLatin1String("c"));
    EXPECT_TRUE(objectAfterObject(list, QStringLiteral("c")).isEmpty());
    EXPECT_TRUE(objectAfterObject(list, QStringLiteral("x")).isEmpty());
    EXPECT_EQ(objectBeforeObject(list, QStringLiteral("b")), QLatin1String("a"));
    EXPECT_TRUE(objectBeforeObject(list, QStringLiteral("a")).isEmpty());
    EXPECT_EQ(arrayByReversing(list), QStringList({"c", "b", "a"}));
    EXPECT_EQ(arrayByApplyingSelector(list, [](const QString& s) { return s.toUpper(); }),
              QStringList({"A", "B", "C"}));
}

TEST(WBArrayAdditions, SortsByKeyStablyWithCaseWhenAsked)
{
    struct Item
    {
        QString name;
        int order;
        bool operator==(const Item&) const = default;
    };
    // A and a are equal once case is ignored, and A and C share the order 1. These ties show
    // whether the sort is stable.
    const QList<Item> items{{"b", 2}, {"A", 1}, {"a", 3}, {"C", 1}};
    const auto names = [](const QList<Item>& list) {
        return arrayByApplyingSelector(list, &Item::name);
    };
    // With case respected, capitals sort before small letters by their code units.
    EXPECT_EQ(names(sortedArrayUsingKey(items, &Item::name)), QStringList({"A", "C", "a", "b"}));
    EXPECT_EQ(names(sortedArrayUsingKeyIgnoringCase(items, &Item::name, true)),
              QStringList({"A", "a", "b", "C"}));
    // Descending order still keeps ties in input order, A before a. Reversing the ascending result
    // would give a before A.
    EXPECT_EQ(names(sortedArrayUsingKeyAscendingIgnoringCase(items, &Item::name, false, true)),
              QStringList({"C", "b", "A", "a"}));
    EXPECT_EQ(names(sortedArrayUsingKeyAscending(items, &Item::order, true)),
              QStringList({"A", "C", "b", "a"}));

    // Two maps match k = 2 but only the first has n, so reading n proves that the first match is
    // returned.
    const QList<QVariantMap> maps{{{"k", 1}}, {{"k", 2}, {"n", "x"}}, {{"k", 2}}};
    EXPECT_EQ(objectWithValueForKey(maps, 2, "k").value("n"), QVariant("x"));
    EXPECT_TRUE(objectWithValueForKey(maps, 3, "k").isEmpty());
}

TEST(WBMutableArrayAdditions, PopsFromTheFront)
{
    QStringList list;
    // pop on an empty list gives a null string, whereas removeFirstObject below treats the same
    // state as a programming error.
    EXPECT_TRUE(pop(list).isNull());
    EXPECT_TRUE(popNumberOfItems(list, 3).isEmpty());
    EXPECT_THROW(removeFirstObject(list), WBProgrammingError);

    list = {"a", "b", "c", "d"};
    EXPECT_EQ(pop(list), QLatin1String("a"));
    EXPECT_EQ(popNumberOfItems(list, 2), QStringList({"b", "c"}));
    EXPECT_EQ(list, QStringList({"d"}));
    // A negative count takes nothing, and a count beyond the size takes what is left.
    EXPECT_TRUE(popNumberOfItems(list, -1).isEmpty());
    EXPECT_EQ(popNumberOfItems(list, 10), QStringList({"d"}));
    EXPECT_TRUE(list.isEmpty());
    list = {"x", "y"};
    removeFirstObject(list);
    EXPECT_EQ(list, QStringList({"y"}));
}

TEST(WBArrayControllerAdditions, SelectedObjectIsTheFirstSelectedRow)
{
    using namespace WBArrayControllerAdditions;
    EXPECT_FALSE(selectedObject(nullptr).isValid());
    QStringListModel model;
    QItemSelectionModel selection(&model);
    EXPECT_FALSE(selectedObject(&selection, Qt::DisplayRole).isValid());

    model.setStringList({"a", "b", "c"});
    EXPECT_FALSE(selectedObject(&selection, Qt::DisplayRole).isValid());
    EXPECT_EQ(selectedRow(&selection), -1);
    // Row 2 is selected before row 1, yet b from row 1 is expected: first means the topmost row,
    // not the earliest selection.
    selection.select(model.index(2, 0), QItemSelectionModel::Select);
    selection.select(model.index(1, 0), QItemSelectionModel::Select);
    EXPECT_EQ(selectedObject(&selection, Qt::DisplayRole), QVariant("b"));

    // The new selection replaces the two rows selected above.
    setSelectedObject(&selection, "c", Qt::DisplayRole);
    EXPECT_EQ(selection.selectedIndexes().size(), 1);
    EXPECT_EQ(selectedObject(&selection, Qt::DisplayRole), QVariant("c"));
    // An object the model doesn't hold clears the selection; c doesn't stay selected.
    setSelectedObject(&selection, "zz", Qt::DisplayRole);
    EXPECT_FALSE(selectedObject(&selection, Qt::DisplayRole).isValid());

    // A row is selected again so that emptying the model has a selection to take away.
    selection.select(model.index(0, 0), QItemSelectionModel::Select);
    removeAllObjects(&model);
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_FALSE(selectedObject(&selection, Qt::DisplayRole).isValid());
}

TEST(WBObjectAdditions, PropertiesByNameAndPath)
{
    using namespace WBObjectAdditions;
    QObject parent, child;
    child.setObjectName(QStringLiteral("child"));
    // The variant carries a pointer to child, as a QObject can't be copied, so child has to stay
    // alive while the parent is asked. QObject itself declares no property named helper.
    svFk(&parent, QVariant::fromValue(&child), QStringLiteral("helper"));
    EXPECT_EQ(vp(&parent, QStringLiteral("helper.objectName")), QVariant("child"));
    EXPECT_FALSE(vp(&parent, QStringLiteral("missing.objectName")).isValid());
    EXPECT_FALSE(v(nullptr, QStringLiteral("objectName")).isValid());
}
