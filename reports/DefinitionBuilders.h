/*
 * Builds the controls and the basic definition from which report layouts are put together. Each
 * helper fills a default-constructed value, so what it does not set keeps the default of its type.
 * Places are in inches.
 */
#pragma once

#include "ReportDef.h"

// Shorthands that keep the report definitions as readable as a layout table.
namespace Report::Build {

// The name goes through QLatin1String and so has to be Latin-1; the caption may hold any text.
inline Control label(const char *name, const QString &caption, QRectF place, qreal pt = 0)
{
    Control c;
    c.name = QLatin1String(name);
    c.kind = ControlKind::Label;
    c.caption = caption;
    c.place = place;
    c.fontSize = pt;
    return c;
}

inline Control text(const char *name, const char *member, const char *field, QRectF place,
                    const QString &format = QString())
{
    Control c;
    c.name = QLatin1String(name);
    c.kind = ControlKind::TextBox;
    c.member = QLatin1String(member);
    c.field = QLatin1String(field);
    c.place = place;
    c.format = format;
    return c;
}

// Starts as a text box and then switches the kind, so a change to text() reaches the aggregates
// too.
inline Control function(const char *name, Aggregate f, const char *member, const char *field,
                        QRectF place, const QString &format = QString())
{
    Control c = text(name, member, field, place, format);
    c.kind = ControlKind::Function;
    c.function = f;
    return c;
}

inline Control line(const char *name, qreal left, qreal top, qreal width)
{
    Control c;
    c.name = QLatin1String(name);
    c.kind = ControlKind::Line;
    c.place = QRectF(left, top, width, 0);
    return c;
}

// Margins, font and caption that every report of the desk shares.
inline Definition common(const char *name, const char *member, qreal width)
{
    // Callers replace what differs: rptRack sets its own caption and margins afterwards,
    // rptDayList its caption.
    Definition d;
    d.name = QLatin1String(name);
    d.caption = QStringLiteral("DataReport1");
    d.dataSource = QStringLiteral("dEnv1");
    d.dataMember = QLatin1String(member);
    d.width = width;
    d.margins = QMarginsF(1, 1, 1, 1);
    d.fontFamily = QStringLiteral("Arial");
    d.fontSize = 8.25;
    return d;
}

} // namespace Report::Build
