#pragma once

#include <QWidget>
#include <optional>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class RoomTypesTab;
class TwipLayout;
class frmRoomAdmin;

// "Wide Setup" of the room administration screen: the rooms of a range of
// numbers listed, created, retyped or deleted, with the current type.
class WideSetupTab : public QWidget
{
    Q_OBJECT
public:
    WideSetupTab(frmRoomAdmin &screen, RoomTypesTab &types);
    void build(TwipLayout *place);
    // The button Enter presses on this tab.
    QPushButton *lookUp() const;
    // The list's fixed-pitch face, at the screen's size.
    void setListFont();

private:
    static QString padRight(const QString &text, qint16 width);
    // The typed room numbers; nullopt, after the warning, when a box holds
    // no whole 16-bit number.
    std::optional<std::pair<qint16, qint16>> range() const;
    void listRooms();
    void cmdSearch_Click();
    void cmdMultAdd_Click();
    void cmdMod_Click();
    void cmdMultDel_Click();

    frmRoomAdmin &m_screen;
    RoomTypesTab &m_types;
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
};
