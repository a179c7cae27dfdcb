// All-or-nothing work on one connection: the changes made between construction and Commit are
// kept together, and undone when the scope ends without Commit (or when Commit fails).
// Transactions nest (savepoints), so a store that replaces coordinates inside a larger store
// commits or rolls back with it.
//
// The outermost transaction takes the archive's write lock at its start (BEGIN IMMEDIATE): a
// transaction that read first and asked for the lock later could meet another program's writer
// and fail at once, since SQLite cannot wait there without a deadlock; asked at the start, the
// connection's busy timeout applies.
#pragma once

#include "platform/reporter.h"

#include <functional>
#include <string>
#include <vector>

class CDatabase;

class CDatabaseTransaction {
public:
    // Starts the transaction; Started() tells whether that succeeded (a failure was reported).
    explicit CDatabaseTransaction(CDatabase& database);
    ~CDatabaseTransaction();
    CDatabaseTransaction(const CDatabaseTransaction&) = delete;
    CDatabaseTransaction& operator=(const CDatabaseTransaction&) = delete;

    bool Started() const { return m_started; }
    // Makes the changes permanent (or part of the enclosing transaction); false, reported, when
    // that fails, and the changes are then undone.
    bool Commit();
    void Rollback();

private:
    CDatabase& m_database;
    std::string m_name;  // empty for the outermost transaction
    bool m_started = false;
    bool m_done = false;
};

// SQLITE_BUSY and SQLITE_LOCKED: another connection holds the archive; the same work may pass
// when tried again.
bool IsBusyFailure(int code);
// Failures that every later write would meet as well: a full disk, a read-only file or folder,
// an I/O error, a file that cannot be opened or is damaged.
bool IsPermanentWriteFailure(int code);

// Holds back the warnings and errors reported during its life (questions and the rest pass at
// once), so that a caller can show them, or drop them when it tries again or says it once.
class HeldReports : public velmora::Reporter {
public:
    HeldReports();
    ~HeldReports() override;  // shows what is still held
    HeldReports(const HeldReports&) = delete;
    HeldReports& operator=(const HeldReports&) = delete;

    velmora::Answer Report(const velmora::Message& message) override;
    // Shows the held messages now, through the reporter that was current before this one.
    void Release();
    void Discard() { m_held.clear(); }

private:
    velmora::Reporter* m_previous;
    std::vector<velmora::Message> m_held;
};

// Runs `attempt`, one whole write transaction of the caller's, and runs it again from its start
// (a bounded number of times, after a short pause) while it fails only because another program
// holds the archive; the messages of the attempts that were tried again are not shown. Inside an
// enclosing transaction it runs once: the enclosing one is what can be tried again.
bool RetryWhenBusy(CDatabase& database, const std::function<bool()>& attempt);
