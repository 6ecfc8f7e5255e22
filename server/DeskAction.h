#pragma once

#include "quillon_export.h"

#include <memory>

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
class QUILLON_EXPORT DeskAction
{
public:
    // Throws a busy DbError (DbError::isBusy) when another desk holds the
    // data for too long.
    explicit DeskAction(cServ &server);
    ~DeskAction();

    DeskAction(const DeskAction &) = delete;
    DeskAction &operator=(const DeskAction &) = delete;

    // Stores the action. A failure throws and stores nothing of it.
    void commit();

private:
    struct Saved;
    cServ &m_server;
    std::unique_ptr<Saved> m_saved;
    bool m_open = true;
};
