#pragma once

#include "Currency.h"
#include "ScreenBase.h"

#include <QDate>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

// The check-out screen: finds a checked-in stay by one of its rooms or by
// its reservation number, lists its bill, and marks it paid.
class frmOut : public ScreenBase
{
    Q_OBJECT
public:
    explicit frmOut(QWidget *parent = nullptr);

protected:
    void closeEvent(QCloseEvent *event) override;
    // Back from the charges screen, the bill shows what was posted there.
    void activated() override;

private:
    void Command1_Click();
    void Command2_Click();
    void cmdPaid_Click();
    void cmdReturn_Click();
    void cmdReceipt_Click();
    void cmdTrail_Click();
    void cmdCharges_Click();
    void showBill(qint32 reservation, const QDate &departure);
    std::optional<QDate> typedDeparture();
    std::optional<qint32> typedReservation();
    void placeControls();

    QLabel *Label1;
    QLineEdit *txtRoomNum;
    QPushButton *Command1;
    QLabel *Label3;
    QLineEdit *txtDate;
    QLabel *Label2;
    QLineEdit *txtResNum;
    QPushButton *Command2;
    QTableWidget *fg1;
    QLabel *Label4;
    QLineEdit *lblTotal;
    QPushButton *cmdPaid;
    QPushButton *cmdReturn;
    QPushButton *cmdReceipt;
    QPushButton *cmdTrail;
    QPushButton *cmdCharges;

    // The reservation whose bill is shown: Paid marks this one, whatever a
    // later look-up left current on the server. 0 when none may be paid.
    qint32 m_billRes = 0;
    QDate m_billDeparture; // the date its nights were counted to
};
