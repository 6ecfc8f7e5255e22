#pragma once

#include "Rack.h"
#include "ScreenBase.h"

#include <QDate>
#include <vector>

class QLineEdit;
class QPushButton;
class QTabBar;
class QTableWidget;

// The lists of a day: arrivals, departures, the guests in house, the
// no-shows and the stays checked out, each with guest, rooms, nights and
// status. Enter on a row opens its check-in or its check-out, or, for a stay
// checked out, offers its receipt again; so does the row's menu.
class frmDayLists : public ScreenBase
{
    Q_OBJECT
public:
    explicit frmDayLists(QWidget *parent = nullptr);

    // Shows the lists of `day`.
    void setDay(const QDate &day);
    void showList(DayList which);
    DayList list() const;
    QDate day() const { return m_day; }
    // The rows shown, as read.
    const std::vector<DayListRow> &rows() const { return m_rows; }

protected:
    void activated() override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void readList();
    void txtDay_Return();
    void cmdOpen_Click();
    void cmdReceipt_Click();
    // The row's menu, under its row: open it, or its receipt.
    void showRowMenu();
    // The row acted on: the current one, if any.
    const DayListRow *currentRow() const;
    void cmdPrint_Click();
    void cmdRack_Click();
    void cmdReturn_Click();

    QLineEdit *txtDay;
    QTabBar *tabLists;
    QTableWidget *lstDay;
    QPushButton *cmdOpen;
    QPushButton *cmdReceipt;
    QPushButton *cmdPrint;
    QPushButton *cmdRack;
    QPushButton *cmdReturn;

    QDate m_day;
    std::vector<DayListRow> m_rows;
};
