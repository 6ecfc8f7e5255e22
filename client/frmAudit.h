#pragma once

#include "AuditTrail.h"
#include "ScreenBase.h"

#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QTableWidget;

// The audit trail, newest first: who changed what in the hotel, and when,
// filtered by reservation, room, customer, desk and days, and exported as
// CSV. A window of its own, beside whatever screen opened it.
class frmAudit : public ScreenBase
{
    Q_OBJECT
public:
    explicit frmAudit(QWidget *parent = nullptr);

    // Shows the trail of one reservation (0: of all), in front.
    void showReservation(qint32 reservation);

    // At most this many rows are listed at once.
    static constexpr int MostRows = 1000;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void cmdShow_Click();
    void cmdExport_Click();
    std::optional<AuditFilter> typedFilter();

    QLineEdit *txtReservation;
    QLineEdit *txtRoom;
    QLineEdit *txtCustomer;
    QComboBox *cmbDesk;
    QLineEdit *txtFrom;
    QLineEdit *txtTo;
    QPushButton *cmdShow;
    QPushButton *cmdExport;
    QPushButton *cmdClose;
    QTableWidget *grdTrail;
    QLabel *lblCount;

    std::vector<AuditRow> m_rows; // as listed
};
