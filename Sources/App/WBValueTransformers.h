#pragma once

#include "WBValueTransformer.h"

// The display transformers the interface binds through, each registered under its class name.

// A path's last component.
class WBLastPathComponent : public WBValueTransformer
{
public:
    QVariant transformedValue(const QVariant& value) const override;
};

// "", "1 Reminder" or "<n> Reminders".
class WBRemindersCount : public WBValueTransformer
{
public:
    QVariant transformedValue(const QVariant& value) const override;
};

// "", "1 Note" or "<n> Notes".
class WBNotesCount : public WBValueTransformer
{
public:
    QVariant transformedValue(const QVariant& value) const override;
};

// A byte count in KB, MB or GB with one decimal.
class WBFileSizeTransformer : public WBValueTransformer
{
public:
    QVariant transformedValue(const QVariant& value) const override;
};

// Seconds as "m:ss" or "h:mm:ss"; no value gives no value.
class WBDurationTransformer : public WBValueTransformer
{
public:
    QVariant transformedValue(const QVariant& value) const override;
};

// Registers one of each, in the order above.
void WBInitializeValueTransformers();
