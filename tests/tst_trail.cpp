#include "CliRunner.h"
#include "TestDir.h"
#include "TestServer.h"
#include "app/Settings.h"
#include "app/ZGLOBAL.h"
#include "files/OutData.h"
#include "files/XlsxReader.h"
#include "records/RecordSession.h"
#include "records/StoreThread.h"
#include "records/TrailAnchors.h"

#include <QJsonDocument>
#include <QSemaphore>
#include <QSqlQuery>
#include <QtTest>

namespace {

// Statements of someone who may write the database's file or owns its tables, past the guards
// the program's own role meets.
void tamper(RecordStore& store, const QStringList& statements)
{
    const QStringList guards = store.isPostgres()
                                   ? QStringList{"ALTER TABLE audit DISABLE TRIGGER USER", "ALTER TABLE signatures DISABLE TRIGGER USER"}
                                   : QStringList{"DROP TRIGGER IF EXISTS audit_no_delete", "DROP TRIGGER IF EXISTS signatures_no_delete",
                                                 "DROP TRIGGER IF EXISTS signatures_fixed", "DROP TRIGGER IF EXISTS signatures_in_order"};
    for (const QString& s : guards + statements)
        QVERIFY2(store.exec(s), qPrintable(s + ": " + store.fault()));
}

void writeRecord(RecordSession& s, const QString& path)
{
    OutData record;
    record.inData.remark = "sample A";
    s.stamp(record);
    QVERIFY(record.saveAsFilePath(path));
}

// A store with an administrator, a reviewer and an experiment saved through the program.
void prepare(RecordSession& s, const QString& location, const QString& path)
{
    if (location.startsWith("postgres"))
        emptyServer(location);
    QVERIFY2(s.open(), qPrintable(s.fault()));
    QCOMPARE(s.users().init("admin", "王管理", "admin-pass"), QString());
    QCOMPARE(s.login("admin", "admin-pass"), QString());
    QCOMPARE(s.users().add("rev", "李审核", Role::Reviewer, "review-pass"), QString());
    s.logout();
    QCOMPARE(s.login("rev", "review-pass"), QString());
    writeRecord(s, path);
    QVERIFY(s.indexExperiment(ExperimentRef::of(path), path));
}

}

class TestTrail : public QObject
{
    Q_OBJECT
private slots:
    void signaturesInTheChain_data();
    void signaturesInTheChain();
    void trailTakesEntriesOnlyInOrder_data() { signaturesInTheChain_data(); }
    void trailTakesEntriesOnlyInOrder();
    void anchorsFindACutOrRewrittenTail();
    void fileComparedWithItsAuditedSave();
    void forgedWaysStayShut();
    void storeOfTheInstallation();
    void olderStoreOpens();
    void cliNeedsALoginAndNamesTheStore();
    void identityHoldsUnderAttack();
    void programRoleOnTheServer();
    void runEntriesWaitForTheStore_data() { signaturesInTheChain_data(); }
    void runEntriesWaitForTheStore();
    void windowGoesOnWhileTheStoreIsSlow();

private:
    TestDir mDir;
};

void TestTrail::signaturesInTheChain_data()
{
    QTest::addColumn<QString>("location");
    QTest::newRow("sqlite") << mDir.file(QString("chain-%1.sqlite").arg(QTest::currentTestFunction()));
    if (!serverUrl().isEmpty())
        QTest::newRow("postgresql") << serverUrl();
}

void TestTrail::signaturesInTheChain()
{
    QFETCH(QString, location);
    RecordSession s(location);
    const QString path = mDir.file("signed.pcrd");
    prepare(s, location, path);
    const ExperimentRef ref = ExperimentRef::of(path);
    QVERIFY(!ref.id.isEmpty());
    QCOMPARE(s.sign(ref, path, "批准", "review-pass"), QString());
    QCOMPARE(s.signatures().of(ref).holding.size(), 1);
    QCOMPARE(s.signatures().verify(), QString());

    // The program's own means refuse to change or remove a signature.
    QVERIFY(!s.store().exec("UPDATE signatures SET file_hash = 'x'"));
    QVERIFY(!s.store().exec("DELETE FROM signatures"));

    // A row rewritten behind the program no longer counts as signed, keeps the lock, and the
    // audit names it.
    tamper(s.store(), {"UPDATE signatures SET file_hash = '" + QString(64, 'a') + "'"});
    Signatures::State state = s.signatures().of(ref);
    QVERIFY(state.holding.isEmpty());
    QCOMPARE(state.misfits.size(), 1);
    QVERIFY(s.signatures().isLocked(ref));
    QVERIFY(s.warning(ref, path).contains("不符"));
    QVERIFY(s.signatures().verify().contains("不符"));

    // Removed, it unlocks nothing; forged, it signs nothing.
    tamper(s.store(), {"DELETE FROM signatures"});
    QVERIFY(s.signatures().isLocked(ref));
    QVERIFY(s.signatures().verify().contains("缺失"));
    tamper(s.store(), {"INSERT INTO signatures (id, experiment, experiment_id, user_name, full_name, meaning, at, file_hash, voided, entry, void_entry) "
                       "VALUES (7, 'other', 'other-id', 'rev', '李审核', '批准', '2026-01-01T00:00:00.000Z', '" + QString(64, 'b') + "', '', 0, 0)"});
    QVERIFY(s.signatures().of(ExperimentRef("other", "other-id")).holding.isEmpty());
    QVERIFY(s.signatures().verify().contains("签名7"));
}

void TestTrail::trailTakesEntriesOnlyInOrder()
{
    QFETCH(QString, location);
    RecordSession s(location);
    prepare(s, location, mDir.file("order.pcrd"));
    const AuditTrail::Head head = s.trail().head();
    const QString row = "(%1, '%2', 'x', 'x', 'x', 'x', 'x', '', '', '', 'x', 'x', '')";
    const QString insert = "INSERT INTO audit (id, at, user_name, machine, action, object_type, object_name, old_value, new_value, "
                           "reason, prev_hash, hash, object_id) VALUES ";
    // No number reused (SQLite's REPLACE took the place of an entry past the triggers), none skipped.
    if (!s.store().isPostgres())
        QVERIFY(!s.store().exec("INSERT OR REPLACE INTO audit (id, at, user_name, machine, action, object_type, object_name, old_value, "
                                "new_value, reason, prev_hash, hash, object_id) VALUES " + row.arg(1).arg("2026-01-01T00:00:00.000Z")));
    QVERIFY(!s.store().exec(insert + row.arg(head.id + 2).arg("2026-01-01T00:00:00.000Z")));
    if (s.store().isPostgres()) {
        // The server's clock only, and no emptying of the trail or its signatures.
        QVERIFY(!s.store().exec(insert + row.arg(head.id + 1).arg("2000-01-01T00:00:00.000Z")));
        QVERIFY(!s.store().exec("TRUNCATE audit"));
        QVERIFY(!s.store().exec("TRUNCATE signatures"));
    }
    QCOMPARE(s.trail().head().id, head.id);
    QCOMPARE(s.trail().verify().brokenAt, qint64(0));
    QVERIFY(!s.store().id().isEmpty());
}

void TestTrail::anchorsFindACutOrRewrittenTail()
{
    RecordSession s(mDir.file("anchors.sqlite"));
    QDir().mkpath(mDir.file("usr_data"));
    const QString path = mDir.file("usr_data/anchored.pcrd");
    prepare(s, "anchors.sqlite", path);
    for (int i = 0; i < 3; ++i)
        QVERIFY(s.record("检查", "session", "rev"));
    writeRecord(s, path);
    const qint64 anchor = s.trail().head().id;
    QVERIFY(s.record("检查", "session", "rev"));
    QVERIFY(TrailAnchors::check(s.trail(), mDir.file("usr_data")).isEmpty());

    // The newest entries cut: the chain still holds, the file's anchor does not.
    tamper(s.store(), {QString("DELETE FROM audit WHERE id >= %1").arg(anchor - 1)});
    QCOMPARE(s.trail().verify().brokenAt, qint64(0));
    QStringList found = TrailAnchors::check(s.trail(), mDir.file("usr_data"));
    QCOMPARE(found.size(), 1);
    QVERIFY2(found.first().startsWith(QString("entries %1 to %2 are missing").arg(anchor - 1).arg(anchor)), qPrintable(found.first()));

    // ... and written anew up to the same number: the anchor's hash is not the entry's.
    for (int i = 0; i < 3; ++i)
        QVERIFY(s.record("重写", "session", "rev"));
    found = TrailAnchors::check(s.trail(), mDir.file("usr_data"));
    QCOMPARE(found.size(), 1);
    QVERIFY(found.first().contains("written anew"));
}

void TestTrail::fileComparedWithItsAuditedSave()
{
    RecordSession s(mDir.file("compare.sqlite"));
    const QString path = mDir.file("edited.pcrd");
    prepare(s, "compare.sqlite", path);
    const ExperimentRef ref = ExperimentRef::of(path);
    QCOMPARE(s.fileChange(ref, path), QString());

    // Edited on disk: shown, and not signed until an administrator records why.
    QFile file(path);
    QVERIFY(file.open(QIODevice::Append) && file.write("x") == 1);
    file.close();
    QVERIFY(s.fileChange(ref, path).contains("改动未经记录"));
    QVERIFY(s.warning(ref, path).contains("改动未经记录"));
    QVERIFY(s.sign(ref, path, "审核", "review-pass").contains("未签名"));
    QVERIFY(s.explainChange(ref, path, "typo in a sample name").contains("无权"));
    s.logout();
    QCOMPARE(s.login("admin", "admin-pass"), QString());
    QVERIFY(!s.explainChange(ref, path, " ").isEmpty());
    QCOMPARE(s.explainChange(ref, path, "typo in a sample name"), QString());
    QCOMPARE(s.warning(ref, path), QString());
    QCOMPARE(s.sign(ref, path, "审核", "admin-pass"), QString());

    // Renamed outside the program, the file keeps its id and with it the lock.
    QVERIFY(QFile::rename(path, mDir.file("renamed.pcrd")));
    const ExperimentRef renamed = ExperimentRef::of(mDir.file("renamed.pcrd"));
    QCOMPARE(renamed.id, ref.id);
    QVERIFY(s.changeRefusal(renamed).contains("已签名锁定"));

    // A store made anew in its place may not decide on its changes; none at all cannot say.
    RecordSession fresh(mDir.file("fresh.sqlite"));
    QVERIFY(fresh.open());
    QVERIFY(fresh.changeRefusal(renamed).contains("另一个记录库"));
    RecordSession closed(mDir.file("closed.sqlite"));
    QCOMPARE(closed.warning(renamed, mDir.file("renamed.pcrd")), QString("签名状态无法核实"));
}

void TestTrail::forgedWaysStayShut()
{
    RecordSession s(mDir.file("forged.sqlite"));
    const QString path = mDir.file("forged.pcrd");
    prepare(s, "forged.sqlite", path);
    const ExperimentRef ref = ExperimentRef::of(path);
    // Edited on disk, then "saved" by a line anyone may write into the journal beside the store:
    // it goes in as recorded late and vouches for no file.
    QFile file(path);
    QVERIFY(file.open(QIODevice::Append) && file.write("x") == 1);
    file.close();
    AuditEntry forged;
    forged.user = "admin";
    forged.action = "保存实验";
    forged.objectType = "experiment";
    forged.objectName = ref.name;
    forged.objectId = ref.id;
    forged.newValue = "SHA-256 " + Signatures::fileHash(path);
    QVERIFY(ZGLOBAL::writeFile(mDir.file("forged.sqlite.journal"), QJsonDocument(forged.toJson()).toJson(QJsonDocument::Compact) + '\n'));
    QVERIFY(s.record("检查", "session", "rev"));
    QVERIFY(s.trail().ofExperiment(ref).last().doneAt.isValid());
    QVERIFY(s.fileChange(ref, path).contains("补记"));
    // Rebuilding the index writes no entry, so it explains nothing either.
    const qint64 head = s.trail().head().id;
    QVERIFY(s.indexResults(ref.name, path));
    QCOMPARE(s.trail().head().id, head);

    // Explained and signed, then its id cut out of the file: locked still, by its name.
    s.logout();
    QCOMPARE(s.login("admin", "admin-pass"), QString());
    QCOMPARE(s.explainChange(ref, path, "checked"), QString());
    QCOMPARE(s.sign(ref, path, "批准", "admin-pass"), QString());
    OutData record;
    QCOMPARE(record.openAs(path), 0);
    record.recordId.clear();
    record.storeId.clear();
    QVERIFY(record.saveAsFilePath(path));
    QVERIFY(s.changeRefusal(ExperimentRef::of(path)).contains("已签名锁定"));
    // Another store's experiment is signed by nobody here.
    RecordSession scratch(mDir.file("scratch.sqlite"));
    QVERIFY(scratch.open());
    QCOMPARE(scratch.users().init("boss", "王管理", "boss-pass1"), QString());
    QCOMPARE(scratch.login("boss", "boss-pass1"), QString());
    QVERIFY(scratch.sign(ref, path, "批准", "boss-pass1").contains("另一个记录库"));

    // A voided signature's row is not brought back by replacing it.
    QCOMPARE(s.unlock(ref, "recheck"), QString());
    QVERIFY(!s.store().exec("INSERT OR REPLACE INTO signatures SELECT id, experiment, experiment_id, user_name, full_name, meaning, "
                            "at, file_hash, '', entry, 0 FROM signatures"));
    QVERIFY(s.signatures().of(ref).holding.isEmpty());
    // An entry put in at the end with a time of its choosing is found by its time.
    const AuditTrail::Head last = s.trail().head();
    AuditEntry late;
    late.id = last.id + 1;
    late.at = QDateTime(QDate(2020, 1, 1), QTime(0, 0), Qt::UTC);
    late.user = "admin";
    late.action = "签名";
    late.prevHash = last.hash;
    late.hash = AuditTrail::hashOf(late);
    QVERIFY(s.store().insert("audit", {"id", "at", "user_name", "machine", "action", "object_type", "object_name", "old_value", "new_value",
                                       "reason", "prev_hash", "hash", "object_id", "done_at"},
                             {late.id, late.at.toString(Qt::ISODateWithMs), late.user, QString(), late.action, QString(), QString(), QString(),
                              QString(), QString(), late.prevHash, late.hash, QString(), QString()}));
    QVERIFY2(s.trail().verify().why.contains("earlier"), qPrintable(s.trail().verify().why));
}

void TestTrail::olderStoreOpens()
{
    // A store as the first version left it: a signature and a voided one, each beside its entry.
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "older");
        db.setDatabaseName(mDir.file("older.sqlite"));
        QVERIFY(db.open());
        QSqlQuery q(db);
        for (const char* statement :
             {"CREATE TABLE schema_version (version INTEGER NOT NULL)", "INSERT INTO schema_version VALUES (1)",
              "CREATE TABLE store_settings (key TEXT PRIMARY KEY, value TEXT NOT NULL)",
              "CREATE TABLE users (name TEXT PRIMARY KEY, full_name TEXT NOT NULL, role TEXT NOT NULL, pw_hash TEXT NOT NULL, "
              "enabled INTEGER NOT NULL, failed INTEGER NOT NULL, created TEXT NOT NULL)",
              "CREATE TABLE experiments (name TEXT PRIMARY KEY, path TEXT NOT NULL, file_hash TEXT NOT NULL, saved TEXT NOT NULL)",
              "CREATE TABLE audit (id BIGINT PRIMARY KEY, at TEXT NOT NULL, user_name TEXT NOT NULL, machine TEXT NOT NULL, "
              "action TEXT NOT NULL, object_type TEXT NOT NULL, object_name TEXT NOT NULL, old_value TEXT NOT NULL, "
              "new_value TEXT NOT NULL, reason TEXT NOT NULL, prev_hash TEXT NOT NULL, hash TEXT NOT NULL)",
              "CREATE TABLE signatures (id BIGINT PRIMARY KEY, experiment TEXT NOT NULL, user_name TEXT NOT NULL, "
              "full_name TEXT NOT NULL, meaning TEXT NOT NULL, at TEXT NOT NULL, file_hash TEXT NOT NULL, voided TEXT NOT NULL)"})
            QVERIFY2(q.exec(statement), statement);
        QFile old(mDir.file("old.pcrd"));
        QVERIFY(old.open(QIODevice::WriteOnly) && old.write("a record from before ids") > 0);
        old.close();
        const QString hash = Signatures::fileHash(old.fileName());
        QString prev = AuditTrail::firstPrevHash();
        const QStringList actions = {"签名", "签名", "解锁"};
        const QStringList objects = {"old", "gone", "gone"};
        for (int i = 0; i < actions.size(); ++i) {
            AuditEntry e;
            e.id = i + 1;
            e.at = QDateTime::fromString(QString("2025-01-0%1T08:00:00.000Z").arg(i + 1), Qt::ISODateWithMs);
            e.user = "rev";
            e.machine = "lab";
            e.action = actions[i];
            e.objectType = "experiment";
            e.objectName = objects[i];
            e.newValue = i < 2 ? "批准 SHA-256 " + hash : "签名作废";
            e.reason = i < 2 ? "" : "recheck";
            e.prevHash = prev;
            e.hash = AuditTrail::hashOf(e);
            prev = e.hash;
            QVERIFY(q.exec(QString("INSERT INTO audit VALUES (%1, '%2', 'rev', 'lab', '%3', 'experiment', '%4', '', '%5', '%6', '%7', '%8')")
                               .arg(e.id).arg(e.at.toString(Qt::ISODateWithMs), e.action, e.objectName, e.newValue, e.reason, e.prevHash, e.hash)));
        }
        QVERIFY(q.exec("INSERT INTO signatures VALUES (1, 'old', 'rev', '李审核', '批准', '2025-01-01T07:59:59.990Z', '" + hash + "', '')"));
        QVERIFY(q.exec("INSERT INTO signatures VALUES (2, 'gone', 'rev', '李审核', '批准', '2025-01-02T07:59:59.990Z', '" + hash + "', 'recheck')"));
    }
    QSqlDatabase::removeDatabase("older");
    RecordSession s(mDir.file("older.sqlite"));
    QVERIFY2(s.open(), qPrintable(s.fault()));
    QVERIFY(!s.store().id().isEmpty());
    QCOMPARE(s.signatures().verify(), QString());
    QCOMPARE(s.trail().verify().brokenAt, qint64(0));
    QCOMPARE(s.signatures().of(ExperimentRef("old")).holding.size(), 1);
    QVERIFY(s.signatures().isLocked(ExperimentRef("old")));
    QVERIFY(!s.signatures().isLocked(ExperimentRef("gone")));
    // Renamed outside the program, a file from before ids is still the file its signature names.
    QVERIFY(QFile::rename(mDir.file("old.pcrd"), mDir.file("moved.pcrd")));
    QVERIFY(s.signatures().isLocked(ExperimentRef::of(mDir.file("moved.pcrd"))));
    QVERIFY(s.record("检查", "session", "rev"));
}

void TestTrail::storeOfTheInstallation()
{
    // Present, the installation's settings name the store, whatever the working directory's say.
    QDir().mkpath(mDir.file("etc"));
    Settings local(mDir.file("local.ini"), QSettings::IniFormat);
    local.setValue("DB/URL", "postgresql://op:secret@elsewhere/db");
    local.sync();
    QCOMPARE(Settings::recordStore(mDir.file("etc/settings.ini"), mDir.file("local.ini")), QString("postgresql://op:secret@elsewhere/db"));
    QCOMPARE(QFile::permissions(mDir.file("local.ini")) & (QFileDevice::ReadOther | QFileDevice::ReadGroup), QFileDevice::Permissions());
    Settings machine(mDir.file("etc/settings.ini"), QSettings::IniFormat);
    machine.setValue("DB/URL", "/srv/lab/records.sqlite");
    machine.sync();
    QCOMPARE(Settings::recordStore(mDir.file("etc/settings.ini"), mDir.file("local.ini")), QString("/srv/lab/records.sqlite"));

    // A new store file is its owner's alone, and its id stays what it was made with.
    QString id;
    {
        RecordStore store(mDir.file("own.sqlite"));
        QVERIFY(store.open());
        id = store.id();
    }
    QCOMPARE(QFile::permissions(mDir.file("own.sqlite")) & (QFileDevice::ReadOther | QFileDevice::ReadGroup), QFileDevice::Permissions());
    RecordStore again(mDir.file("own.sqlite"));
    QVERIFY(again.open());
    QCOMPARE(again.id(), id);
    QVERIFY(!id.isEmpty());
}

void TestTrail::cliNeedsALoginAndNamesTheStore()
{
    QDir().mkpath(mDir.file("lab"));
    QDir::setCurrent(mDir.file("lab"));
    QCOMPARE(runCli({"users", "init", "--admin", "rev", "--full-name", "李审核", "--password-stdin"}, 30000, "review-pass\n").code, 0);
    const QString rdml = TAMARIN_SOURCE_DIR "/tests/data/public-rdml/dilutions_f109.rdml";
    QCOMPARE(runCli({"import", rdml, "dil.pcrd", "--user", "rev", "--password-stdin"}, 30000, "review-pass\n").code, 0);
    QCOMPARE(runCli({"sign", "dil.pcrd", "--meaning", "批准", "--user", "rev", "--password-stdin"}, 30000, "review-pass\n").code, 0);

    // With users on, a report or an export names who made it; the environment's name is not one.
    qputenv("USER", "rev");
    CliResult r = runCli({"export", "dil.pcrd", "dil.csv"});
    QVERIFY(r.code != 0 && r.err.contains("--user"));
    QVERIFY(!QFile::exists("dil.csv"));
    QVERIFY(runCli({"report", "dil.pcrd", "dil.pdf"}).code != 0);
    QCOMPARE(runCli({"report", "dil.pcrd", "dil.pdf", "--user", "rev", "--password-stdin"}, 60000, "review-pass\n").code, 0);
    QProcess text;
    text.start("pdftotext", {"dil.pdf", "-"});
    QVERIFY(text.waitForFinished(30000));
    RecordStore store("records.sqlite");
    QVERIFY(store.open());
    QVERIFY(QString::fromUtf8(text.readAllStandardOutput()).contains("记录库 " + store.id()));
    QCOMPARE(runCli({"export", "dil.pcrd", "dil.csv", "--user", "rev", "--password-stdin"}, 30000, "review-pass\n").code, 0);
    const QString csv = QString::fromUtf8(ZGLOBAL::readFile("dil.csv"));
    QVERIFY(csv.contains("\n签名,李审核,批准,") && csv.contains("\n锁定状态,已签名锁定\n"));
    QCOMPARE(runCli({"export", "dil.pcrd", "dil.xlsx", "--user", "rev", "--password-stdin"}, 30000, "review-pass\n").code, 0);
    XlsxReader workbook;
    QVERIFY(workbook.open("dil.xlsx") && workbook.readSheet("info"));
    QVERIFY(workbook.text(8, 1) == "签名" && workbook.text(8, 2) == "李审核" && workbook.text(9, 2) == "已签名锁定");

    // A name with a line end writes no line of its own; the list goes on where asked.
    r = runCli({"export", "dil.pcrd", "dil.csv", "--user", "rev\n3\tfake", "--password-stdin"}, 30000, "review-pass\n");
    QVERIFY(r.code != 0);
    r = runCli({"audit", "list", "--limit", "2", "--offset", "1"});
    QCOMPARE(r.out.count('\n'), 3);
    QVERIFY(r.out.startsWith("2\t"));
    QVERIFY(r.out.contains("--offset 3"));
    r = runCli({"audit", "list", "--all"});
    QVERIFY(!r.out.contains("\t3\tfake") && !r.out.contains("--all)"));
    QCOMPARE(runCli({"audit", "verify", "--dir", "."}).code, 0);

    // A signature row rewritten and the newest entries cut: verify names both.
    tamper(store, {"UPDATE signatures SET full_name = '张三'", "DELETE FROM audit WHERE id > 2"});
    r = runCli({"audit", "verify", "--dir", "."});
    QCOMPARE(r.code, 1);
    QVERIFY2(r.out.contains("signatures differ from the trail") && r.out.contains("are missing: ./dil.pcrd was saved"), qPrintable(r.out));
}

void TestTrail::identityHoldsUnderAttack()
{
    QDir().mkpath(mDir.file("identity"));
    QDir::setCurrent(mDir.file("identity"));
    RecordSession admin("records.sqlite");
    QVERIFY(admin.open());
    QCOMPARE(admin.users().init("admin", "", "admin-pass"), QString());
    QCOMPARE(admin.login("admin", "admin-pass"), QString());
    QCOMPARE(admin.users().add("op", "", Role::Operator, "operate-pass"), QString());
    // A name that reads as another (a direction override) or breaks a line is no name.
    for (const QChar c : {QChar(0x202E), QChar(0x2028), QChar('\n')})
        QVERIFY(!UserDirectory::acceptableName(QStringLiteral("ad") + c + QStringLiteral("min")));

    // Tries at once are each counted before their password is looked at: no more than the
    // limit are ever looked at, and the right one after them finds the account locked.
    QVector<QProcess*> tries;
    for (int i = 0; i < 8; ++i) {
        tries << new QProcess(this);
        tries.last()->start(TAMARIN_CLI, {"audit", "list", "--user", "op", "--password-stdin"});
        tries.last()->write(QString("guess-%1\n").arg(i).toUtf8());
        tries.last()->closeWriteChannel();
    }
    for (QProcess* p : tries)
        QVERIFY(p->waitForFinished(60000) && p->exitCode() != 0);
    UserAccount op;
    QVERIFY(admin.users().find("op", op));
    QCOMPARE(op.failed, UserDirectory::MaxFailedLogins);
    RecordSession worker("records.sqlite");
    QVERIFY(worker.open());
    const QString answer = worker.login("op", "operate-pass");
    QCOMPARE(answer, worker.login("nobody", "operate-pass"));
    QCOMPARE(answer, worker.login("op\n2\tfake", "operate-pass"));

    // Another administrator lifts the lock; a user disabled meanwhile is refused at the next action.
    QCOMPARE(runCli({"users", "unlock", "op", "--user", "admin", "--password-stdin"}, 30000, "admin-pass\n").code, 0);
    QCOMPARE(worker.login("op", "operate-pass"), QString());
    QVERIFY(worker.may(Permission::RunTests));
    QCOMPARE(admin.users().setEnabled("op", false), QString());
    QVERIFY(worker.refusal(Permission::RunTests).contains("已停用"));

    // Nothing the environment says is recorded as who acted, and no typed line end makes a line.
    const QVector<AuditEntry> trail = admin.trail().list();
    bool unlocked = false;
    for (const AuditEntry& e : trail) {
        QVERIFY(!e.user.contains('\n') && e.user != qEnvironmentVariable("USER", "-unset-"));
        unlocked = unlocked || (e.action == "解锁用户" && e.user == "admin");
    }
    QVERIFY(unlocked);
}

void TestTrail::programRoleOnTheServer()
{
    if (serverUrl().isEmpty())
        QSKIP("no PostgreSQL server (TAMARIN_TEST_PG_URL)");
    emptyServer(serverUrl());
    const CliResult setup = runCli({"db", "setup", "--owner", serverUrl(), "--app-role", "tamarin_app"}, 30000, "app-secret-1\n");
    QVERIFY2(setup.code == 0, qPrintable(setup.err));
    QUrl url(serverUrl());
    url.setUserName("tamarin_app");
    QVERIFY(setup.out.contains("URL=" + url.toString()));

    // The program as its role: it works as ever, without making anything.
    RecordSession s(url.toString());
    QVERIFY2(s.open(), qPrintable(s.fault()));
    QCOMPARE(s.users().init("admin", "王管理", "admin-pass"), QString());
    QCOMPARE(s.login("admin", "admin-pass"), QString());
    const QString path = mDir.file("server.pcrd");
    writeRecord(s, path);
    const ExperimentRef ref = ExperimentRef::of(path);
    QVERIFY(s.indexExperiment(ref, path));
    QCOMPARE(s.sign(ref, path, "批准", "admin-pass"), QString());
    QCOMPARE(s.unlock(ref, "recheck"), QString());
    QCOMPARE(s.sign(ref, path, "批准", "admin-pass"), QString());

    // ... and nothing it may not: no rewrite, removal or emptying, no guard turned off, nothing new.
    const AuditTrail::Head head = s.trail().head();
    for (const QString& statement :
         {QString("UPDATE audit SET reason = 'x'"), QString("DELETE FROM audit"), QString("TRUNCATE audit"),
          QString("UPDATE signatures SET file_hash = 'x'"), QString("DELETE FROM signatures"), QString("TRUNCATE signatures"),
          QString("ALTER TABLE audit DISABLE TRIGGER USER"), QString("DROP TRIGGER audit_in_order ON audit"),
          QString("CREATE TABLE spare (a INTEGER)"), QString("DROP TABLE experiments")})
        QVERIFY2(!s.store().exec(statement), qPrintable(statement));
    QCOMPARE(s.trail().head().hash, head.hash);
    QCOMPARE(s.trail().verify().brokenAt, qint64(0));
    QCOMPARE(s.signatures().verify(), QString());
}

void TestTrail::runEntriesWaitForTheStore()
{
    QFETCH(QString, location);
    if (location.startsWith("postgres"))
        emptyServer(location);
    RecordSession s(location);
    QVERIFY(s.open());
    const QString journal = s.store().isPostgres() ? QDir::current().filePath("records.journal") : location + ".journal";
    const ExperimentRef run("run", "run-id");
    QVERIFY(s.recordRun(run, "开始运行"));
    {
        // Another program holds the trail: a change is refused after a bounded wait, a run's
        // entries wait beside the store.
        RecordStore holder(location);
        QVERIFY(holder.open());
        QVERIFY(holder.exec(holder.isPostgres() ? "BEGIN" : "BEGIN IMMEDIATE"));
        if (holder.isPostgres())
            QVERIFY(holder.exec("LOCK TABLE audit IN ACCESS EXCLUSIVE MODE"));
        QVERIFY(!s.recordOn(run, "修改分析设置"));
        QVERIFY(s.recordRun(run, "运行完成"));
        QVERIFY(s.recordRun(run, "停止运行"));
        QVERIFY(QFileInfo(journal).size() > 0);
        QVERIFY(holder.exec("ROLLBACK"));
    }
    // Back, the store takes them first, in order, marked with when they were done.
    QVERIFY(s.recordOn(run, "导出"));
    const QVector<AuditEntry> entries = s.trail().ofExperiment(run);
    QStringList actions;
    for (const AuditEntry& e : entries)
        actions << e.action;
    QCOMPARE(actions, QStringList({"开始运行", "运行完成", "停止运行", "导出"}));
    QVERIFY(!entries[0].doneAt.isValid() && entries[1].doneAt.isValid());
    QCOMPARE(s.trail().verify().brokenAt, qint64(0));
    QCOMPARE(QFileInfo(journal).size(), qint64(0));
}

void TestTrail::windowGoesOnWhileTheStoreIsSlow()
{
    RecordSession s(mDir.file("slow.sqlite"));
    QVERIFY(s.open());
    StoreThread store(s);
    QVector<bool> signs;
    store.setWaitSign([&signs](bool on) { signs << on; });
    // The store answers only once the caller's own timer has run: it could not, were the caller stopped.
    QSemaphore ticked;
    QTimer timer;
    // Meanwhile the program's own close of a window goes through (a person's is held off).
    struct Window : QObject {
        bool closed = false;
        bool event(QEvent* e) override { return (closed |= e->type() == QEvent::Close) || QObject::event(e); }
    } window;
    bool waiting = false;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        waiting = store.waiting();
        QEvent close(QEvent::Close); // the program's own, not a person's
        QCoreApplication::sendEvent(&window, &close);
        ticked.release();
    });
    timer.start(5);
    // A run's entry posted before the call is in the trail when the call reads it.
    store.post([](RecordSession& session) { session.recordRun(ExperimentRef("slow", "slow-id"), "开始运行"); });
    const int entries = store.call([&ticked](RecordSession& session) {
        return ticked.tryAcquire(3, 10000) ? session.trail().ofExperiment(ExperimentRef("slow", "slow-id")).size() : -1;
    });
    QCOMPARE(entries, 1);
    QCOMPARE(signs, QVector<bool>({true, false}));
    QVERIFY(waiting && window.closed && !store.waiting());
}

QTEST_MAIN(TestTrail)
#include "tst_trail.moc"
