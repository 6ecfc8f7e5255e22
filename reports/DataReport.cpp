/*
 * Turns a request for one of three reports into a preview window. Each report lives in a static
 * slot, built on first request, and its Show reads the rows through DataEnvironment, lays them out
 * and hands both to a Preview. A Qt post routine empties the slots and drops the connection when
 * the application object goes.
 */
#include "DataReport.h"

#include "DataEnvironment.h"
#include "DbError.h"
#include "Notifier.h"
#include "Preview.h"
#include "ReportLayout.h"
#include "cServ.h"

#include <QCoreApplication>
#include <memory>

namespace Report {

DataReport::DataReport(Definition definition, QObject *parent)
    : QObject(parent), m_def(std::move(definition))
{
    setObjectName(m_def.name);
}

DataReport::~DataReport()
{
    delete m_preview.data();
}

void DataReport::Show()
{
    // Both are made before any window is touched, so a DbError leaves an open preview with the
    // report it had.
    std::unique_ptr<RowSource> source;
    std::unique_ptr<Layout> layout;
    try {
        source = DataEnvironment::open(m_def.dataMember);
        layout = std::make_unique<Layout>(m_def, *source);
    } catch (const DbError &e) {
        Notifier::message(e.message());
        return;
    }
    // The QPointer turns null when a closed window deletes itself, so an open preview is reused
    // and a closed one is made anew.
    if (!m_preview) {
        m_preview = new Preview();
        m_preview->setAttribute(Qt::WA_DeleteOnClose);
    }
    m_preview->setReport(std::move(source), std::move(layout));
    m_preview->show();
    m_preview->raise();
    m_preview->activateWindow();
}

namespace {

std::unique_ptr<DataReport> &slot(int which)
{
    static std::unique_ptr<DataReport> reports[3];
    return reports[which];
}

void releaseAll()
{
    // Reports go first, because their previews own row sources read through dCon1.
    for (int i = 0; i < 3; ++i)
        slot(i).reset();
    DataEnvironment::close();
}

DataReport &instance(int which, Definition (*make)())
{
    auto &r = slot(which);
    if (!r) {
        static bool registered = false;
        if (!registered) {
            // Windows must go while the application object still exists.
            qAddPostRoutine(releaseAll);
            registered = true;
        }
        r = std::make_unique<DataReport>(make());
    }
    return *r;
}

} // namespace

DataReport &guests()
{
    return instance(0, rptGuests);
}

DataReport &revenue()
{
    return instance(1, rptRevenue);
}

DataReport &rooms()
{
    return instance(2, rptRooms);
}

void closeAllPreviews()
{
    for (int i = 0; i < 3; ++i)
        if (auto &r = slot(i); r && r->preview())
            r->preview()->close();
}

} // namespace Report

QObject *cServ::GuestsReport()
{
    return &Report::guests();
}

QObject *cServ::RevenueReport()
{
    return &Report::revenue();
}

QObject *cServ::RoomsReport()
{
    return &Report::rooms();
}
