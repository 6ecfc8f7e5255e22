#pragma once

#include "ScreenBase.h"
#include "StayCharges.h"

#include <QPointer>

class QLineEdit;
class QPushButton;
class QTableWidget;

// Charges at the desk: finds a stay by one of its rooms or its number, as
// check-out does, lists its charges, and on a checked-in stay posts a
// charge, corrects an amount or removes one. A paid stay's charges are
// shown read-only.
class frmCharges : public ScreenBase
{
    Q_OBJECT
public:
    explicit frmCharges(QWidget *parent = nullptr);

    // Shows the screen on reservation `reservation`, as a look-up by its
    // number does; Return then shows `from` again (the main menu when null).
    static frmCharges &openOn(qint32 reservation, QWidget *from = nullptr);

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void cmdFindRoom_Click();
    void cmdFindRes_Click();
    void cmdPost_Click();
    void cmdCorrect_Click();
    void cmdRemove_Click();
    void cmdReturn_Click();
    void showStay(const Desk::ChargedStay &stay);
    void reload();
    // The charge chosen in the list, or 0 after telling the clerk to choose.
    const Desk::StayCharge *chosenCharge();
    bool refused(const Desk::Result &result);

    QLineEdit *txtRoomNum;
    QPushButton *cmdFindRoom;
    QLineEdit *txtResNum;
    QPushButton *cmdFindRes;
    QLineEdit *lblStay;
    QTableWidget *fg1;
    QLineEdit *lblTotal;
    QLineEdit *txtDescription;
    QLineEdit *txtChargeDate;
    QLineEdit *txtAmount;
    QPushButton *cmdPost;
    QPushButton *cmdCorrect;
    QPushButton *cmdRemove;
    QPushButton *cmdReturn;

    Desk::ChargedStay m_stay; // the stay shown; reservation 0 when none
    QPointer<QWidget> m_from;
};
