#pragma once

#include <QComboBox>

// A pick-only drop-down list whose accessible name stays its caption (from
// its buddy label or accessibleName) while the picked entry is its value.
// Qt's own drop-down lists on Linux announce the picked entry as the name,
// so a screen reader loses what the list is for once something is picked.
// Its list of entries offers the entry shown as the selected one, whatever
// picked it (the program, a key or the mouse), and none when none is shown.
class ChoiceList : public QComboBox
{
    Q_OBJECT
public:
    explicit ChoiceList(QWidget *parent = nullptr);

private:
    void offerShown();
};
