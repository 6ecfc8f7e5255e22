#pragma once

#include "ScreenBase.h"

class QLineEdit;
class QPushButton;

// The check-in search: finds an arriving guest's reservation by its number,
// or by one detail of the customer and the arrival date, leaves it and its
// customer current on the server and hands both to the check-in screen.
class frmSearch : public ScreenBase
{
    Q_OBJECT
public:
    explicit frmSearch(QWidget *parent = nullptr);

    // Customer-detail searches start after the current customer, so that the
    // same detail again finds the next customer who has it. A search for
    // another detail still starts at the first customer.
    bool cont = false;

protected:
    void activated() override;
    void closeEvent(QCloseEvent *event) override;

private:
    void cmdSearch_Click();
    void Command1_Click();
    void searchByNumber();
    void searchByDetail();
    void fillCheckin(qint32 reservation);

    QLineEdit *txtReservNo;
    QLineEdit *txtADate;
    QLineEdit *txtFirstName;
    QLineEdit *txtLastName;
    QLineEdit *txtAddress;
    QLineEdit *txtPosCode;
    QLineEdit *txtHPhone;
    QLineEdit *txtBusPhone;
    QLineEdit *txtEmail;
    QLineEdit *txtCreditCardNum;
    QPushButton *cmdSearch;
    QPushButton *Command1;

    struct Detail
    {
        QLineEdit *box;
        QString column;
    };
    // In the order in which they are tried.
    QList<Detail> m_details;
    // The criterion of the last customer-detail search.
    QString m_lastCriterion;
};
