#pragma once

#include "ScreenBase.h"

#include <optional>
#include <vector>

class IndividualTab;
class QLabel;
class QLineEdit;
class QTabWidget;
class RoomTypesTab;
class TwipLayout;
class WideSetupTab;

// The room administration screen: room types with their details and price
// on "Room Types", ranges of rooms on "Wide Setup", single rooms and their
// housekeeping status on "Individual", each tab a widget of its own. The
// rooms take the current type, chosen on the first tab or by a click on a
// type label; the screen holds it for the three.
class frmRoomAdmin : public ScreenBase
{
    Q_OBJECT
public:
    // The load handler: lists the room types and the availability names.
    explicit frmRoomAdmin(QWidget *parent = nullptr);

    // The name of an availability code; the empty text for a code outside 0..4.
    static QString availname(qint16 code);

    // --- For the tabs.

    // A designed place within the tab control, as a place on its page.
    static QRect onPage(int left, int top, int width, int height);
    // A button two lines tall for its caption, heard as one line.
    static void twoLines(QPushButton *button);
    // Room for any 16-bit room number with its sign, and the warning for a
    // box that holds none.
    static constexpr int roomNumberLength = 6;
    static void warnRoomNumber();
    static const QString entryError;
    // A box that shows a value the clerk does not type.
    static void showOnly(QLineEdit *box) { setFixed(box, true); }

    QPushButton *button(const QString &objectName, const QString &caption) { return makeButton(objectName, caption); }
    QLabel *caption(const QString &text, QWidget *buddy) { return makeCaption(text, buddy); }
    void keyHint(QWidget *control, const QString &hint) { setKeyHint(control, hint); }

    // The current room type.
    qint32 currentType() const { return curTypeID; }
    QString currentTypeName() const { return curTypeName; }
    // Chosen on "Room Types", at position `pos` of its list.
    void chooseType(qint32 id, const QString &name, int pos);
    // Renamed in the edit: saved under this name, shown once saved.
    void renameType(const QString &name) { curTypeName = name; }
    void showCurrentType() { showTypeName(curTypeName); }
    // The current type's entry left the list at `removedPos`: nothing names
    // a type until another is chosen.
    void forgetCurrentType(int removedPos);
    // False, after telling the clerk, when no listed type is current.
    bool requireType() const;
    // A label that names the current type and, clicked or on Space, moves it
    // on to the next listed type.
    void addTypeLabel(QLabel *label);

    // While a type is edited the other tabs cannot be chosen, but the one
    // shown stays.
    void lockRoomTabs(bool locked);
    bool onRoomTypesTab() const;
    void returnToMenu();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void fitToFont();
    void pageChanged(int index);
    void stepTab(int step);
    void showTypeName(const QString &name);
    void nextType();

    QTabWidget *SSTab1;
    TwipLayout *m_pages = nullptr;
    RoomTypesTab *m_types;
    WideSetupTab *m_wide;
    IndividualTab *m_individual;
    std::vector<QLabel *> m_typeLabels;

    qint32 curTypeID = 0;
    QString curTypeName;
    qint32 typePos = 0;
};
