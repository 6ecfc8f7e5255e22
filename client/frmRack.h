#pragma once

#include "ScreenBase.h"

#include <QDate>
#include <QTableView>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class RackModel;

// The grid of the rack. Arrows move a cell and skip the room-type
// headings; the keys of the rack itself are handed to the screen.
class RackView : public QTableView
{
    Q_OBJECT
public:
    explicit RackView(QWidget *parent = nullptr);

    // Returns true when the screen took the key.
    std::function<bool(QKeyEvent *)> onKey;
    std::function<void()> onResize;

protected:
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyboardSearch(const QString &) override {}
};

// The room rack: every room down, grouped by type, the days across from a
// start date, each stay a bar with its guest's last name, its reservation
// number and its status told by colour and letter; each room's housekeeping
// status beside its number. It reads the stays of the rooms it shows only.
class frmRack : public ScreenBase
{
    Q_OBJECT
public:
    explicit frmRack(QWidget *parent = nullptr);

    // The rack always shows at least this many days.
    static constexpr int MinDays = 14;

    RackModel &model() const { return *m_model; }
    RackView &view() const { return *grdRack; }
    // Starts the window on `from`, keeping the cursor on its row and on
    // the column it had.
    void showFrom(const QDate &from);
    // Puts the cursor on a room's row (the first night of the window when
    // none is current); false when there is no such room.
    bool goToRoom(qint16 room);
    // Puts the cursor on a day, moving the window when it is not shown.
    void goToDate(const QDate &day);
    // The day under the cursor, and its room (0 on none).
    QDate currentDate() const;
    qint16 currentRoom() const;

protected:
    void activated() override;
    void closeEvent(QCloseEvent *event) override;

private:
    bool rackKey(QKeyEvent *event);
    void fitDays();
    void readShownRows();
    void moveWindow(int days);
    void setCurrent(int row, int column);
    void askGoTo(const QString &typed = QString());
    void openCell();
    void openStay(qint32 reservation, qint16 status);
    void printRack();
    // The stay under the cursor one night longer or shorter, as the
    // stay-change screen does it.
    void changeNights(int by);
    void cutStay();
    // In another room: the stay moves there; in its own room: its arrival
    // moves to the night under the cursor.
    void pasteStay();
    void cmdToday_Click();
    void cmdReturn_Click();
    void cmdLists_Click();
    void txtFrom_Return();

    RackModel *m_model;
    RackView *grdRack;
    QLineEdit *txtFrom;
    QPushButton *cmdToday;
    QPushButton *cmdGoTo;
    QPushButton *cmdPrint;
    QPushButton *cmdLists;
    QPushButton *cmdReturn;
    QLabel *lblLegend;
    int m_columnWidth = 0;
    QString m_gridHint;
    struct Cut
    {
        qint32 reservation = 0;
        qint16 room = 0;
        QDate arrival;
    };
    Cut m_cut;
};
