#include "frmReports.h"

#include "Module1.h"
#include "cServ.h"
#include "frmMain.h"

#include <QEvent>
#include <QMetaObject>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

// Places on the menu, in 1/1440 inch: left, top, width, height.
struct Place
{
    int left, top, width, height;
};
constexpr Place FormSize{0, 0, 2850, 2490};
constexpr Place Rpt1{360, 120, 1215, 615};
constexpr Place Rpt2{360, 960, 1215, 615};
constexpr Place Rpt3{480, 1800, 975, 615};
constexpr Place Return{1680, 1920, 1095, 375};

// The report object is reached only by the name of its operation.
void showReport(QObject *report)
{
    if (!QMetaObject::invokeMethod(report, "Show"))
        throw std::runtime_error("the report cannot be shown");
}

} // namespace

frmReports::frmReports(QWidget *parent)
    : ScreenBase(parent)
{
    setObjectName(u"frmReports"_s);
    setWindowTitle(u"Reports"_s);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xFF));
    setPalette(p);

    cmdRpt1 = makeButton(u"cmdRpt1"_s, u"&Customer Report"_s);
    cmdRpt2 = makeButton(u"cmdRpt2"_s, u"Re&venue Report"_s);
    cmdRpt3 = makeButton(u"cmdRpt3"_s, u"R&ooms Report"_s);
    cmdReturn = makeButton(u"cmdReturn"_s, u"&Return"_s);
    place();

    connect(cmdRpt1, &QPushButton::clicked, this, &frmReports::cmdRpt1_Click);
    connect(cmdRpt2, &QPushButton::clicked, this, &frmReports::cmdRpt2_Click);
    connect(cmdRpt3, &QPushButton::clicked, this, &frmReports::cmdRpt3_Click);
    connect(cmdReturn, &QPushButton::clicked, this, &frmReports::cmdReturn_Click);
}

// The menu's own arrangement, grown as a whole when a larger font needs it
// so that every caption stays whole.
void frmReports::place()
{
    const std::pair<QPushButton *, Place> buttons[] = {
        {cmdRpt1, Rpt1}, {cmdRpt2, Rpt2}, {cmdRpt3, Rpt3}, {cmdReturn, Return}};
    // 1/1440 inch at the screen's 96 dots to the inch.
    qreal scale = 96.0 / 1440.0;
    for (const auto &[b, at] : buttons) {
        const QSize need = b->sizeHint();
        scale = std::max({scale, qreal(need.width()) / at.width, qreal(need.height()) / at.height});
    }
    for (const auto &[b, at] : buttons)
        b->setGeometry(qRound(at.left * scale), qRound(at.top * scale), qRound(at.width * scale),
                       qRound(at.height * scale));
    setFixedSize(qRound(FormSize.width * scale), qRound(FormSize.height * scale));
}

void frmReports::changeEvent(QEvent *event)
{
    ScreenBase::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        place();
}

void frmReports::cmdRpt1_Click()
{
    showReport(Module1::server().GuestsReport());
}

void frmReports::cmdRpt2_Click()
{
    showReport(Module1::server().RevenueReport());
}

void frmReports::cmdRpt3_Click()
{
    showReport(Module1::server().RoomsReport());
}

void frmReports::cmdReturn_Click()
{
    Screen<frmMain>::get().show();
    Screen<frmReports>::unload();
}
