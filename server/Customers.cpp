#include "cServ.h"

#include "Criterion.h"
#include "Schema.h"
#include "TableCursor.h"

namespace {
enum { CustNum };
} // namespace

Cust cServ::cRecord()
{
    Cust c;
    if (!m_customers->onRow())
        return c;
    c.ID(m_customers->int32(CustNum));
    int column = 1; // texts follow the number, in record order
    for (const Cust::Text &t : Cust::texts())
        (c.*t.set)(m_customers->text(column++));
    return c;
}

void cServ::cRecord(const Cust &c)
{
    m_writeOk = false;
    if (!m_customers->onRow())
        return;
    int column = 1;
    for (const Cust::Text &t : Cust::texts())
        m_customers->setField(column++, (c.*t.get)());
    m_customers->update();
    m_writeOk = true;
}

bool cServ::WriteSuccessful() const
{
    return m_writeOk;
}

qint32 cServ::newGuest()
{
    m_customers->addNew();
    m_customers->update();
    return m_customers->int32(CustNum);
}

void cServ::deleteGuest()
{
    m_customers->remove();
}

bool cServ::findGuest(const QString &search, const bool &cont)
{
    Criterion::parse(search, Schema::customers()); // a bad one throws before anything moves
    if (m_customers->isEmpty())
        return false;
    if (cont) {
        if (m_customers->eof())
            return false;
        m_customers->moveNext();
    } else {
        m_customers->moveFirst();
    }
    m_customers->find(search);
    return !m_customers->eof();
}
