#pragma once

#include "Rack.h"

#include <QAbstractTableModel>
#include <QDate>
#include <vector>

class cServ;

// The room rack as a table: a heading row for each room type followed by
// its rooms, one column per day of the window. It holds the list of rooms
// and, of the stays, only those of the rows it was last asked to show, so
// what it keeps does not grow with the hotel's history.
class RackModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit RackModel(cServ &server, QObject *parent = nullptr);

    // Reads the rooms afresh; no stays are held until showRows().
    void reloadRooms();
    // The days shown: `days` from `from`. Rows shown keep being shown.
    void setWindow(const QDate &from, int days);
    QDate from() const { return m_from; }
    int days() const { return m_days; }
    QDate dateAt(int column) const { return m_from.addDays(column); }
    // Reads the housekeeping codes and stays of rows first..last (and only
    // those), dropping what was held for others.
    void showRows(int first, int last);
    // Reads the rows shown again, as after another desk's change.
    void refresh();

    bool isHeading(int row) const;
    // The room of a row; null for a heading.
    const RackRoom *roomAt(int row) const;
    // What was read for a room's row; null when the row is not shown.
    const RackLine *lineAt(int row) const;
    // The stay holding the row's room on the column's night; null when free
    // or not shown.
    const RackStay *stayAt(int row, int column) const;
    // The row of a room; -1 when there is none.
    int rowOfRoom(qint16 room) const;
    // The rows of the room-type headings, for the view to span.
    std::vector<int> headingRows() const;
    int roomCount() const { return int(m_rooms.size()); }
    // The reservation cut for a move, drawn apart; 0 for none.
    void setMarked(qint32 reservation);
    qint32 marked() const { return m_marked; }

    // What a screen reader hears for a cell, for example "Room 204, Double,
    // Thursday 24 December: Smith, reservation 1234, checked in".
    QString cellSentence(int row, int column) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    struct Entry
    {
        int room = -1; // index into m_rooms; -1 for a heading
        QString heading;
    };
    void readRows();

    cServ &m_server;
    std::vector<RackRoom> m_rooms;
    std::vector<Entry> m_rows;
    QDate m_from;
    int m_days = 14;
    int m_first = 0, m_last = -1;
    qint32 m_marked = 0;
    std::vector<RackLine> m_lines; // for rows m_first..m_last that are rooms
    std::vector<int> m_lineOfRow;  // per row from m_first: index into m_lines, -1 for a heading
};
