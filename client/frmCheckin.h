#pragma once

#include "Checkin.h"
#include "ScreenBase.h"

#include <QDate>
#include <optional>

class Cust;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;

// The check-in screen: shows the reservation the search handed over and the
// ready rooms of the reserved types it would get (exchanging rooms with
// other reservations where it must), with their rate. Only Submit stores
// anything: the exchanges, the rooms occupied and the reservation checked in.
class frmCheckin : public ScreenBase
{
    Q_OBJECT
public:
    explicit frmCheckin(QWidget *parent = nullptr);

    // Fills the screen for the server's current reservation and its
    // customer. The rooms are assigned when the screen is next shown, once.
    void handOver(qint32 reservation, const Cust &customer, const QDate &arrival,
                  const QDate &departure);

protected:
    void activated() override;
    void closeEvent(QCloseEvent *event) override;

private:
    void cmdSubmit_Click();
    void cmdSearch_Click();
    // Works out the rooms the guest gets and shows them, changing nothing.
    void assignRooms();
    void showAssignment(const Desk::Assignment &plan);
    std::optional<QDate> typedDate(QLineEdit *box, const QString &caption);

    QLineEdit *txtReservNo;
    QLineEdit *txtADate;
    QLineEdit *txtEDate;
    QLineEdit *txtLastName;
    QLineEdit *txtInitials;
    QLineEdit *txtFirstName;
    QLineEdit *txtAddress;
    QLineEdit *txtAptNum;
    QLineEdit *txtCity;
    QLineEdit *txtState;
    QLineEdit *txtPosCode;
    QLineEdit *txtHPhone;
    QLineEdit *txtBusPhone;
    QLineEdit *txtFaxNum;
    QLineEdit *txtEmail;
    QListWidget *lstRooms;
    QComboBox *Combo2;
    QLineEdit *txtCreditCardNum;
    QLineEdit *lblRate;
    QPushButton *cmdSearch;
    QPushButton *cmdSubmit;

    qint32 m_reservation = 0;
    // The assignment shown, which Submit stores if it still holds.
    Desk::Assignment m_plan;
    QDate m_arrival, m_departure;
    // Set by each hand-over and cleared by the run it asks for, so that
    // showing the screen again keeps the assignment shown.
    bool m_assignPending = false;
};
