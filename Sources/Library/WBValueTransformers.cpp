/*
 * Fills the transformer registry with the display transformers. It has to run before they are
 * looked up, because valueTransformerForName() answers null for a name not yet registered; running
 * it again merely replaces the instances.
 */
#include "WBValueTransformers.h"

#include "WBDurationTransformer.h"
#include "WBFileSizeTransformer.h"
#include "WBLastPathComponent.h"
#include "WBNotesCount.h"
#include "WBRemindersCount.h"

#include <memory>

void WBInitializeValueTransformers()
{
    // The string is the key that lookups use, independent of the C++ class name, so renaming a
    // class does not rename its entry. One shared instance is enough because these transformers
    // hold no state.
    WBValueTransformer::setValueTransformerForName(std::make_shared<WBLastPathComponent>(),
                                                   QStringLiteral("WBLastPathComponent"));
    WBValueTransformer::setValueTransformerForName(std::make_shared<WBRemindersCount>(),
                                                   QStringLiteral("WBRemindersCount"));
    WBValueTransformer::setValueTransformerForName(std::make_shared<WBNotesCount>(),
                                                   QStringLiteral("WBNotesCount"));
    WBValueTransformer::setValueTransformerForName(std::make_shared<WBFileSizeTransformer>(),
                                                   QStringLiteral("WBFileSizeTransformer"));
    WBValueTransformer::setValueTransformerForName(std::make_shared<WBDurationTransformer>(),
                                                   QStringLiteral("WBDurationTransformer"));
}
