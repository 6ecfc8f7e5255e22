#pragma once

#include "TypeEntry.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TwipLayout;
class frmRoomAdmin;

// "Room Types" of the room administration screen: the list of types, and
// the name, details and price of the one being edited. Picking a type starts
// editing it; Save, Cancel or Delete end the edit.
class RoomTypesTab : public QWidget
{
    Q_OBJECT
public:
    explicit RoomTypesTab(frmRoomAdmin &screen);
    void build(TwipLayout *place);
    // Lists the room types, none picked.
    void load();

    int count() const;
    TypeEntry::Parsed entry(int pos) const;
    bool lists(qint32 type) const;
    // Picks the first type and starts editing it, as the clerk's pick does.
    void pickFirst();
    bool picked() const;
    bool editing() const;
    void browseMode();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void editMode();
    void cmbRoomType_Click();
    void cmdAdd_Click();
    void cmdSave_Click();
    void cmdChange_Click();
    void cmdDelete_Click();
    void cmdCancel_Click();
    // The picked entry left the list.
    void removePicked();

    frmRoomAdmin &m_screen;
    QLabel *Label1;
    QComboBox *cmbRoomType;
    QLabel *Label2;
    QPlainTextEdit *txtDetails;
    QLabel *Label3;
    QLineEdit *txtPrice;
    QPushButton *cmdCancel;
    QPushButton *cmdAdd;
    QPushButton *cmdSave;
    QPushButton *cmdChange;
    QPushButton *cmdDelete;
    QPushButton *cmdReturn;
    bool isNewType = false;
};
