#pragma once

#include "WBPersistentStore.h"

#include <QHash>

struct sqlite3;
struct sqlite3_stmt;

// A store kept in an SQLite file: one table per entity, every value a bound parameter, one
// transaction per save, the rollback journal.
class WBSQLiteStore : public WBPersistentStore
{
public:
    using WBPersistentStore::WBPersistentStore;
    ~WBSQLiteStore() override;

    QString type() const override { return QStringLiteral("SQLite"); }
    bool load(WBStoreError* error) override;

protected:
    bool writeChanges(const WBStoreChanges& changes, WBStoreError* error) override;

private:
    struct Statements
    {
        sqlite3_stmt* insert = nullptr;
        sqlite3_stmt* update = nullptr;
        sqlite3_stmt* remove = nullptr;
    };

    bool execute(const QString& sql, WBStoreError* error, const QString& description);
    // The code of the last failure: a damaged file, or 0 for the caller's own.
    int failureCode() const;
    bool prepare(const QString& sql, sqlite3_stmt** statement, WBStoreError* error,
                 const QString& description);
    bool createOrUpdateSchema(bool fresh, WBStoreError* error);
    bool readRows(WBStoreError* error);
    bool prepareStatements(WBStoreError* error);
    bool bindRow(sqlite3_stmt* statement, const WBEntityDescription* entity, const WBStoreRow& row,
                 int first);
    void close();
    QString fileName() const;
    QString lastError() const;

    sqlite3* mDatabase = nullptr;
    QHash<const WBEntityDescription*, Statements> mStatements;
    sqlite3_stmt* mSetMetadata = nullptr;
};
