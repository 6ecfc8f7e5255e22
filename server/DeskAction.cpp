/*
 * Brackets a run of server calls in one transaction: the constructor begins it and saves the
 * cursor positions and m_writeOk, commit() stores it, and the destructor rolls back and restores
 * what was saved while m_open is still true. With auditing on, commit() compares the connection's
 * change count with the mark taken at the start to decide whether the trail gets a row. Nested
 * actions share m_auditedTo on the server for this.
 */
#include "DeskAction.h"

#include "CardVault.h"
#include "Connection.h"
#include "TableCursor.h"
#include "cServ.h"

struct DeskAction::Saved
{
    TableCursor::Position customers, reservations, charges, roomTypes;
    bool writeOk;
};

// m_outermost is read before the body begins anything; afterwards inTransaction() would hold for
// the outermost action too.
DeskAction::DeskAction(cServ &server) : m_server(server), m_outermost(!server.m_db->inTransaction())
{
    if (m_server.m_auditing) {
        AuditTrail::begin(*m_server.m_db, *m_server.m_cards, m_server.m_auditEnd);
        m_mark = m_server.m_db->changes();
        if (m_outermost)
            m_server.m_auditedTo = m_mark;
    } else {
        m_server.m_db->begin();
    }
    m_saved.reset(new Saved{m_server.m_customers->position(), m_server.m_reservations->position(),
                            m_server.m_charges->position(), m_server.m_roomTypes->position(),
                            m_server.m_writeOk});
}

DeskAction::~DeskAction()
{
    if (!m_open)
        return;
    m_server.m_db->rollback();
    if (m_outermost)
        m_server.m_auditEnd.current = false;
    // The cursors would otherwise stand on rows that were never stored.
    m_server.m_customers->restore(m_saved->customers);
    m_server.m_reservations->restore(m_saved->reservations);
    m_server.m_charges->restore(m_saved->charges);
    m_server.m_roomTypes->restore(m_saved->roomTypes);
    m_server.m_writeOk = m_saved->writeOk;
}

void DeskAction::note(AuditNote note, Written when)
{
    m_note = std::move(note);
    m_written = when;
}

void DeskAction::commit()
{
    if (m_server.m_auditing) {
        Connection &db = *m_server.m_db;
        // If an inner action left m_auditedTo at 13, an outer one without a note writes no row at
        // a count of 13, but does at 14.
        const qint64 now = db.changes();
        // Changes an inner action has written its row for need no other.
        if ((m_note && m_written == Always) || (now > m_mark && (m_note || now > m_server.m_auditedTo))) {
            const AuditNote note = m_note ? *m_note
                                          : AuditNote{QStringLiteral("Unnamed change"), 0, 0, {},
                                                      QStringLiteral("%1 rows changed by an action that "
                                                                     "names none").arg(now - m_mark)};
            // The outermost action's row goes with its commit.
            if (m_outermost) {
                AuditTrail::appendAndCommit(db, *m_server.m_cards, note, m_server.m_auditEnd);
                m_server.m_auditedTo = db.changes();
                // Reached only if the call above did not throw; otherwise m_open stays true and
                // the destructor rolls back.
                m_open = false;
                return;
            }
            AuditTrail::append(db, *m_server.m_cards, note, m_server.m_auditEnd);
            m_server.m_auditedTo = db.changes();
        }
    }
    m_server.m_db->commit();
    m_open = false;
    if (m_outermost)
        m_server.m_auditEnd.current = false;
}
