/*
 * Describes a guest listing: captions on each page, one detail line for a guest, and the sum of
 * the stays at the end. It reads no rows itself; the Definition it returns names the columns that
 * a row source must supply. The column names in the Detail texts, the footer's Sum and csvColumns
 * have to agree, so a renamed column is changed in all of these places.
 */
#include "DefinitionBuilders.h"

namespace Report {

using namespace Build;

Definition rptGuests()
{
    Definition d = common("rptGuests", "Guests", 6.50);
    // Positions are left, top, width and height, with the top counted anew in each section. The
    // last column starts at 5.80 and is 0.59 wide, so it ends at 6.39, inside the 6.50 given to
    // common(). Function1 starts at the same 5.80, which puts the sum under the stays it adds up.
    d.sections = {
        {QStringLiteral("Section4"), SectionKind::ReportHeader, 0.54,
         {label("Label5", QStringLiteral("Guest business report"), {1.20, 0, 3.50, 0.30}, 15.75)}},
        {QStringLiteral("Section2"), SectionKind::PageHeader, 0.39,
         {label("Label1", QStringLiteral("Name"), {0.10, 0, 0.80, 0.20}, 12),
          label("Label2", QStringLiteral("Address"), {2.10, 0, 0.80, 0.19}, 12),
          label("Label3", QStringLiteral("Phone number"), {4.60, 0, 0.90, 0.20}, 12),
          label("Label4", QStringLiteral("Stays"), {5.80, 0, 0.50, 0.20}, 12),
          line("Line1", 0, 0.30, 6.40)}},
        {QStringLiteral("Section1"), SectionKind::Detail, 0.40,
         {text("Text1", "Guests", "FirstName", {0, 0.10, 0.60, 0.20}),
          text("Text2", "Guests", "LastName", {0.70, 0.10, 0.60, 0.20}),
          text("Text3", "Guests", "StreetAddress", {1.40, 0.10, 1.10, 0.20}),
          text("Text4", "Guests", "City", {2.60, 0.10, 0.80, 0.20}),
          text("Text5", "Guests", "Province", {3.50, 0.10, 0.99, 0.20}),
          text("Text6", "Guests", "BusPhone", {4.60, 0.10, 1.10, 0.20}),
          text("Text7", "Guests", "NumberOfReservations", {5.80, 0.10, 0.59, 0.20})}},
        {QStringLiteral("Section3"), SectionKind::PageFooter, 0.30,
         {label("Label7", QStringLiteral("%p of %P"), {3.90, 0, 1.30, 0.20})}},
        {QStringLiteral("Section5"), SectionKind::ReportFooter, 0.55,
         {label("Label6", QStringLiteral("End of Report"), {1.20, 0.20, 1.50, 0.30}, 14.25),
          label("Label8", QStringLiteral("Total stays:"), {4.60, 0.10, 1.10, 0.20}),
          function("Function1", Aggregate::Sum, "Guests", "NumberOfReservations", {5.80, 0.10, 0.60, 0.20})}},
    };
    // The name and the address stand in several columns under one caption.
    d.csvColumns = {{QStringLiteral("FirstName"), QStringLiteral("First name")},
                    {QStringLiteral("LastName"), QStringLiteral("Last name")},
                    {QStringLiteral("StreetAddress"), QStringLiteral("Street")},
                    {QStringLiteral("City"), QStringLiteral("City")},
                    {QStringLiteral("Province"), QStringLiteral("Province")},
                    {QStringLiteral("BusPhone"), QStringLiteral("Phone number")},
                    {QStringLiteral("NumberOfReservations"), QStringLiteral("Stays")}};
    return d;
}

} // namespace Report
