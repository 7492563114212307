/*
 * Converts between XML property lists and QVariant trees, with a pugixml document as the middle
 * step in both directions. Reading goes from readFile() to fromXml(), which parses, bounds the
 * depth, finds the single root value and hands it to the recursive parseValue(). Writing goes from
 * writeFile() through toXml() to the recursive writeValue(). Failures inside the recursion travel
 * as ParseError or WriteError, which fromXml() and toXml() catch and turn into an empty result
 * with a message.
 */
#include "WBPropertyList.h"

#include "WBAtomicFile.h"
#include "WBXMLDepth.h"

#include <QDateTime>
#include <QFile>
#include <QTimeZone>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <pugixml.hpp>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct ParseError
{
    QString message;
};

// Puts the element's name and its offset in the text before the message. Being noreturn, it can
// stand at the end of parseValue() in place of a return.
[[noreturn]] void raise(const pugi::xml_node& node, const QString& message)
{
    throw ParseError{
        QStringLiteral("<%1> at offset %2: %3")
            .arg(QString::fromUtf8(node.name()), QString::number(node.offset_debug()), message)};
}

// Takes the first text or CDATA child. An element without one gives an empty string, not an error,
// so an empty string element is a valid value.
QString text(const pugi::xml_node& node)
{
    return QString::fromUtf8(node.child_value());
}

QVariant parseValue(const pugi::xml_node& node);

QVariant parseDictionary(const pugi::xml_node& node)
{
    // QVariantMap sorts by key, so the order in the text is not kept.
    QVariantMap map;
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element)
            continue;
        if (std::strcmp(child.name(), "key") != 0)
            raise(child, QStringLiteral("a <key> was expected in <dict>"));
        const QString key = text(child);
        // Comments may stand between a key and its value, so the search goes on to the next
        // element of whatever name.
        pugi::xml_node value = child.next_sibling();
        while (value && value.type() != pugi::node_element)
            value = value.next_sibling();
        if (!value)
            raise(child, QStringLiteral("the key \"%1\" has no value").arg(key));
        // insert() replaces an existing entry, so the last of two equal keys wins.
        map.insert(key, parseValue(value));
        // Moves the loop onto the value, so that its next step lands after the pair. For key A,
        // integer 1, key B, the loop visits A, jumps to 1 and steps to B; without the jump, 1
        // would be refused as a missing key.
        child = value;
    }
    return map;
}

QVariant parseInteger(const pugi::xml_node& node)
{
    bool ok = false;
    // Reads base 10 in the signed 64-bit range. An empty text, "0x10" and 9223372036854775808 all
    // clear ok and are refused.
    const qlonglong value = text(node).trimmed().toLongLong(&ok);
    if (!ok)
        raise(node, QStringLiteral("\"%1\" is not an integer").arg(text(node)));
    return value;
}

QVariant parseReal(const pugi::xml_node& node)
{
    const QString value = text(node).trimmed();
    // The words writeValue() uses for numbers that are not finite are matched before the numeric
    // conversion; the shorter "inf" forms are accepted too.
    if (value == QLatin1String("nan"))
        return std::nan("");
    if (value == QLatin1String("+infinity") || value == QLatin1String("inf"))
        return HUGE_VAL;
    if (value == QLatin1String("-infinity") || value == QLatin1String("-inf"))
        return -HUGE_VAL;
    bool ok = false;
    const double number = value.toDouble(&ok);
    if (!ok)
        raise(node, QStringLiteral("\"%1\" is not a real number").arg(text(node)));
    return number;
}

QVariant parseDate(const pugi::xml_node& node)
{
    // A text with an offset is brought to UTC below, so 2024-05-01T12:00:00+02:00 is returned as
    // 10:00 UTC.
    const QDateTime date = QDateTime::fromString(text(node).trimmed(), Qt::ISODate);
    if (!date.isValid())
        raise(node, QStringLiteral("\"%1\" is not an ISO 8601 date").arg(text(node)));
    return date.toUTC();
}

QVariant parseData(const pugi::xml_node& node)
{
    // Base64 text is often wrapped and indented. simplified() folds each run of whitespace into
    // one space and the replace removes those spaces; left in, they would make the strict decoding
    // below fail.
    QByteArray encoded = QByteArray(node.child_value()).simplified();
    encoded.replace(' ', QByteArray());
    const auto result =
        QByteArray::fromBase64Encoding(encoded, QByteArray::AbortOnBase64DecodingErrors);
    if (!result)
        raise(node, QStringLiteral("the contents are not base64"));
    return *result;
}

// Chooses the reader by the element's exact, case-sensitive name. It recurses through dictionaries
// and arrays without counting levels, so the depth must have been bounded beforehand, as fromXml()
// does.
QVariant parseValue(const pugi::xml_node& node)
{
    const std::string name = node.name();
    if (name == "dict")
        return parseDictionary(node);
    if (name == "array") {
        QVariantList list;
        for (const pugi::xml_node& child : node.children())
            if (child.type() == pugi::node_element)
                list.append(parseValue(child));
        return list;
    }
    if (name == "string")
        return text(node);
    if (name == "integer")
        return parseInteger(node);
    if (name == "real")
        return parseReal(node);
    if (name == "true" || name == "false")
        return name == "true";
    if (name == "date")
        return parseDate(node);
    if (name == "data")
        return parseData(node);
    raise(node, QStringLiteral("unknown element"));
}

struct WriteError
{
    QString message;
};

// The value at the depth given (the root at 1).
void writeValue(pugi::xml_node parent, const QVariant& value, int depth)
{
    // Checked before anything is appended, which also bounds the recursion: a value at depth 512
    // is written, one at 513 throws. The partly built document is then discarded by toXml().
    if (depth > WBPropertyList::kMaximumDepth)
        throw WriteError{QStringLiteral("the value is nested deeper than %1 levels")
                             .arg(WBPropertyList::kMaximumDepth)};
    switch (value.typeId()) {
    case QMetaType::QVariantMap: {
        pugi::xml_node dict = parent.append_child("dict");
        // The named copy keeps the map alive while the iterators walk it. Keys are written in its
        // sorted order, so equal maps give the same sequence of entries.
        const QVariantMap map = value.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            dict.append_child("key").text().set(it.key().toUtf8().constData());
            writeValue(dict, it.value(), depth + 1);
        }
        return;
    }
    case QMetaType::QVariantList:
    case QMetaType::QStringList: {
        pugi::xml_node array = parent.append_child("array");
        // toList() also turns a QStringList into a list of QString variants, so both types share
        // this recursion.
        for (const QVariant& item : value.toList())
            writeValue(array, item, depth + 1);
        return;
    }
    case QMetaType::QString:
        parent.append_child("string").text().set(value.toString().toUtf8().constData());
        return;
    case QMetaType::Bool:
        parent.append_child(value.toBool() ? "true" : "false");
        return;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        parent.append_child("integer").text().set(
            QByteArray::number(value.toLongLong()).constData());
        return;
    // Unsigned 64-bit values have their own branch because those above 9223372036854775807 would
    // come out negative through toLongLong().
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        parent.append_child("integer").text().set(
            QByteArray::number(value.toULongLong()).constData());
        return;
    case QMetaType::Double:
    case QMetaType::Float: {
        const double number = value.toDouble();
        // Numbers that are not finite get the words parseReal() matches. Finite ones get 17
        // significant digits, enough for a double to be read back unchanged: 0.1 is written as
        // 0.10000000000000001.
        QByteArray written;
        if (std::isnan(number))
            written = "nan";
        else if (std::isinf(number))
            written = number > 0 ? "+infinity" : "-infinity";
        else
            written = QByteArray::number(number, 'g', 17);
        parent.append_child("real").text().set(written.constData());
        return;
    }
    case QMetaType::QDateTime:
        // Converting to UTC first makes the text end in Z, so parseDate() reads back the same
        // moment in whatever time zone it runs.
        parent.append_child("date").text().set(
            value.toDateTime().toUTC().toString(Qt::ISODate).toUtf8().constData());
        return;
    case QMetaType::QByteArray:
        parent.append_child("data").text().set(value.toByteArray().toBase64().constData());
        return;
    default:
        throw WriteError{QStringLiteral("a value of type %1 has no property-list form")
                             .arg(QString::fromLatin1(value.metaType().name()))};
    }
}

} // namespace

namespace WBPropertyList {

// An invalid QVariant is the sign of failure. On success error is left as it was, so callers must
// test the value and not the message; an empty string or dictionary is still a valid result.
QVariant fromXml(const QByteArray& xml, QString* error)
{
    pugi::xml_document document;
    // Without parse_eol, carriage returns in text are kept and not turned into line feeds.
    // parse_ws_pcdata_single keeps whitespace that is an element's only child, so a string of two
    // spaces does not read as empty, while the indentation between elements is still dropped.
    const pugi::xml_parse_result parsed = document.load_buffer(
        xml.constData(), size_t(xml.size()),
        (pugi::parse_default & ~pugi::parse_eol) | pugi::parse_ws_pcdata_single,
        pugi::encoding_utf8);
    // The parse result is tested inside the try, so that malformed XML leaves by the same path as
    // a failure in the values.
    try {
        if (!parsed)
            throw ParseError{
                QStringLiteral("not well-formed XML at offset %1: %2")
                    .arg(QString::number(parsed.offset), QString::fromUtf8(parsed.description()))};
        // The values are read by recursion: its depth is bounded first. The <plist> element
        // is one level above the root value.
        const pugi::xml_node tooDeep =
            WBXMLDepth::firstElementDeeperThan(document, WBPropertyList::kMaximumDepth + 1);
        if (tooDeep)
            raise(tooDeep, QStringLiteral("values are nested deeper than %1 levels")
                               .arg(WBPropertyList::kMaximumDepth));
        const pugi::xml_node plist = document.child("plist");
        if (!plist)
            throw ParseError{QStringLiteral("there is no <plist> element")};
        pugi::xml_node root;
        for (const pugi::xml_node& child : plist.children()) {
            if (child.type() != pugi::node_element)
                continue;
            // A null node tests false, so root also records whether a value was already found.
            if (root)
                raise(child, QStringLiteral("<plist> holds more than one value"));
            root = child;
        }
        if (!root)
            throw ParseError{QStringLiteral("<plist> holds no value")};
        return parseValue(root);
    } catch (const ParseError& failure) {
        if (error)
            *error = failure.message;
        return QVariant();
    }
}

QVariant readFile(const QString& path, QString* error)
{
    const auto fail = [&](const QString& reason) {
        if (error)
            *error = QStringLiteral("Cannot read \"%1\": %2").arg(path, reason);
        return QVariant();
    };
    // Opened without waiting, so that a FIFO in the file's place cannot hold the reader.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return fail(QString::fromLocal8Bit(std::strerror(errno)));
    struct stat status;
    // The test is made on the open descriptor, so it describes the very file read below, even if
    // the path is replaced in the meantime.
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        return fail(QStringLiteral("it is not a regular file"));
    }
    QFile file;
    // With DontCloseHandle the QFile only borrows the descriptor. This function closes it itself
    // below, whether or not open() succeeded.
    const bool opened = file.open(fd, QIODevice::ReadOnly, QFileDevice::DontCloseHandle);
    // Asks for one byte more than the limit: getting 8388609 bytes proves the file too large
    // without reading the rest of it.
    const QByteArray contents = opened ? file.read(kMaximumFileBytes + 1) : QByteArray();
    // Taken before close(), which can reset the file's error state.
    const QString readError = file.error() == QFileDevice::NoError ? QString() : file.errorString();
    file.close();
    ::close(fd);
    if (!readError.isEmpty())
        return fail(readError);
    if (contents.size() > kMaximumFileBytes)
        return fail(QStringLiteral("it is larger than %1 bytes").arg(kMaximumFileBytes));
    QString reason;
    const QVariant value = fromXml(contents, &reason);
    if (!value.isValid() && error)
        *error = QStringLiteral("\"%1\" is not a valid property list: %2").arg(path, reason);
    return value;
}

QByteArray toXml(const QVariant& value, QString* error)
{
    pugi::xml_document document;
    // Nodes are saved in the order they are appended, so the declaration, the doctype and the root
    // element must be added in this order.
    pugi::xml_node declaration = document.append_child(pugi::node_declaration);
    declaration.append_attribute("version") = "1.0";
    declaration.append_attribute("encoding") = "UTF-8";
    pugi::xml_node doctype = document.append_child(pugi::node_doctype);
    doctype.set_value("plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                      "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\"");
    pugi::xml_node plist = document.append_child("plist");
    plist.append_attribute("version") = "1.0";
    try {
        writeValue(plist, value, 1);
    } catch (const WriteError& failure) {
        if (error)
            *error = failure.message;
        return QByteArray();
    }
    std::ostringstream out;
    document.save(out, "\t", pugi::format_default, pugi::encoding_utf8);
    return QByteArray::fromStdString(out.str());
}

bool writeFile(const QString& path, const QVariant& value, QString* error)
{
    // A successful result holds at least the declaration and the plist element, so empty can only
    // mean failure, and toXml() has then already filled in error.
    const QByteArray xml = toXml(value, error);
    if (xml.isEmpty())
        return false;
    return WBAtomicFile::write(path, xml, error);
}

} // namespace WBPropertyList
