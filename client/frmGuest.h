#pragma once

#include "ScreenBase.h"

#include "Limits.h"

#include <array>

class Cust;
class QLineEdit;
class QPushButton;

// The customer screen: add or find a customer, edit and save the details,
// and go on to book rooms for the customer shown.
class frmGuest : public ScreenBase
{
    Q_OBJECT
public:
    explicit frmGuest(QWidget *parent = nullptr);

protected:
    void activated() override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    struct SearchField
    {
        QLineEdit *box;
        QString prompt;
        QString title;
        TextLimit column; // the column searched, and how a hint names it
        bool prefix;      // last names match by their beginning
    };

    void cmdAdd_Click();
    void cmdSave_Click();
    void cmdReserv_Click();
    void cmdExit_Click();
    void cmdClear_Click();
    void cmdDelete_Click();
    void lblCustNum_DblClick();
    void searchBox(const SearchField &field);
    void searchCustomer(const QString &criterion);

    void clearAll();
    Cust custFromScreen() const;
    void showCust(const Cust &c);

    QLineEdit *lblCustNum;
    QLineEdit *txtFName;
    QLineEdit *txtInit;
    QLineEdit *txtLName;
    QLineEdit *txtAddress;
    QLineEdit *txtApt;
    QLineEdit *txtCity;
    QLineEdit *txtPCode;
    QLineEdit *txtProv;
    QLineEdit *txtHomePhone;
    QLineEdit *txtBusPhone;
    QLineEdit *txtFax;
    QLineEdit *txtEmail;
    QLineEdit *txtCredit;
    QPushButton *cmdAdd;
    QPushButton *cmdSave;
    QPushButton *cmdReserv;
    QPushButton *cmdExit;
    QPushButton *cmdClear;
    QPushButton *cmdDelete;

    QList<SearchField> m_searches;
    // The boxes in the order of Cust::texts().
    std::array<QLineEdit *, 13> m_boxes;
};
