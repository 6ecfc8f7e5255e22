/*
 * Describes a room list grouped by room type: the group header shows a type with its price and
 * details, the detail lines give its room numbers, and the footers count rooms for the type and
 * for the whole report. Two kinds of row are involved, since the header reads columns of
 * Type_Grouping and the detail reads Rooms.
 */
#include "DefinitionBuilders.h"

namespace Report {

using namespace Build;

Definition rptRooms()
{
    Definition d = common("rptRooms", "Type_Grouping", 6.50);
    // Both footers use RowCount; RowSource::total() takes a group index, or -1 for the whole
    // result, so one function serves both. The average is over the rooms' prices, not the types':
    // two rooms at 100 and one at 160 give 360 / 3 = 120, where the mean of the two types would be
    // 130.
    d.sections = {
        {QStringLiteral("Section4"), SectionKind::ReportHeader, 0.50,
         {label("Label1", QStringLiteral("Hotel Rooms Report"), {1.10, 0.10, 2.40, 0.30}, 18)}},
        {QStringLiteral("Section2"), SectionKind::PageHeader, 0.31,
         {label("Label2", QStringLiteral("Room type"), {0, 0, 1.10, 0.20}, 14.25),
          label("Label3", QStringLiteral("Price per night"), {1.20, 0, 1.50, 0.20}, 14.25),
          label("Label4", QStringLiteral("Details"), {2.80, 0, 1.50, 0.20}, 14.25),
          label("Label5", QStringLiteral("Room Numbers"), {4.80, 0, 1.60, 0.20}, 14.25),
          line("Line1", 0, 0.30, 6.50)}},
        {QStringLiteral("Section6"), SectionKind::GroupHeader, 0.72,
         {text("Text1", "Type_Grouping", "TypeName", {0, 0, 1.10, 0.40}),
          text("Text2", "Type_Grouping", "Price", {1.20, 0, 1.50, 0.20}, CurrencyFormat),
          text("Text3", "Type_Grouping", "TypeDetails", {2.80, 0, 1.90, 0.60})}},
        {QStringLiteral("Section1"), SectionKind::Detail, 0.27,
         {text("Text4", "Rooms", "RoomNumber", {4.80, 0, 1.60, 0.20})}},
        {QStringLiteral("Section7"), SectionKind::GroupFooter, 0.25,
         {label("Label6", QStringLiteral("Total number of rooms:"), {2.70, 0, 2.00, 0.20}, 12),
          function("Function1", Aggregate::RowCount, "Rooms", "Counter", {4.80, 0, 1.50, 0.20})}},
        {QStringLiteral("Section3"), SectionKind::PageFooter, 0.26,
         {label("Label7", QStringLiteral("%p of %P"), {3.90, 0, 1.30, 0.20})}},
        {QStringLiteral("Section5"), SectionKind::ReportFooter, 0.60,
         {label("Label8", QStringLiteral("Rooms of all types:"), {2.70, 0, 2.00, 0.20}, 12),
          function("Function2", Aggregate::RowCount, "Rooms", "RoomNumber", {4.80, 0, 1.50, 0.20}),
          label("Label9", QStringLiteral("Average Price:"), {0.10, 0, 1.00, 0.20}),
          function("Function3", Aggregate::Average, "Rooms", "Price", {1.20, 0, 1.30, 0.20}, CurrencyFormat),
          label("Label10", QStringLiteral("End of Report"), {1.90, 0.30, 1.91, 0.30}, 14.25)}},
    };
    // Mixes three columns of the group header with the detail column RoomNumber; the entries carry
    // no table name.
    d.csvColumns = {{QStringLiteral("TypeName"), QStringLiteral("Room type")},
                    {QStringLiteral("Price"), QStringLiteral("Price per night")},
                    {QStringLiteral("TypeDetails"), QStringLiteral("Details")},
                    {QStringLiteral("RoomNumber"), QStringLiteral("Room number")}};
    return d;
}

} // namespace Report
