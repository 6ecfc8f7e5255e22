#pragma once

#include <QWidget>
#include <optional>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class TwipLayout;
class frmRoomAdmin;

// "Individual" of the room administration screen: one room shown, its
// availability or type changed, or the room deleted.
class IndividualTab : public QWidget
{
    Q_OBJECT
public:
    explicit IndividualTab(frmRoomAdmin &screen);
    void build(TwipLayout *place);
    // The button Enter presses on this tab.
    QPushButton *lookUp() const;

private:
    QLineEdit *makeShownValue(const QString &objectName);
    std::optional<qint16> roomNumber() const;
    // The availability picked in cmbAvail; nullopt, after telling the clerk,
    // when none is.
    std::optional<qint16> pickedAvailability() const;
    bool infoShown() const;
    void cmdDisplay_Click();
    void txtRoomNum_Change();
    void cmdAvail_Click();
    void cmdType_Click();
    void cmdBoth_Click();
    void cmdDel1_Click();

    frmRoomAdmin &m_screen;
    QLabel *Label6;
    QLineEdit *txtRoomNum;
    QPushButton *cmdDisplay;
    QLabel *Label7;
    QLineEdit *lblRoomType;
    QLabel *Label8;
    QLineEdit *lblAvail;
    QFrame *Line1;
    QLabel *Label9;
    QComboBox *cmbAvail;
    QLabel *lblNewType;
    QPushButton *cmdAvail;
    QPushButton *cmdType;
    QPushButton *cmdBoth;
    QPushButton *cmdDel1;
};
