/*
 * Lets the clerk find, add, change and delete customers and go on to a reservation. The boxes and
 * a Cust are converted into each other by custFromScreen() and showCust(), which walk m_boxes and
 * Cust::texts() side by side. Searches start from a double-click or a key in eventFilter(), become
 * a criterion and end in searchCustomer(), which shows the record the server then holds as
 * current. Save and Make a Reservation rely on that current record, while Delete goes by the
 * number shown.
 */
#include "frmGuest.h"

#include "CustomerRemoval.h"
#include "Customers.h"
#include "Limits.h"
#include "Module1.h"
#include "Toolkit.h"
#include "cServ.h"
#include "frmMain.h"
#include "frmReserv.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

// The keyboard's double-click: F3, and on the customer number, which takes
// no typing, Enter as well.
bool isSearchKey(const QEvent *event, bool onNumber)
{
    // Checked first, because the cast below is valid for key events alone.
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<const QKeyEvent *>(event)->key();
    return key == Qt::Key_F3 || (onNumber && (key == Qt::Key_Return || key == Qt::Key_Enter));
}

} // namespace

frmGuest::frmGuest(QWidget *parent)
    : ScreenBase(parent)
{
    setObjectName(u"frmGuest"_s);
    setWindowTitle(u"Customer form"_s);

    // Created in tab order. The number is shown, not typed; it stays
    // focusable so that its search can be reached without a mouse.
    lblCustNum = makeValueField(u"lblCustNum"_s);
    lblCustNum->setToolTip(u"The customer number appears here. Doubleclick to search."_s);

    // Each box takes what its column holds, so a long entry stops at the
    // limit while typing instead of failing on Save.
    auto field = [this](const char *name, const QString &tip, const QString &hint,
                        const TextLimit &limit) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setToolTip(tip);
        e->setPlaceholderText(hint);
        e->setMaxLength(limit.maxLength);
        return e;
    };
    txtFName = field("txtFName", u"Enter the first name here."_s, u"First name"_s, Limits::FirstName);
    txtInit = field("txtInit", u"Enter the middle Initials here"_s, u"Initials"_s, Limits::Initial);
    txtLName = field("txtLName", u"Enter the Last name here. Doubleclick to search based on last name."_s, u"Last name"_s, Limits::LastName);
    txtAddress = field("txtAddress", u"Enter the street address here. Double-click to search."_s, u"Street"_s, Limits::StreetAddress);
    txtApt = field("txtApt", u"Enter the apartment number here."_s, u"Apartment"_s, Limits::AptNumber);
    txtCity = field("txtCity", u"Enter the city name here."_s, u"City"_s, Limits::City);
    txtPCode = field("txtPCode", u"Enter the Postal code here."_s, u"Postal code"_s, Limits::PCode);
    txtProv = field("txtProv", u"Enter the Province or State name here."_s, u"Province or state"_s, Limits::Province);
    txtHomePhone = field("txtHomePhone", u"Enter home phone number here. Double-click to search."_s, u"Home phone"_s, Limits::HomePhone);
    txtBusPhone = field("txtBusPhone", u"Enter the business Phone number here. Double-click to search."_s, u"Business phone"_s, Limits::BusPhone);
    txtFax = field("txtFax", u"Enter the fax number here."_s, u"Fax"_s, Limits::Fax);
    txtEmail = field("txtEmail", u"Enter the email address here."_s, u"E-mail"_s, Limits::Email);
    // Has no placeholder, since it has a row and a caption to itself; the loop that names boxes
    // after their placeholders leaves it out.
    txtCredit = field("txtCredit", u"Enter the credit card number here. Double-click to search."_s, QString(), Limits::CreditCard);

    // The order is that of Cust::texts(), not the tab order: index 1 is the last name and index 2
    // the initials, though the initials are created first. A box moved or added here without the
    // same change there would put texts into the wrong fields.
    m_boxes = {txtFName, txtLName, txtInit, txtAddress, txtApt, txtCity, txtPCode,
               txtProv, txtHomePhone, txtBusPhone, txtFax, txtEmail, txtCredit};

    // One caption stands for a row of boxes; each box of such a row is named
    // for what it holds, so that a screen reader tells them apart.
    for (QLineEdit *e : {txtFName, txtInit, txtLName, txtAddress, txtApt, txtCity, txtPCode,
                         txtProv, txtHomePhone, txtBusPhone, txtFax, txtEmail})
        e->setAccessibleName(e->placeholderText());

    cmdAdd = makeButton(u"cmdAdd"_s, u"&Add new customer"_s);
    cmdSave = makeButton(u"cmdSave"_s, u"&Save changes"_s);
    cmdReserv = makeButton(u"cmdReserv"_s, u"&Make a Reservation"_s);
    cmdClear = makeButton(u"cmdClear"_s, u"C&lear all"_s);
    cmdDelete = makeButton(u"cmdDelete"_s, u"D&elete customer"_s);
    cmdExit = makeButton(u"cmdExit"_s, u"Re&turn"_s);

    // A row of boxes sharing the width by their stretch; a null box is room
    // left empty.
    auto row = [](std::initializer_list<std::pair<QWidget *, int>> items) {
        auto *h = new QHBoxLayout;
        for (auto [w, stretch] : items) {
            if (w)
                h->addWidget(w, stretch);
            else
                h->addStretch(stretch);
        }
        return h;
    };

    auto *form = new QFormLayout;
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    // Stretch 0 keeps the number and the Delete button at their own width, and the empty item
    // takes the rest of the row.
    form->addRow(makeCaption(u"&Customer Number:"_s, lblCustNum),
                 row({{lblCustNum, 0}, {cmdDelete, 0}, {nullptr, 1}}));
    form->addRow(makeCaption(u"&Name:"_s, txtFName),
                 row({{txtFName, 4}, {txtInit, 1}, {txtLName, 4}}));
    // The weights add up to 9 here as in the rows around it (4 + 1 + 4 above, 4 + 2 + 3 below), so
    // a unit is about equally wide in all three.
    form->addRow(makeCaption(u"A&ddress:"_s, txtAddress), row({{txtAddress, 7}, {txtApt, 2}}));
    form->addRow(QString(), row({{txtCity, 4}, {txtPCode, 2}, {txtProv, 3}}));
    form->addRow(makeCaption(u"C&ontact:"_s, txtHomePhone),
                 row({{txtHomePhone, 1}, {txtBusPhone, 1}}));
    form->addRow(QString(), row({{txtFax, 1}, {txtEmail, 1}}));
    form->addRow(makeCaption(u"C&redit card no:"_s, txtCredit),
                 row({{txtCredit, 1}, {nullptr, 1}}));

    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {cmdAdd, cmdSave, cmdReserv, cmdClear})
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(cmdExit);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addSpacing(12);
    layout->addLayout(buttons);
    layout->addWidget(hintLine());
    setMinimumWidth(fontMetrics().horizontalAdvance(QString(90, u'x')));

    // One entry for each box that can be searched from. The limit also supplies the column for the
    // criterion and the words for the key hint. The last value chooses the comparison: true finds
    // names that begin with the text, false wants the whole text equal.
    m_searches = {
        {txtLName, u"Enter the last name to search for"_s, u"Last name searching"_s, Limits::LastName, true},
        {txtAddress, u"Enter the address to search for"_s, u"Address search"_s, Limits::StreetAddress, false},
        {txtHomePhone, u"Enter the phone number to search for"_s, u"Home phone search"_s, Limits::HomePhone, false},
        {txtBusPhone, u"Enter the phone number to search for"_s, u"Business phone search"_s, Limits::BusPhone, false},
        {txtCredit, u"Enter the credit card number to search for"_s, u"Credit card search"_s, Limits::CreditCard, false},
    };
    // The tool tips speak of double-clicks only; the keys are told here.
    lblCustNum->installEventFilter(this);
    setKeyHint(lblCustNum, u"Enter or F3 searches by customer number."_s);
    for (const auto &s : std::as_const(m_searches)) {
        // Without the filter the box would handle the double-click and F3 itself and no search
        // would start.
        s.box->installEventFilter(this);
        setKeyHint(s.box, u"F3 searches by "_s + QLatin1String(s.column.words) + u"."_s);
    }

    // Any button here may create or overwrite a customer, so a stray Enter
    // in a text box presses none of them: there is no default button.
    connect(cmdAdd, &QPushButton::clicked, this, &frmGuest::cmdAdd_Click);
    connect(cmdSave, &QPushButton::clicked, this, &frmGuest::cmdSave_Click);
    connect(cmdReserv, &QPushButton::clicked, this, &frmGuest::cmdReserv_Click);
    connect(cmdExit, &QPushButton::clicked, this, &frmGuest::cmdExit_Click);
    connect(cmdClear, &QPushButton::clicked, this, &frmGuest::cmdClear_Click);
    connect(cmdDelete, &QPushButton::clicked, this, &frmGuest::cmdDelete_Click);
}

void frmGuest::activated()
{
    // Each activation starts with an empty form. The server's current customer is not touched by
    // this, which is why Save and Make a Reservation look at the number shown before they use that
    // customer.
    clearAll();
    // Typing a new customer's name is the usual start.
    txtFName->setFocus();
}

bool frmGuest::eventFilter(QObject *watched, QEvent *event)
{
    // Double-clicks and search keys take the same path. Returning true ends the event, so a
    // double-click does not also select a word in the box; events that start no search go on to
    // the base class.
    if (event->type() == QEvent::MouseButtonDblClick || isSearchKey(event, watched == lblCustNum)) {
        if (watched == lblCustNum) {
            lblCustNum_DblClick();
            return true;
        }
        for (const auto &s : std::as_const(m_searches)) {
            if (watched == s.box) {
                searchBox(s);
                return true;
            }
        }
    }
    return ScreenBase::eventFilter(watched, event);
}

void frmGuest::closeEvent(QCloseEvent *event)
{
    // Closing the window is taken as "Return", so the clerk is never left
    // without a visible screen.
    event->accept();
    cmdExit_Click();
}

void frmGuest::clearAll()
{
    lblCustNum->clear();
    for (QLineEdit *e : m_boxes)
        e->clear();
}

Cust frmGuest::custFromScreen() const
{
    Cust c;
    // texts()[i].set is a pointer to a member function, called on c with the text of box i. The
    // customer number is not among these texts and is not copied, so a caller that needs it must
    // take it from elsewhere.
    for (size_t i = 0; i < m_boxes.size(); ++i)
        (c.*Cust::texts()[i].set)(m_boxes[i]->text());
    return c;
}

void frmGuest::showCust(const Cust &c)
{
    // The number is set apart from the loop because it is no entry of Cust::texts().
    lblCustNum->setText(QString::number(c.ID()));
    for (size_t i = 0; i < m_boxes.size(); ++i)
        m_boxes[i]->setText((c.*Cust::texts()[i].get)());
}

void frmGuest::cmdAdd_Click()
{
    const Cust c = custFromScreen();
    const qint32 number = Desk::addCustomer(Module1::server(), c).number;
    // With a number shown, Save no longer returns at once, so the clerk can go on correcting the
    // new customer.
    lblCustNum->setText(QString::number(number));
    Toolkit::msgBox(u"Guest added as guest number "_s + QString::number(number),
                    Toolkit::Information, u"Guest added"_s);
}

void frmGuest::cmdSave_Click()
{
    // No number means that no customer has been found or added since the form was cleared, so
    // there is nothing to save over.
    if (lblCustNum->text().isEmpty())
        return;
    cServ &server = Module1::server();
    // The question names the customer as the server holds it, not as typed. If the clerk has
    // changed the last name, the old one appears, which shows whose record is about to be
    // overwritten.
    const Cust stored = server.cRecord();
    const int answer = Toolkit::msgBox(u"Are you sure you wish to save these changes to "_s
                                           + stored.fName() + u" "_s + stored.lName() + u"?"_s,
                                       Toolkit::YesNo | Toolkit::Question, u"Confirm save"_s);
    if (answer != Toolkit::Yes)
        return;
    // After a refusal the boxes keep what was typed, so the clerk can correct it and save again.
    if (const Desk::Result saved = Desk::saveCustomer(server, custFromScreen()); !saved.ok())
        Toolkit::msgBox(saved.problem, Toolkit::Exclamation, u"Not saved"_s);
}

void frmGuest::cmdReserv_Click()
{
    // newRes books for the server's current customer; without one it fails,
    // so the screen only goes on when the number shown is that customer.
    const QString shown = lblCustNum->text();
    if (shown.isEmpty() || QString::number(Module1::server().cRecord().ID()) != shown) {
        Toolkit::msgBox(u"There is no current customer to make a reservation for.\n"
                        u"Please add a customer or search for one first."_s,
                        Toolkit::Exclamation, u"No customer"_s);
        return;
    }
    frmReserv &reserv = Screen<frmReserv>::get();
    // Handed over before the screen is shown, so that it opens with its customer already set.
    reserv.setCustomerNumber(shown);
    // Hidden rather than unloaded; cmdExit_Click() later unloads both screens.
    hide();
    reserv.show();
}

void frmGuest::cmdExit_Click()
{
    // The main menu comes first, so that a screen is visible before this one goes. The reservation
    // screen is unloaded too, because it may have been opened from here.
    Screen<frmMain>::get().show();
    Screen<frmGuest>::unload();
    Screen<frmReserv>::unload();
}

void frmGuest::cmdClear_Click()
{
    clearAll();
}

void frmGuest::cmdDelete_Click()
{
    // An empty number field gives no value, so a form that was filled in but never added or found
    // is stopped here.
    const auto number = Toolkit::wholeInt32(lblCustNum->text());
    if (!number) {
        Toolkit::msgBox(u"Find the customer to delete first."_s, Toolkit::Exclamation, u"Delete customer"_s);
        return;
    }
    // Trimming removes the space left over when one of the names is missing. With both missing the
    // text is empty, and the question below names the number alone, without a comma.
    const QString name = (txtFName->text() + u' ' + txtLName->text()).trimmed();
    // The first arg() puts the number into %1 and the second the name into %2. The number has to
    // go first: it is made of digits and cannot bring in a place mark of its own, as a typed name
    // might.
    if (Toolkit::msgBox(u"Delete customer %1%2? This cannot be undone."_s.arg(*number).arg(
                            name.isEmpty() ? QString() : u", "_s + name),
                        Toolkit::YesNo | Toolkit::Question, u"Delete customer"_s)
        != Toolkit::Yes)
        return;
    if (const Desk::Result r = Desk::deleteCustomer(Module1::server(), *number); !r.ok()) {
        // The form stays filled after a refusal, since the customer still exists.
        Toolkit::msgBox(r.problem, Toolkit::Exclamation, u"Not deleted"_s);
        return;
    }
    // The number was copied out of the field above, so the message below can still name it after
    // the form is emptied.
    clearAll();
    Toolkit::msgBox(u"Customer %1 is deleted."_s.arg(*number), Toolkit::Information, u"Delete customer"_s);
}

void frmGuest::lblCustNum_DblClick()
{
    const QString answer = Toolkit::inputBox(u"Which customer number do you want to search for?"_s,
                                             u"Customer Number search"_s);
    // Cancelling or leaving the answer blank ends the search quietly, without the message that
    // nobody was found.
    if (answer.isEmpty())
        return;
    const auto number = Toolkit::toWholeNumber(answer);
    // The number is read in a wider type and then held against the range of qint32, the type of
    // customer numbers. 2147483647 is still searched for; 2147483648 goes the same way as an
    // answer that is no number.
    if (!number || *number < std::numeric_limits<qint32>::min() || *number > std::numeric_limits<qint32>::max()) {
        // No customer number, so no customer can have it.
        searchCustomer(QString());
        return;
    }
    searchCustomer(u"CustNum = "_s + QString::number(*number));
}

void frmGuest::searchBox(const SearchField &field)
{
    // A box that already has text is searched for that text at once. An empty one asks first, and
    // the answer is written into the box, where it remains if nobody is found.
    if (field.box->text().isEmpty())
        field.box->setText(Toolkit::inputBox(field.prompt, field.title));
    // Read back from the box instead of using the answer directly: the box cuts text at its
    // maximum length, so the search never uses more than the column's limit.
    const QString text = field.box->text();
    if (text.isEmpty())
        return;
    const QString column = QLatin1String(field.column.column);
    // The star is added before quoting, so that it stands inside the quoted text as part of the
    // pattern: Sm becomes Sm* and matches what begins with Sm. The other columns are compared with
    // the text as it is.
    searchCustomer(field.prefix ? column + u" like "_s + Toolkit::quoted(text + u"*"_s)
                                : column + u" = "_s + Toolkit::quoted(text));
}

void frmGuest::searchCustomer(const QString &criterion)
{
    // An empty criterion stands for an answer that can match nobody.
    if (criterion.isEmpty() || !Module1::server().findGuest(criterion, false)) {
        Toolkit::msgBox(u"I'm sorry, that customer could not be found.\n"
                        u"Please try again or enter full details."_s,
                        Toolkit::Exclamation, u"Not found."_s);
        return;
    }
    // A successful findGuest() leaves its find as the server's current record. Showing that record
    // keeps the number on screen equal to the one cmdReserv_Click() compares it with.
    showCust(Module1::server().cRecord());
}
