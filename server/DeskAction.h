#pragma once

#include "AuditTrail.h"
#include "quillon_export.h"

#include <memory>
#include <optional>

class cServ;

// One desk action (booking the rooms of a reservation, adding a customer
// with its details, ...) as a whole: the server calls made while it lives are
// stored together by commit(), or not at all if it ends without one, a crash
// included. It begins by waiting for any other desk's action to end, so what
// it reads, free rooms above all, stays true until it commits. Ending without
// commit also puts the server's current rows back where they stood.
//
// Talk to the clerk only after it has ended: a message box inside it keeps
// every other desk waiting.
//
// They nest: an inner action joins the outer one, and if the inner ends
// without commit the outer's commit throws, storing nothing.
//
// Each action that changed the hotel adds one row to the audit trail
// (AuditTrail.h) in its own transaction: what note() was given, or, when an
// action changed rows without one, a row saying so, so that no change goes
// unrecorded. An action that changed nothing adds none.
class QUILLON_EXPORT DeskAction
{
public:
    // Throws a busy DbError (DbError::isBusy) when another desk holds the
    // data for too long.
    explicit DeskAction(cServ &server);
    ~DeskAction();

    DeskAction(const DeskAction &) = delete;
    DeskAction &operator=(const DeskAction &) = delete;

    // What this action did, for the audit trail; the last note given counts.
    // It is written if the action changed rows, or Always (an action whose
    // change is no row's, such as a restore).
    enum Written { IfChanged, Always };
    void note(AuditNote note, Written when = IfChanged);

    // Stores the action and its row of the trail. A failure throws and
    // stores nothing of it.
    void commit();

private:
    struct Saved;
    cServ &m_server;
    bool m_outermost; // begins and ends the transaction
    std::unique_ptr<Saved> m_saved;
    bool m_open = true;
    std::optional<AuditNote> m_note;
    Written m_written = IfChanged;
    qint64 m_mark = 0; // the engine's count of changed rows at the start
};
