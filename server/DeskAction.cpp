#include "DeskAction.h"

#include "Connection.h"
#include "TableCursor.h"
#include "cServ.h"

struct DeskAction::Saved
{
    TableCursor::Position customers, reservations, charges, roomTypes;
    bool writeOk;
};

DeskAction::DeskAction(cServ &server) : m_server(server)
{
    m_server.m_db->begin();
    m_saved.reset(new Saved{m_server.m_customers->position(), m_server.m_reservations->position(),
                            m_server.m_charges->position(), m_server.m_roomTypes->position(),
                            m_server.m_writeOk});
}

DeskAction::~DeskAction()
{
    if (!m_open)
        return;
    m_server.m_db->rollback();
    // The cursors would otherwise stand on rows that were never stored.
    m_server.m_customers->restore(m_saved->customers);
    m_server.m_reservations->restore(m_saved->reservations);
    m_server.m_charges->restore(m_saved->charges);
    m_server.m_roomTypes->restore(m_saved->roomTypes);
    m_server.m_writeOk = m_saved->writeOk;
}

void DeskAction::commit()
{
    m_server.m_db->commit();
    m_open = false;
}
