/*
 * Keeps a whole store in one XML document. Loading parses it into rows for each entity of the
 * model, and every save writes all rows again. In a row the attributes come first and the to-one
 * keys follow, both in the entity's order; reading and writing rely on this layout. The two value
 * converters must remain inverses of each other, since the text one writes is what the other
 * reads.
 */
#include "WBXMLStore.h"

#include "WBAtomicFile.h"
#include "WBLocalizedString.h"
#include "WBXMLDepth.h"

#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <pugixml.hpp>

#include <sstream>

namespace {

const char* const rootName = "warblet-store";
// <warblet-store> <entity> <object> <attribute> or <relationship>: nothing the store writes
// lies deeper.
constexpr int kDeepestElement = 4;

// These names are part of the file format: load() refuses an attribute whose stored type differs
// from the model's, so changing a name makes existing files unreadable.
const char* typeName(WBAttributeType type)
{
    switch (type) {
    case WBAttributeType::String:
        return "string";
    case WBAttributeType::Integer32:
        return "int32";
    case WBAttributeType::Integer64:
        return "int64";
    case WBAttributeType::Double:
        return "double";
    case WBAttributeType::Boolean:
        return "boolean";
    case WBAttributeType::Date:
        return "date";
    case WBAttributeType::Binary:
        return "binary";
    }
    return "";
}

// Text that XML 1.0 can carry unchanged through a parse.
bool isPlainXMLText(const QString& text)
{
    for (const QChar c : text) {
        const ushort u = c.unicode();
        // Tab and line feed pass, but carriage return does not, because an XML parser turns it
        // into a line feed.
        if ((u < 0x20 && u != 0x09 && u != 0x0A) || u == 0xFFFE || u == 0xFFFF)
            return false;
    }
    return true;
}

// The base64 flag is raised just for strings. Binary values are always base64, and their type
// alone tells decode() so.
QByteArray encode(const QVariant& value, WBAttributeType type, bool* base64)
{
    *base64 = false;
    switch (type) {
    case WBAttributeType::String: {
        const QString text = value.toString();
        if (isPlainXMLText(text))
            return text.toUtf8();
        *base64 = true;
        // The bytes encoded are the UTF-8 form: a string holding just the character 0x01 becomes
        // "AQ==".
        return text.toUtf8().toBase64();
    }
    case WBAttributeType::Integer32:
    case WBAttributeType::Integer64:
        return QByteArray::number(value.toLongLong());
    case WBAttributeType::Double:
        // Seventeen significant digits bring every finite double back to exactly the same value;
        // 0.1 is written as 0.10000000000000001.
        return QByteArray::number(value.toDouble(), 'g', 17);
    case WBAttributeType::Boolean:
        return value.toBool() ? "1" : "0";
    case WBAttributeType::Date:
        return QByteArray::number(WBStoreDate::secondsSinceReferenceDate(value.toDateTime()), 'g',
                                  17);
    case WBAttributeType::Binary:
        return value.toByteArray().toBase64();
    }
    return {};
}

// Returns false for a number that cannot be parsed or does not fit, such as 2147483648 for an
// Integer32, and for a boolean other than 0 or 1. Strings and binary values leave ok true.
bool decode(const QByteArray& text, WBAttributeType type, bool base64, QVariant* value)
{
    bool ok = true;
    switch (type) {
    case WBAttributeType::String:
        *value = QString::fromUtf8(base64 ? QByteArray::fromBase64(text) : text);
        break;
    case WBAttributeType::Integer32:
        *value = text.toInt(&ok);
        break;
    case WBAttributeType::Integer64:
        *value = text.toLongLong(&ok);
        break;
    case WBAttributeType::Double:
        *value = text.toDouble(&ok);
        break;
    case WBAttributeType::Boolean:
        ok = text == "0" || text == "1";
        *value = text == "1";
        break;
    case WBAttributeType::Date:
        *value = WBStoreDate::fromSecondsSinceReferenceDate(text.toDouble(&ok));
        break;
    case WBAttributeType::Binary:
        *value = QByteArray::fromBase64(text);
        break;
    }
    return ok;
}

} // namespace

QString WBXMLStore::fileName() const
{
    return QFileInfo(mPath).fileName();
}

bool WBXMLStore::load(WBStoreError* error)
{
    const QString notOpened =
        WBLocalizedString("The file \u201c%1\u201d could not be opened.").arg(fileName());
    // A path with no file means a new store. It is written at once, so the new identifier is on
    // disk before the first save.
    if (!QFileInfo::exists(mPath)) {
        mIdentifier = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
        return write(mRows, error);
    }
    QFile file(mPath);
    if (!file.open(QIODevice::ReadOnly)) {
        fail(error, notOpened, file.errorString());
        return false;
    }
    const QByteArray contents = file.readAll();
    pugi::xml_document document;
    // By default pugixml drops text made only of whitespace, which would turn a string value of
    // blanks into an empty one; parse_ws_pcdata keeps it. The encoding is fixed to match what
    // write() produces.
    const auto parsed =
        document.load_buffer(contents.constData(), size_t(contents.size()),
                             pugi::parse_default | pugi::parse_ws_pcdata, pugi::encoding_utf8);
    const pugi::xml_node root = document.child(rootName);
    const QString badFormat =
        WBLocalizedString("The file \u201c%1\u201d could not be opened because it is not in the "
                          "right format.")
            .arg(fileName());
    // Parsing alone is not enough: the root element must be there and its identifier must be a
    // non-null UUID. The detail is empty when the XML itself parsed.
    if (!parsed || !root ||
        QUuid::fromString(QString::fromUtf8(root.attribute("identifier").value())).isNull()) {
        fail(error, badFormat, QString::fromUtf8(parsed ? "" : parsed.description()),
             WBStoreErrorCode::WrongFormat);
        return false;
    }
    if (WBXMLDepth::firstElementDeeperThan(document, kDeepestElement)) {
        fail(error, badFormat, QStringLiteral("elements nested too deep"),
             WBStoreErrorCode::WrongFormat);
        return false;
    }
    mIdentifier = QString::fromUtf8(root.attribute("identifier").value());
    for (const WBEntityDescription* entity : mEntities) {
        const pugi::xml_node node =
            root.find_child_by_attribute("entity", "name", entity->name().toUtf8().constData());
        // An entity of the model that the file lacks simply has no rows. Entities that only the
        // file has are not visited, and as write() also follows the model, the next save leaves
        // them out.
        if (!node)
            continue;
        mLastPrimaryKey[entity->name()] = node.attribute("lastKey").as_llong();
        EntityRows& rows = mRows[entity->name()];
        const size_t attributeCount = entity->attributes().size();
        for (const pugi::xml_node object : node.children("object")) {
            const qint64 key = object.attribute("key").as_llong();
            // as_llong() gives 0 for a missing or unreadable key, so this test catches those as
            // well as negative keys and keys used twice within the entity.
            if (key <= 0 || rows.count(key)) {
                fail(error, badFormat, QStringLiteral("bad object key"),
                     WBStoreErrorCode::WrongFormat);
                return false;
            }
            // Slots that nothing fills stay invalid, meaning no value. With 3 attributes and 2
            // to-one relationships a row has 5 slots, and the relationship at index 1 lands in
            // slot 3 + 1 = 4.
            std::vector<QVariant> values(attributeCount + entity->toOneRelationships().size());
            for (const pugi::xml_node attribute : object.children("attribute")) {
                const int index =
                    entity->attributeIndex(QString::fromUtf8(attribute.attribute("name").value()));
                // Names the model does not know are skipped, whereas a known name with the wrong
                // type or an unreadable value fails the whole load.
                if (index < 0)
                    continue;
                const WBAttributeType type = entity->attributes()[index].type;
                if (qstrcmp(attribute.attribute("type").value(), typeName(type)) != 0 ||
                    !decode(QByteArray(attribute.child_value()), type,
                            qstrcmp(attribute.attribute("encoding").value(), "base64") == 0,
                            &values[index])) {
                    fail(error, badFormat, QStringLiteral("bad value"),
                         WBStoreErrorCode::WrongFormat);
                    return false;
                }
            }
            for (const pugi::xml_node relationship : object.children("relationship")) {
                const int index =
                    entity->toOneIndex(QString::fromUtf8(relationship.attribute("name").value()));
                // The target's key is stored as a plain number; whether a row with that key exists
                // is not checked here.
                if (index >= 0)
                    values[attributeCount + index] =
                        QVariant(relationship.attribute("key").as_llong());
            }
            rows[key] = std::move(values);
        }
    }
    noteLoadedKeys();
    return true;
}

// The file is replaced as a whole, so write() needs the complete rows with the changes applied,
// even when one value changed.
bool WBXMLStore::writeChanges(const WBStoreChanges& changes, WBStoreError* error)
{
    return write(rowsAfter(changes), error);
}

bool WBXMLStore::write(const QHash<QString, EntityRows>& rows, WBStoreError* error)
{
    pugi::xml_document document;
    auto declaration = document.append_child(pugi::node_declaration);
    declaration.append_attribute("version") = "1.0";
    declaration.append_attribute("encoding") = "UTF-8";
    pugi::xml_node root = document.append_child(rootName);
    root.append_attribute("identifier") = mIdentifier.toUtf8().constData();
    root.append_attribute("version") = "1";
    for (const WBEntityDescription* entity : mEntities) {
        pugi::xml_node node = root.append_child("entity");
        node.append_attribute("name") = entity->name().toUtf8().constData();
        // The last key is stored on its own because the remaining rows need not include it. An
        // entity without one gets 0.
        node.append_attribute("lastKey") =
            static_cast<long long>(mLastPrimaryKey.value(entity->name()));
        const size_t attributeCount = entity->attributes().size();
        // value() returns a copy that lives until the loop ends, and an empty one for an entity
        // without rows.
        for (const auto& [key, values] : rows.value(entity->name())) {
            pugi::xml_node object = node.append_child("object");
            object.append_attribute("key") = static_cast<long long>(key);
            // A row may be shorter than the entity's columns; here and in the relationship loop,
            // the absent ones count as having no value.
            for (size_t i = 0; i < attributeCount && i < values.size(); ++i) {
                // No value is expressed by leaving the element out, which load() reads back as an
                // invalid slot. An empty string is a value and does get its element.
                if (!values[i].isValid())
                    continue;
                const auto& description = entity->attributes()[i];
                pugi::xml_node attribute = object.append_child("attribute");
                attribute.append_attribute("name") = description.name.toUtf8().constData();
                attribute.append_attribute("type") = typeName(description.type);
                bool base64 = false;
                const QByteArray text = encode(values[i], description.type, &base64);
                if (base64)
                    attribute.append_attribute("encoding") = "base64";
                // set_value() reads up to the first zero byte. A string containing one has already
                // become base64, so nothing is cut off. Markup characters are escaped when the
                // document is saved.
                attribute.append_child(pugi::node_pcdata).set_value(text.constData());
            }
            for (size_t i = 0; i < entity->toOneRelationships().size(); ++i) {
                const size_t column = attributeCount + i;
                if (column >= values.size() || !values[column].isValid())
                    continue;
                pugi::xml_node relationship = object.append_child("relationship");
                relationship.append_attribute("name") =
                    entity->toOneRelationships()[i].name.toUtf8().constData();
                relationship.append_attribute("key") =
                    static_cast<long long>(values[column].toLongLong());
            }
        }
    }
    std::ostringstream out;
    // On loading, the indentation returns as whitespace text nodes; load() picks children by
    // element name and so passes over them.
    document.save(out, "  ", pugi::format_indent, pugi::encoding_utf8);
    const std::string text = out.str();
    QString reason;
    // The complete text exists in memory before the file is touched, and the reason for a failed
    // write becomes the error's detail.
    if (!WBAtomicFile::write(mPath, QByteArray(text.data(), qsizetype(text.size())), &reason)) {
        fail(error,
             WBLocalizedString("The file \u201c%1\u201d could not be saved.").arg(fileName()),
             reason);
        return false;
    }
    return true;
}
