/*
 * Describes a revenue listing with date, amount, ID and type on each detail line and the sum of
 * the amounts at the end. It is a layout alone: no data is read here, and no group sections are
 * defined.
 */
#include "DefinitionBuilders.h"

namespace Report {

using namespace Build;

Definition rptRevenue()
{
    Definition d = common("rptRevenue", "Revenue", 6.46);
    // Neighbouring detail columns leave a gap of 0.10: the date ends at 0.10 + 1.10 = 1.20 and the
    // amount starts at 1.30. Function1 repeats the amount's left edge, width and CurrencyFormat,
    // so that the total lines up with its column and reads in the same form; change them together.
    d.sections = {
        {QStringLiteral("Section4"), SectionKind::ReportHeader, 0.30,
         {label("Label1", QStringLiteral("Revenue Report"), {1.00, 0, 2.41, 0.30}, 18)}},
        {QStringLiteral("Section2"), SectionKind::PageHeader, 0.30,
         {label("Label2", QStringLiteral("Date"), {0.10, 0, 0.80, 0.30}, 14.25),
          label("Label3", QStringLiteral("Amount"), {1.30, 0, 1.00, 0.30}, 14.25),
          label("Label4", QStringLiteral(" ID"), {3.00, 0, 0.30, 0.30}, 14.25),
          label("Label5", QStringLiteral("Type"), {4.20, 0, 0.60, 0.30}, 14.25)}},
        {QStringLiteral("Section1"), SectionKind::Detail, 0.41,
         {text("Text1", "Revenue", "revDate", {0.10, 0.10, 1.10, 0.20}),
          text("Text2", "Revenue", "revAmount", {1.30, 0.10, 1.40, 0.20}, CurrencyFormat),
          text("Text3", "Revenue", "revID", {2.80, 0.10, 1.30, 0.20}),
          text("Text4", "Revenue", "revType", {4.20, 0.10, 1.20, 0.20})}},
        {QStringLiteral("Section3"), SectionKind::PageFooter, 0.30,
         {label("Label8", QStringLiteral("%p of %P"), {3.80, 0, 1.30, 0.20})}},
        {QStringLiteral("Section5"), SectionKind::ReportFooter, 0.74,
         {function("Function1", Aggregate::Sum, "Revenue", "revAmount", {1.30, 0.10, 1.40, 0.21}, CurrencyFormat),
          label("Label6", QStringLiteral("Grand Total:"), {0.10, 0.10, 1.10, 0.20}, 11.25),
          label("Label7", QStringLiteral("End of Report."), {2.10, 0.40, 1.40, 0.30}, 14.25)}},
    };
    // Keyed by the column names the Detail texts use, and in the same order.
    d.csvColumns = {{QStringLiteral("revDate"), QStringLiteral("Date")},
                    {QStringLiteral("revAmount"), QStringLiteral("Amount")},
                    {QStringLiteral("revID"), QStringLiteral("ID")},
                    {QStringLiteral("revType"), QStringLiteral("Type")}};
    return d;
}

} // namespace Report
