#pragma once

#include "ScreenBase.h"

class QPushButton;

// The reports menu: opens the guest, revenue and rooms reports. It keeps no
// hold on a report once it has shown it.
class frmReports : public ScreenBase
{
    Q_OBJECT
public:
    explicit frmReports(QWidget *parent = nullptr);

protected:
    // Closing the window is Return: the program never runs on unseen.
    void closeEvent(QCloseEvent *event) override;

private:
    void cmdRpt1_Click();
    void cmdRpt2_Click();
    void cmdRpt3_Click();
    void cmdReturn_Click();

    QPushButton *cmdRpt1;
    QPushButton *cmdRpt2;
    QPushButton *cmdRpt3;
    QPushButton *cmdReturn;
};
