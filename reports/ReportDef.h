#pragma once

#include "quillon_export.h"

#include <QMarginsF>
#include <QRectF>
#include <QString>
#include <vector>

// A banded report, described rather than programmed: sections of fixed
// height holding placed controls. Lengths are in inches, font sizes in pt.
namespace Report {

enum class SectionKind { ReportHeader, PageHeader, GroupHeader, Detail, GroupFooter, PageFooter, ReportFooter };
enum class ControlKind { Label, TextBox, Function, Line };
enum class Aggregate { None, Sum, Average, RowCount };

// The one display format the reports use: "$1,234.50".
inline const QString CurrencyFormat = QStringLiteral("\"$\"#,##0.00");

struct Control
{
    QString name;
    ControlKind kind = ControlKind::Label;
    QString caption;   // labels; "%p" and "%P" become the page number and count
    QString member;    // text boxes and functions: the result set read
    QString field;     // text boxes and functions: the column read
    Aggregate function = Aggregate::None;
    QRectF place;      // within the section
    qreal fontSize = 0; // 0: the report's default
    QString format;    // empty: the value's plain text form
};

struct Section
{
    QString name;
    SectionKind kind = SectionKind::Detail;
    qreal height = 0;
    std::vector<Control> controls;
};

// A column of the report's rows as exported, headed by the caption the
// clerk reads above it on the page.
struct CsvColumn
{
    QString field;
    QString heading;
};

struct Definition
{
    QString name;
    QString caption;    // of the preview window
    QString dataSource;
    QString dataMember;
    qreal width = 0;
    QMarginsF margins;
    QString fontFamily;
    qreal fontSize = 0;
    std::vector<Section> sections;
    std::vector<CsvColumn> csvColumns;

    // The section of a kind, or null when the report has none.
    const Section *section(SectionKind kind) const
    {
        for (const Section &s : sections)
            if (s.kind == kind)
                return &s;
        return nullptr;
    }
};

// The three reports of the front desk.
QUILLON_EXPORT Definition rptGuests();
QUILLON_EXPORT Definition rptRevenue();
QUILLON_EXPORT Definition rptRooms();

} // namespace Report
