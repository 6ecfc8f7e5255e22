#pragma once

#include "Housekeeping.h"
#include "ScreenBase.h"

#include <vector>

class ChoiceList;
class QLineEdit;
class QPushButton;
class QTableWidget;

// The housekeeping board: the rooms with their type and status, filtered by
// status, floor and type, with the count of each status; marks rooms
// cleaned, takes them off the market and back, and starts a new cleaning
// day. It follows what other desks do: read afresh each time it is shown
// and on F5.
class frmHousekeeping : public ScreenBase
{
    Q_OBJECT
public:
    explicit frmHousekeeping(QWidget *parent = nullptr);

protected:
    void activated() override;
    void closeEvent(QCloseEvent *event) override;

private:
    void refresh();
    void showRooms();
    std::vector<qint16> chosenRooms() const;
    void run(const Desk::HousekeepingResult &result);
    void cmdClean_Click();
    void cmdOff_Click();
    void cmdBack_Click();
    void cmdNewDay_Click();
    void cmdReturn_Click();

    ChoiceList *cmbStatus;
    ChoiceList *cmbFloor;
    ChoiceList *cmbType;
    QLineEdit *lblCounts;
    QTableWidget *lstRooms;
    QPushButton *cmdClean;
    QPushButton *cmdOff;
    QPushButton *cmdBack;
    QPushButton *cmdNewDay;
    QPushButton *cmdRefresh;
    QPushButton *cmdReturn;

    std::vector<Desk::BoardRoom> m_board;
};
