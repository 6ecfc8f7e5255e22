#pragma once

#include "ScreenBase.h"

#include <QDate>
#include <vector>

class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;

// The reservation screen: creates a reservation for the current customer,
// collects requests of a number of rooms of a type, and on commit books
// free rooms of each type for the whole stay.
class frmReserv : public ScreenBase
{
    Q_OBJECT
public:
    // The load handler: lists the room types.
    explicit frmReserv(QWidget *parent = nullptr);

    void setCustomerNumber(const QString &number);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void cmdEnter_Click();
    void cmdAdd_Click();
    void lstRooms_DblClick();
    void cmdCommit_Click();
    void cmdExit_Click();

    // Before Enter: only the stay can be typed; after it, only requests.
    void setStarted(bool started);

    QLineEdit *lblCustNum;
    QLineEdit *txtDate;
    QLineEdit *txtLength;
    QPushButton *cmdEnter;
    QLineEdit *lblResNum;
    QComboBox *cmbRoomTypes;
    QLineEdit *txtNum;
    QPushButton *cmdAdd;
    QListWidget *lstRooms;
    QPushButton *cmdCommit;
    QPushButton *cmdExit;

    bool resStarted = false;
    // The stay as Enter gave it to the server, so that commit books exactly
    // that period.
    QDate m_arrival;
    qint32 m_reservation = 0;
    qint16 m_nights = 0;
};
