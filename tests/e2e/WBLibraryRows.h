#pragma once

#include <QFile>
#include <QString>

#include <sqlite3.h>

// The count a query gives over a store the program wrote, opened read-only; -1 when it cannot.
inline int WBCountRows(const QString& database, const char* sql)
{
    sqlite3* db = nullptr;
    int count = -1;
    if (sqlite3_open_v2(QFile::encodeName(database).constData(), &db, SQLITE_OPEN_READONLY,
                        nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW)
            count = sqlite3_column_int(statement, 0);
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return count;
}

// Runs the statements on a store while the program is not running; whether all of them ran.
inline bool WBExecuteSQL(const QString& database, const char* sql)
{
    sqlite3* db = nullptr;
    const bool done = sqlite3_open_v2(QFile::encodeName(database).constData(), &db,
                                      SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
                      sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return done;
}
