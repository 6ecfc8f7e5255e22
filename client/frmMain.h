#pragma once

#include "ScreenBase.h"

class QPushButton;

// The main menu: where the program starts and every workflow returns.
class frmMain : public ScreenBase
{
    Q_OBJECT
public:
    explicit frmMain(QWidget *parent = nullptr);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void cmdRes_Click();

    QPushButton *cmdRes;
    QPushButton *cmdCheck;
    QPushButton *cmdOut;
    QPushButton *cmdAdmin;
    QPushButton *cmdRep;
};
