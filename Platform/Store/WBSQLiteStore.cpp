/*
 * Keeps a store's rows in an SQLite database with one table per entity and a metadata table for
 * the store's identifier and the last keys given. Loading opens the file, checks that it is a
 * store, adds what the model has and the file lacks, reads the rows into memory and prepares the
 * statements that later saves reuse. Reading, statement texts and binding all rely on the column
 * order of columnsOf. Schema changes and saves each run in one transaction that is rolled back on
 * failure.
 */
#include "WBSQLiteStore.h"

#include "WBLocalizedString.h"

#include <QFileInfo>
#include <QSet>
#include <QUuid>

#include <sqlite3.h>

namespace {

// Its presence marks a file as a store: load refuses a database that has tables but not this one.
const char* const metadataTable = "Z_METADATA";
// How long a save waits for another connection to let go of the file.
constexpr int kBusyTimeoutMs = 1000;

// Names cannot be bound as parameters, so they go into the SQL text in double quotes, with inner
// quotes doubled: a"b becomes "a""b". Quoting also lets an SQL keyword serve as a table or column
// name.
QString quoted(const QString& identifier)
{
    QString text = identifier;
    text.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// The types must suit what bindValue writes: a Boolean is stored as 0 or 1 and a date as a number
// of seconds.
const char* columnType(WBAttributeType type)
{
    switch (type) {
    case WBAttributeType::String:
        return "TEXT";
    case WBAttributeType::Integer32:
    case WBAttributeType::Integer64:
    case WBAttributeType::Boolean:
        return "INTEGER";
    case WBAttributeType::Double:
    case WBAttributeType::Date:
        return "REAL";
    case WBAttributeType::Binary:
        return "BLOB";
    }
    return "";
}

// The order is that of WBStoreRow::values, attributes first and then to-one relationships.
// Changing it here alone would put values into the wrong columns.
QStringList columnsOf(const WBEntityDescription* entity)
{
    QStringList columns;
    for (const auto& attribute : entity->attributes())
        columns << attribute.name;
    for (const auto& relationship : entity->toOneRelationships())
        columns << relationship.name;
    return columns;
}

// The index counts from 1, as SQLite numbers parameters, while columnValue counts columns from 0.
// An invalid value is written as NULL, whatever the type.
int bindValue(sqlite3_stmt* statement, int index, const QVariant& value, WBAttributeType type)
{
    if (!value.isValid())
        return sqlite3_bind_null(statement, index);
    switch (type) {
    case WBAttributeType::String: {
        // The bytes live only until this case returns, so SQLITE_TRANSIENT makes SQLite take its
        // own copy.
        const QByteArray text = value.toString().toUtf8();
        return sqlite3_bind_text(statement, index, text.constData(), int(text.size()),
                                 SQLITE_TRANSIENT);
    }
    case WBAttributeType::Integer32:
    case WBAttributeType::Integer64:
        return sqlite3_bind_int64(statement, index, value.toLongLong());
    case WBAttributeType::Boolean:
        return sqlite3_bind_int(statement, index, value.toBool() ? 1 : 0);
    case WBAttributeType::Double:
        return sqlite3_bind_double(statement, index, value.toDouble());
    case WBAttributeType::Date:
        return sqlite3_bind_double(statement, index,
                                   WBStoreDate::secondsSinceReferenceDate(value.toDateTime()));
    case WBAttributeType::Binary: {
        const QByteArray data = value.toByteArray();
        // A blob of length zero keeps an empty value apart from NULL, which would read back as no
        // value.
        if (data.isEmpty())
            return sqlite3_bind_zeroblob(statement, index, 0);
        return sqlite3_bind_blob(statement, index, data.constData(), int(data.size()),
                                 SQLITE_TRANSIENT);
    }
    }
    // A type outside the switch counts as a failed binding, so bindRow reports it and the save is
    // rolled back.
    return SQLITE_MISUSE;
}

// The inverse of bindValue: each type is read from the representation written there.
QVariant columnValue(sqlite3_stmt* statement, int column, WBAttributeType type)
{
    // NULL must be caught first, because the typed getters would turn it into 0 or an empty value.
    if (sqlite3_column_type(statement, column) == SQLITE_NULL)
        return QVariant();
    switch (type) {
    case WBAttributeType::String:
        return QVariant(
            QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, column)),
                              sqlite3_column_bytes(statement, column)));
    case WBAttributeType::Integer32:
        return QVariant(int(sqlite3_column_int64(statement, column)));
    case WBAttributeType::Integer64:
        return QVariant(qint64(sqlite3_column_int64(statement, column)));
    case WBAttributeType::Boolean:
        return QVariant(sqlite3_column_int64(statement, column) != 0);
    case WBAttributeType::Double:
        return QVariant(sqlite3_column_double(statement, column));
    case WBAttributeType::Date:
        return QVariant(
            WBStoreDate::fromSecondsSinceReferenceDate(sqlite3_column_double(statement, column)));
    case WBAttributeType::Binary: {
        const int size = sqlite3_column_bytes(statement, column);
        // SQLite returns a null pointer for a blob of length zero, so the empty case builds an
        // empty but non-null array instead.
        const void* data = sqlite3_column_blob(statement, column);
        return QVariant(size > 0 ? QByteArray(static_cast<const char*>(data), size)
                                 : QByteArray(""));
    }
    }
    return QVariant();
}

} // namespace

WBSQLiteStore::~WBSQLiteStore()
{
    close();
}

QString WBSQLiteStore::fileName() const
{
    return QFileInfo(mPath).fileName();
}

// SQLite keeps only the outcome of the latest call, so this must be read before a ROLLBACK or
// another statement replaces it.
QString WBSQLiteStore::lastError() const
{
    return mDatabase ? QString::fromUtf8(sqlite3_errmsg(mDatabase)) : QString();
}

// Statements go before the connection, because sqlite3_close refuses to close while one is still
// open. Finalizing a null statement does nothing and the members are reset, so calling this after
// a failed load and again from the destructor does no harm.
void WBSQLiteStore::close()
{
    for (const Statements& statements : std::as_const(mStatements)) {
        sqlite3_finalize(statements.insert);
        sqlite3_finalize(statements.update);
        sqlite3_finalize(statements.remove);
    }
    mStatements.clear();
    sqlite3_finalize(mSetMetadata);
    mSetMetadata = nullptr;
    if (mDatabase)
        sqlite3_close(mDatabase);
    mDatabase = nullptr;
}

// Runs SQL that returns no rows of interest. A null error is accepted, which the rollbacks use to
// keep the error of the step that failed.
bool WBSQLiteStore::execute(const QString& sql, WBStoreError* error, const QString& description)
{
    char* message = nullptr;
    if (sqlite3_exec(mDatabase, sql.toUtf8().constData(), nullptr, nullptr, &message) == SQLITE_OK)
        return true;
    fail(error, description, QString::fromUtf8(message ? message : ""), failureCode());
    // The message is allocated by SQLite and must be released with its own function; null is
    // allowed.
    sqlite3_free(message);
    return false;
}

// On success the caller owns the statement and must finalize it, at once or through close. The
// persistent flag tells SQLite that the statement may be kept and reused for long.
bool WBSQLiteStore::prepare(const QString& sql, sqlite3_stmt** statement, WBStoreError* error,
                            const QString& description)
{
    if (sqlite3_prepare_v3(mDatabase, sql.toUtf8().constData(), -1, SQLITE_PREPARE_PERSISTENT,
                           statement, nullptr) == SQLITE_OK)
        return true;
    fail(error, description, lastError(), failureCode());
    return false;
}

int WBSQLiteStore::failureCode() const
{
    // Extended codes are switched on in load, and their low byte holds the basic code: 267 & 0xff
    // is 11, SQLITE_CORRUPT. Zero for other failures lets the callers fill in their general code
    // for opening or saving.
    const int status = mDatabase ? sqlite3_errcode(mDatabase) & 0xff : SQLITE_OK;
    return status == SQLITE_NOTADB || status == SQLITE_CORRUPT ? WBStoreErrorCode::WrongFormat : 0;
}

// The steps depend on each other: the file is identified before it is changed, and the schema is
// complete before rows are read or statements prepared. Each failure closes the database again.
bool WBSQLiteStore::load(WBStoreError* error)
{
    const QString notOpened =
        WBLocalizedString("The file \u201c%1\u201d could not be opened.").arg(fileName());
    if (sqlite3_open_v2(mPath.toUtf8().constData(), &mDatabase,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        // A failed open usually still yields a handle. It holds the message, so that is read
        // first, and it has to be closed like any other.
        fail(error, notOpened, lastError());
        close();
        return false;
    }
    sqlite3_extended_result_codes(mDatabase, 1);
    // Another program reading the file (a backup, a search indexer) holds it only briefly; a
    // save waits for it rather than failing at once.
    sqlite3_busy_timeout(mDatabase, kBusyTimeoutMs);

    // A damaged file shows only at the first statement; nothing is written before this succeeds.
    sqlite3_stmt* tables = nullptr;
    if (!prepare(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"), &tables,
                 error, notOpened)) {
        close();
        return false;
    }
    QSet<QString> names;
    int status;
    // The loop ends on the end of the rows as well as on an error, so the last status has to be
    // checked afterwards.
    while ((status = sqlite3_step(tables)) == SQLITE_ROW)
        names.insert(
            QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(tables, 0))));
    sqlite3_finalize(tables);
    if (status != SQLITE_DONE) {
        fail(error, notOpened, lastError());
        close();
        return false;
    }
    // A database without tables is a new or empty file and becomes a new store.
    const bool fresh = names.isEmpty();
    if (!fresh && !names.contains(QLatin1String(metadataTable))) {
        fail(error,
             WBLocalizedString(
                 "The file \u201c%1\u201d could not be opened because it is not in the "
                 "right format.")
                 .arg(fileName()),
             QString(), WBStoreErrorCode::WrongFormat);
        close();
        return false;
    }
    // The journal mode is set before createOrUpdateSchema begins its transaction, because SQLite
    // cannot leave write-ahead logging inside one. The schema comes next, since the later queries
    // name every column of the model and would fail on one the file lacks.
    if (!execute(QStringLiteral("PRAGMA journal_mode = DELETE"), error, notOpened) ||
        !createOrUpdateSchema(fresh, error) || !readRows(error) || !prepareStatements(error)) {
        close();
        // Entities read before the failure have already filled their rows; they are dropped so
        // that no partial content remains.
        mRows.clear();
        return false;
    }
    // Runs after the metadata and the rows are read, since the higher key of the two counts.
    noteLoadedKeys();
    return true;
}

// Creates the metadata of a fresh store or reads that of an existing one, then brings the tables
// up to the model. Everything is one transaction, so a failure halfway leaves the file's schema as
// it was.
bool WBSQLiteStore::createOrUpdateSchema(bool fresh, WBStoreError* error)
{
    const QString notOpened =
        WBLocalizedString("The file \u201c%1\u201d could not be opened.").arg(fileName());
    // IMMEDIATE takes the write lock at the start, so no other connection can change the schema
    // between looking at it and extending it.
    if (!execute(QStringLiteral("BEGIN IMMEDIATE"), error, notOpened))
        return false;
    // Returns false so that a failing step can undo the transaction and leave in one statement.
    // The null error keeps the failure already reported.
    auto rollback = [&] {
        execute(QStringLiteral("ROLLBACK"), nullptr, QString());
        return false;
    };
    if (fresh) {
        // The identifier is made once, with the file, and becomes part of every object URI of this
        // store.
        mIdentifier = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
        if (!execute(QStringLiteral("CREATE TABLE %1 (key TEXT PRIMARY KEY, value)")
                         .arg(QLatin1String(metadataTable)),
                     error, notOpened))
            return rollback();
    }
    sqlite3_stmt* statement = nullptr;
    if (fresh) {
        if (!prepare(QStringLiteral("INSERT INTO %1 (key, value) VALUES ('identifier', ?)")
                         .arg(QLatin1String(metadataTable)),
                     &statement, error, notOpened))
            return rollback();
        const QByteArray identifier = mIdentifier.toUtf8();
        sqlite3_bind_text(statement, 1, identifier.constData(), int(identifier.size()),
                          SQLITE_TRANSIENT);
        const int status = sqlite3_step(statement);
        sqlite3_finalize(statement);
        if (status != SQLITE_DONE) {
            fail(error, notOpened, lastError());
            return rollback();
        }
    } else {
        if (!prepare(QStringLiteral("SELECT key, value FROM %1").arg(QLatin1String(metadataTable)),
                     &statement, error, notOpened))
            return rollback();
        while (sqlite3_step(statement) == SQLITE_ROW) {
            const QString key =
                QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
            // The prefix "lastKey." has 8 characters, so "lastKey.Item" gives the entity name Item
            // and its value the last key given there.
            if (key == QLatin1String("identifier"))
                mIdentifier = QString::fromUtf8(
                    reinterpret_cast<const char*>(sqlite3_column_text(statement, 1)));
            else if (key.startsWith(QLatin1String("lastKey.")))
                mLastPrimaryKey[key.mid(8)] = sqlite3_column_int64(statement, 1);
        }
        sqlite3_finalize(statement);
        // A missing or malformed identifier parses to a null UUID. Such a file is refused, because
        // its objects could not be addressed by URI.
        if (QUuid::fromString(mIdentifier).isNull()) {
            fail(error,
                 WBLocalizedString(
                     "The file \u201c%1\u201d could not be opened because it is not in "
                     "the right format.")
                     .arg(fileName()),
                 QString(), WBStoreErrorCode::WrongFormat);
            return rollback();
        }
    }
    // Tables and columns the model has and the file lacks are added.
    for (const WBEntityDescription* entity : mEntities) {
        QSet<QString> existing;
        if (prepare(QStringLiteral("SELECT name FROM pragma_table_info(?)"), &statement, error,
                    notOpened)) {
            const QByteArray table = entity->name().toUtf8();
            sqlite3_bind_text(statement, 1, table.constData(), int(table.size()), SQLITE_TRANSIENT);
            while (sqlite3_step(statement) == SQLITE_ROW)
                existing.insert(QString::fromUtf8(
                    reinterpret_cast<const char*>(sqlite3_column_text(statement, 0))));
            sqlite3_finalize(statement);
        } else {
            return rollback();
        }
        if (existing.isEmpty()) {
            // A new table gets all its columns at once; each added column rereads the schema.
            QStringList columns{QStringLiteral("Z_PK INTEGER PRIMARY KEY")};
            for (const auto& attribute : entity->attributes())
                columns << quoted(attribute.name) + QLatin1Char(' ') +
                               QLatin1String(columnType(attribute.type));
            for (const auto& relationship : entity->toOneRelationships())
                columns << quoted(relationship.name) + QStringLiteral(" INTEGER");
            if (!execute(QStringLiteral("CREATE TABLE %1 (%2)")
                             .arg(quoted(entity->name()), columns.join(QLatin1String(", "))),
                         error, notOpened))
                return rollback();
            // The new table already has each column, so they are noted as existing and addColumn
            // then has nothing to do.
            const QStringList names = columnsOf(entity);
            existing = QSet<QString>(names.cbegin(), names.cend());
            existing.insert(QStringLiteral("Z_PK"));
        }
        // Columns are compared by name only: an existing one keeps its declared type, and one the
        // model no longer has stays in the file.
        auto addColumn = [&](const QString& name, const char* type) {
            if (existing.contains(name))
                return true;
            return execute(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3")
                               .arg(quoted(entity->name()), quoted(name), QLatin1String(type)),
                           error, notOpened);
        };
        // Rows already in the table hold NULL in an added column, which is read back as no value.
        for (const auto& attribute : entity->attributes())
            if (!addColumn(attribute.name, columnType(attribute.type)))
                return rollback();
        for (const auto& relationship : entity->toOneRelationships())
            if (!addColumn(relationship.name, "INTEGER"))
                return rollback();
        // Each to-one column gets an index named after entity and relationship, such as
        // Item_owner. IF NOT EXISTS lets this run at every load.
        for (const auto& relationship : entity->toOneRelationships())
            if (!execute(QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 (%3)")
                             .arg(quoted(entity->name() + QLatin1Char('_') + relationship.name),
                                  quoted(entity->name()), quoted(relationship.name)),
                         error, notOpened))
                return rollback();
    }
    // A failed COMMIT can leave the transaction open, so it is rolled back too; the result is then
    // false.
    return execute(QStringLiteral("COMMIT"), error, notOpened) || rollback();
}

// Reads each entity's table into mRows, with the values in the order of columnsOf.
bool WBSQLiteStore::readRows(WBStoreError* error)
{
    const QString notOpened =
        WBLocalizedString("The file \u201c%1\u201d could not be opened.").arg(fileName());
    for (const WBEntityDescription* entity : mEntities) {
        QStringList columns;
        for (const QString& column : columnsOf(entity))
            columns << quoted(column);
        sqlite3_stmt* statement = nullptr;
        if (!prepare(QStringLiteral("SELECT Z_PK, %1 FROM %2")
                         .arg(columns.join(QLatin1String(", ")), quoted(entity->name())),
                     &statement, error, notOpened))
            return false;
        EntityRows& rows = mRows[entity->name()];
        const int attributeCount = int(entity->attributes().size());
        const int toOneCount = int(entity->toOneRelationships().size());
        int status;
        while ((status = sqlite3_step(statement)) == SQLITE_ROW) {
            std::vector<QVariant> values;
            values.reserve(size_t(attributeCount + toOneCount));
            // Column 0 is the primary key, so attribute i sits in column i + 1. With 3 attributes,
            // the first to-one key is in column 4.
            for (int i = 0; i < attributeCount; ++i)
                values.push_back(
                    columnValue(statement, i + 1, entity->attributes()[size_t(i)].type));
            for (int i = 0; i < toOneCount; ++i)
                values.push_back(
                    columnValue(statement, attributeCount + i + 1, WBAttributeType::Integer64));
            // The hint makes insertion at the end cheap when keys arrive in ascending order; in
            // another order the map still comes out right.
            rows.emplace_hint(rows.end(), sqlite3_column_int64(statement, 0), std::move(values));
        }
        sqlite3_finalize(statement);
        if (status != SQLITE_DONE) {
            fail(error, notOpened, lastError());
            return false;
        }
    }
    return true;
}

// Prepares the insert, update and delete of each entity once, so that a save only binds and steps
// them.
bool WBSQLiteStore::prepareStatements(WBStoreError* error)
{
    const QString notOpened =
        WBLocalizedString("The file \u201c%1\u201d could not be opened.").arg(fileName());
    for (const WBEntityDescription* entity : mEntities) {
        QStringList columns, placeholders, assignments;
        for (const QString& column : columnsOf(entity)) {
            columns << quoted(column);
            placeholders << QStringLiteral("?");
            assignments << quoted(column) + QStringLiteral(" = ?");
        }
        Statements statements;
        const QString table = quoted(entity->name());
        // The parameter order differs: the insert takes the key first and the values from 2 on,
        // the update takes the values from 1 on and the key last. writeChanges has to bind
        // accordingly.
        const bool ok = prepare(QStringLiteral("INSERT INTO %1 (Z_PK, %2) VALUES (?, %3)")
                                    .arg(table, columns.join(QLatin1String(", ")),
                                         placeholders.join(QLatin1String(", "))),
                                &statements.insert, error, notOpened) &&
                        prepare(QStringLiteral("UPDATE %1 SET %2 WHERE Z_PK = ?")
                                    .arg(table, assignments.join(QLatin1String(", "))),
                                &statements.update, error, notOpened) &&
                        prepare(QStringLiteral("DELETE FROM %1 WHERE Z_PK = ?").arg(table),
                                &statements.remove, error, notOpened);
        // Stored before the result is checked, so that close finalizes those already prepared when
        // a later one fails.
        mStatements.insert(entity, statements);
        if (!ok)
            return false;
    }
    // The key column is the primary key, so writing an entity's last key again replaces the
    // earlier entry.
    return prepare(QStringLiteral("INSERT OR REPLACE INTO %1 (key, value) VALUES (?, ?)")
                       .arg(QLatin1String(metadataTable)),
                   &mSetMetadata, error, notOpened);
}

// Binds the values to consecutive parameters starting at first, which leaves the primary key to
// the caller.
bool WBSQLiteStore::bindRow(sqlite3_stmt* statement, const WBEntityDescription* entity,
                            const WBStoreRow& row, int first)
{
    const size_t attributeCount = entity->attributes().size();
    const size_t total = attributeCount + entity->toOneRelationships().size();
    for (size_t i = 0; i < total; ++i) {
        // A row with fewer values than the entity has columns is filled up with NULL, so no
        // parameter is left unbound.
        const QVariant value = i < row.values.size() ? row.values[i] : QVariant();
        const WBAttributeType type =
            i < attributeCount ? entity->attributes()[i].type : WBAttributeType::Integer64;
        if (bindValue(statement, first + int(i), value, type) != SQLITE_OK)
            return false;
    }
    return true;
}

// Writes deletions, insertions and updates in the order apply uses for the rows in memory. It
// leaves mRows alone; the base class changes that after this returns true.
bool WBSQLiteStore::writeChanges(const WBStoreChanges& changes, WBStoreError* error)
{
    const QString notSaved =
        WBLocalizedString("The file \u201c%1\u201d could not be saved.").arg(fileName());
    if (!mDatabase) {
        fail(error, notSaved, QString());
        return false;
    }
    // Waits up to the busy timeout for the write lock. If that fails, nothing has been written and
    // there is nothing to roll back.
    if (!execute(QStringLiteral("BEGIN IMMEDIATE"), error, notSaved))
        return false;
    // The status is taken before the reset. Resetting makes the statement ready for the next row
    // and ends its hold on the transaction; clearing the bindings keeps values from leaking into
    // later rows.
    auto step = [&](sqlite3_stmt* statement) {
        const int status = sqlite3_step(statement);
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
        return status == SQLITE_DONE;
    };
    // After the first failure the loops run on without executing anything, so no later statement
    // replaces the error message read below.
    bool ok = true;
    QSet<QString> touched;
    for (const auto& [entity, key] : changes.deleted) {
        sqlite3_stmt* statement = mStatements.value(entity).remove;
        ok = ok && sqlite3_bind_int64(statement, 1, key) == SQLITE_OK && step(statement);
    }
    for (const auto& [entity, row] : changes.inserted) {
        sqlite3_stmt* statement = mStatements.value(entity).insert;
        ok = ok && sqlite3_bind_int64(statement, 1, row.primaryKey) == SQLITE_OK &&
             bindRow(statement, entity, row, 2) && step(statement);
        // Only insertions use up new keys, so only their entities need the last key written.
        touched.insert(entity->name());
    }
    for (const auto& [entity, row] : changes.updated) {
        sqlite3_stmt* statement = mStatements.value(entity).update;
        // The key's parameter follows all the values: with 3 attributes and 2 to-one relationships
        // it is number 6.
        const int keyIndex =
            int(entity->attributes().size() + entity->toOneRelationships().size()) + 1;
        ok = ok && bindRow(statement, entity, row, 1) &&
             sqlite3_bind_int64(statement, keyIndex, row.primaryKey) == SQLITE_OK &&
             step(statement);
    }
    // Stored with the rows in one transaction, so a key stays used after its row is deleted. If
    // row 7 was the last and is deleted, a later load still finds 7 and gives 8 next.
    for (const QString& name : std::as_const(touched)) {
        const QByteArray key = (QStringLiteral("lastKey.") + name).toUtf8();
        ok = ok &&
             sqlite3_bind_text(mSetMetadata, 1, key.constData(), int(key.size()),
                               SQLITE_TRANSIENT) == SQLITE_OK &&
             sqlite3_bind_int64(mSetMetadata, 2, mLastPrimaryKey.value(name)) == SQLITE_OK &&
             step(mSetMetadata);
    }
    if (!ok) {
        // The message is read before the ROLLBACK, which would replace it.
        fail(error, notSaved, lastError());
        execute(QStringLiteral("ROLLBACK"), nullptr, QString());
        return false;
    }
    // A COMMIT that fails, for instance because a reader holds the file, leaves the transaction
    // open, and the next BEGIN would then fail. The comma expression rolls back and yields false.
    return execute(QStringLiteral("COMMIT"), error, notSaved) ||
           (execute(QStringLiteral("ROLLBACK"), nullptr, QString()), false);
}
