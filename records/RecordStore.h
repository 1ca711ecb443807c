#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>

// One connection to the record store: a SQLite file (the embedded default) or a PostgreSQL server
// named as "postgresql://USER:PASSWORD@HOST:PORT/DATABASE". Opening migrates the schema, so a
// store made by an older program is brought up to date before anything reads it.
class RecordStore
{
public:
    // The default store: this file in the working directory.
    static QString defaultFile() { return QStringLiteral("records.sqlite"); }

    explicit RecordStore(const QString& location);
    ~RecordStore();
    RecordStore(const RecordStore&) = delete;
    RecordStore& operator=(const RecordStore&) = delete;

    // How long a statement waits for another writer's lock before it fails (3 s unless set
    // before open()): the window, which must not freeze, waits less.
    void setLockWait(int ms) { mLockWaitMs = ms; }
    // False with fault() when the server or file cannot be reached or the schema not brought up.
    bool open();
    QString fault() const { return mFault; }
    QSqlDatabase db() const;
    bool isPostgres() const { return mPostgres; }
    // The id the store was given when it was made; empty when it cannot be read.
    QString id() const;
    // The location as a person may read it: never with the password.
    QString describe() const;

    // Runs body in one transaction that holds table against every other writer, also another
    // program's on a shared server; committed when body returns true, rolled back otherwise.
    bool writeExclusively(const QString& table, const std::function<bool()>& body);
    // Runs one statement; false with fault() set to the driver's reason.
    bool exec(const QString& statement);
    // Inserts one row; an empty text is stored as such, never as SQL NULL (which Qt binds for a
    // null QString, and the tables refuse); a null number is NULL (no value).
    bool insert(const QString& table, const QStringList& columns, const QVariantList& values);
    // Whether the store answers; a server connection that was dropped (a restart, a network
    // blip) is made once more first.
    bool ensureConnected();

private:
    bool reconnect();

    QString mLocation;
    QString mConnection;
    // Held rather than looked up by name, which Qt allows only on the thread that made it: the
    // window's calls run on the store's own thread (one at a time).
    QSqlDatabase mDb;
    QString mFault;
    bool mPostgres = false;
    int mLockWaitMs = 3000;
};
