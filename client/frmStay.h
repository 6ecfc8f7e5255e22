#pragma once

#include "ScreenBase.h"
#include "Stay.h"

#include <QPointer>

class ChoiceList;
class QLineEdit;
class QListWidget;
class QPushButton;

// Changes to a stay: finds a booked or checked-in reservation by its
// number, and moves its departure or (booked) its arrival, moves one of its
// rooms to another free room, or cancels the booking.
class frmStay : public ScreenBase
{
    Q_OBJECT
public:
    explicit frmStay(QWidget *parent = nullptr);

    // Shows the screen on reservation `reservation`, as Find does; Return
    // then shows `from` again (the main menu when null).
    static frmStay &openOn(qint32 reservation, QWidget *from = nullptr);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void cmdFind_Click();
    void cmdArrival_Click();
    void cmdDeparture_Click();
    void cmdMove_Click();
    void cmdCancel_Click();
    void cmdReturn_Click();
    void showStay(const Desk::Stay &stay);
    void reload();
    std::optional<QDate> typedDate(QLineEdit *box, const QString &caption);
    bool refused(const Desk::Result &result);

    QLineEdit *txtResNum;
    QPushButton *cmdFind;
    QLineEdit *lblGuest;
    QLineEdit *lblStatus;
    QLineEdit *lblArrival;
    QLineEdit *lblDeparture;
    QLineEdit *lblRate;
    QListWidget *lstRooms;
    QLineEdit *txtArrival;
    QPushButton *cmdArrival;
    QLineEdit *txtDeparture;
    QPushButton *cmdDeparture;
    ChoiceList *cmbFree;
    QPushButton *cmdMove;
    QPushButton *cmdCancel;
    QPushButton *cmdReturn;

    Desk::Stay m_stay; // the stay shown; reservation 0 when none
    QPointer<QWidget> m_from;
};
