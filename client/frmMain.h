#pragma once

#include "ScreenBase.h"

class QLabel;
class QPushButton;

// The main menu: where the program starts and every workflow returns.
class frmMain : public ScreenBase
{
    Q_OBJECT
public:
    explicit frmMain(QWidget *parent = nullptr);

    // Tells a new hotel where its rooms are set up; gone once the clerk
    // leaves the menu.
    void showFirstStartHint();

protected:
    void closeEvent(QCloseEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void cmdRes_Click();
    void cmdAdmin_Click();
    void cmdCheck_Click();
    void cmdOut_Click();
    void cmdRep_Click();
    void cmdRack_Click();
    void cmdLists_Click();

    QPushButton *cmdRes;
    QPushButton *cmdCheck;
    QPushButton *cmdOut;
    QPushButton *cmdAdmin;
    QPushButton *cmdRep;
    QPushButton *cmdAudit;
    QPushButton *cmdRack;
    QPushButton *cmdLists;
    QLabel *lblHint;
};
