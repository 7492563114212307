#pragma once

#include <QList>
#include <QRandomGenerator>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <algorithm>
#include <functional>
#include <type_traits>

// Read-only list helpers of the kit. Where a list has no answer they give a value-initialized
// element: the null pointer for lists of pointers, an invalid QVariant, an empty string.
namespace WBArrayAdditions {

template <class T> T firstObject(const QList<T>& list)
{
    return list.isEmpty() ? T{} : list.first();
}

template <class T> T randomObject(const QList<T>& list)
{
    if (list.isEmpty())
        return T{};
    return list.at(qsizetype(QRandomGenerator::global()->bounded(quint64(list.size()))));
}

// The element after the first occurrence of object; none when it is the last or absent.
template <class T> T objectAfterObject(const QList<T>& list, const T& object)
{
    const qsizetype at = list.indexOf(object);
    return at < 0 || at + 1 >= list.size() ? T{} : list.at(at + 1);
}

// The element before the first occurrence of object; none when it is the first or absent.
template <class T> T objectBeforeObject(const QList<T>& list, const T& object)
{
    const qsizetype at = list.indexOf(object);
    return at <= 0 ? T{} : list.at(at - 1);
}

// The first dictionary whose value for key equals value; an empty one when none does.
inline QVariantMap objectWithValueForKey(const QList<QVariantMap>& list, const QVariant& value,
                                         const QString& key)
{
    for (const QVariantMap& element : list)
        if (element.contains(key) && element.value(key) == value)
            return element;
    return {};
}

// The results of calling function on each element, in order.
template <class T, class Function>
auto arrayByApplyingSelector(const QList<T>& list, Function function)
{
    QList<std::decay_t<std::invoke_result_t<Function, const T&>>> results;
    results.reserve(list.size());
    for (const T& element : list)
        results.append(std::invoke(function, element));
    return results;
}

template <class T> QList<T> arrayByReversing(const QList<T>& list)
{
    QList<T> reversed(list.crbegin(), list.crend());
    return reversed;
}

// A sorted copy, ordered by the value key gives for each element (the value's own ordering,
// or a case-insensitive comparison of strings when asked). Equal elements keep their order.
template <class T, class Key>
QList<T> sortedArrayUsingKeyAscendingIgnoringCase(const QList<T>& list, Key key, bool ascending,
                                                  bool ignoringCase)
{
    QList<T> sorted = list;
    std::stable_sort(sorted.begin(), sorted.end(), [&](const T& a, const T& b) {
        const auto& left = ascending ? a : b;
        const auto& right = ascending ? b : a;
        using Value = std::decay_t<std::invoke_result_t<Key, const T&>>;
        if constexpr (std::is_convertible_v<Value, QString>) {
            if (ignoringCase)
                return QString::compare(std::invoke(key, left), std::invoke(key, right),
                                        Qt::CaseInsensitive) < 0;
        }
        return std::invoke(key, left) < std::invoke(key, right);
    });
    return sorted;
}

template <class T, class Key>
QList<T> sortedArrayUsingKeyAscending(const QList<T>& list, Key key, bool ascending)
{
    return sortedArrayUsingKeyAscendingIgnoringCase(list, key, ascending, false);
}

template <class T, class Key>
QList<T> sortedArrayUsingKeyIgnoringCase(const QList<T>& list, Key key, bool ignoringCase)
{
    return sortedArrayUsingKeyAscendingIgnoringCase(list, key, true, ignoringCase);
}

template <class T, class Key> QList<T> sortedArrayUsingKey(const QList<T>& list, Key key)
{
    return sortedArrayUsingKeyAscendingIgnoringCase(list, key, true, false);
}

} // namespace WBArrayAdditions
