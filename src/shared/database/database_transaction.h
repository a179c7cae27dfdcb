// All-or-nothing work on one connection: the changes made between construction and Commit are
// kept together, and undone when the scope ends without Commit (or when Commit fails).
// Transactions nest (savepoints), so a store that replaces coordinates inside a larger store
// commits or rolls back with it.
#pragma once

#include <string>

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
    std::string m_name;
    bool m_started = false;
    bool m_done = false;
};
