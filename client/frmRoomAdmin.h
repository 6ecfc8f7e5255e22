#pragma once

#include "ScreenBase.h"

#include <optional>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class TwipLayout;

// The room administration screen: room types with their details and price
// on "Room Types", ranges of rooms on "Wide Setup", single rooms and their
// housekeeping status on "Individual". The rooms take the current type,
// chosen on the first tab or by a click on a type label.
class frmRoomAdmin : public ScreenBase
{
    Q_OBJECT
public:
    // The load handler: lists the room types and the availability names.
    explicit frmRoomAdmin(QWidget *parent = nullptr);

    // The name of an availability code; the empty text for a code outside 0..4.
    static QString availname(qint16 code);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    // frmRoomAdmin.cpp: the window and "Room Types".
    // A designed place within the tab control, as a place on its page.
    static QRect onPage(int left, int top, int width, int height);
    static void twoLines(QPushButton *button);
    void fitToFont();
    void buildRoomTypes(QWidget *page, TwipLayout *place);
    void cmbRoomType_Click();
    void cmdAdd_Click();
    void cmdSave_Click();
    void cmdChange_Click();
    void cmdDelete_Click();
    void cmdCancel_Click();
    void cmdReturn_Click();
    void browseMode();
    void editMode();
    void pageChanged(int index);
    void stepTab(int step);

    void showTypeName(const QString &name);
    // The current type's entry left the list: nothing names a type until
    // another is chosen.
    void forgetCurrentType(int removedPos);
    // False, after telling the clerk, when no listed type is current.
    bool requireType() const;

    // frmRoomAdminRooms.cpp: "Wide Setup" and "Individual".
    void buildWideSetup(QWidget *page, TwipLayout *place);
    // The type labels: a click or Space moves the current type on.
    void makeTypeLabel(QLabel *label);
    QLineEdit *makeShownValue(QWidget *page, const QString &objectName);
    void buildIndividual(QWidget *page, TwipLayout *place);
    void cmdSearch_Click();
    void cmdMultAdd_Click();
    void cmdMod_Click();
    void cmdMultDel_Click();
    void typeLabel_Click();
    void cmdDisplay_Click();
    void txtRoomNum_Change();
    void cmdAvail_Click();
    void cmdType_Click();
    void cmdBoth_Click();
    void cmdDel1_Click();

    static QString padRight(const QString &text, qint16 width);
    void listRooms();
    void setListFont();
    // The typed room numbers; nullopt, after the warning, when a box holds
    // no whole 16-bit number.
    std::optional<std::pair<qint16, qint16>> range() const;
    std::optional<qint16> roomNumber() const;
    // The availability picked in cmbAvail; nullopt, after telling the clerk,
    // when none is.
    std::optional<qint16> pickedAvailability() const;
    bool infoShown() const;

    QTabWidget *SSTab1;
    TwipLayout *m_pages = nullptr;

    // Room Types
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

    // Wide Setup
    QLabel *Label4;
    QLineEdit *Text1;
    QPushButton *cmdSearch;
    QLabel *Label5;
    QLineEdit *Text2;
    QPushButton *cmdMultAdd;
    QPushButton *cmdMod;
    QPushButton *cmdMultDel;
    QLabel *lblEditType;
    QListWidget *List1;

    // Individual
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

    qint32 curTypeID = 0;
    QString curTypeName;
    qint32 typePos = 0;
    bool isNewType = false;
};
