#include "ReportOutput.h"

#include "Currency.h"

#include <QDate>
#include <QFile>
#include <QFontMetricsF>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QSaveFile>
#include <QTextStream>
#include <stdexcept>

namespace Report {

namespace {

QFont fontFor(const QString &family, qreal pt)
{
    QFont f(family);
    // Pixels here are the page's units; unhinted so that every zoom and the
    // PDF set the same line breaks.
    f.setPixelSize(qRound(pt * UnitsPerInch / 72.0));
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

QRectF units(const QRectF &inches)
{
    return QRectF(inches.topLeft() * UnitsPerInch, inches.size() * UnitsPerInch);
}

void paintPages(Layout &layout, QPainter &painter, int from, int to,
                const std::function<bool(bool first)> &nextPage, const Progress &progress)
{
    if (to <= 0 || to > layout.pageCount())
        to = layout.pageCount();
    Pass pass(layout.source());
    for (int n = std::max(from, 1); n <= to; ++n) {
        if (!nextPage(n == std::max(from, 1)))
            throw std::runtime_error("a new page could not be started");
        paintPage(painter, layout.page(n), layout.definition().fontFamily);
        if (progress && !progress(n))
            break;
    }
}

QString csvField(const QVariant &v)
{
    QString s;
    if (v.metaType() == QMetaType::fromType<Currency>())
        s = v.value<Currency>().toPlainString();
    else if (v.metaType() == QMetaType::fromType<QDate>())
        s = v.toDate().toString(Qt::ISODate);
    else
        s = Layout::display(v, QString());
    if (s.contains(QLatin1Char(',')) || s.contains(QLatin1Char('"')) || s.contains(QLatin1Char('\n'))
        || s.contains(QLatin1Char('\r')))
        s = QLatin1Char('"') + s.replace(QLatin1String("\""), QLatin1String("\"\"")) + QLatin1Char('"');
    return s;
}

} // namespace

void paintPage(QPainter &painter, const Page &page, const QString &fontFamily)
{
    painter.save();
    painter.setPen(QPen(Qt::black, UnitsPerInch / 72.0));
    for (const PageItem &item : page.items) {
        const QRectF r = units(item.place);
        if (item.kind == ControlKind::Line) {
            painter.drawLine(r.topLeft(), r.topRight());
            continue;
        }
        if (item.text.isEmpty())
            continue;
        const QFont font = fontFor(fontFamily, item.fontSize);
        painter.setFont(font);
        if (item.wraps) {
            painter.drawText(r, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, item.text);
        } else if (item.kind == ControlKind::Label) {
            // A caption is fixed text that fits its column: a few points more
            // than its box must not cut it short.
            painter.drawText(r, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip, item.text);
        } else {
            // Values are cut at the box's width, so a long one never runs
            // into the next column, but never through a line of type that
            // is a little taller than its box.
            QRectF clip = r;
            clip.setHeight(std::max(r.height(), QFontMetricsF(font).height()));
            painter.save();
            painter.setClipRect(clip);
            painter.drawText(clip, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, item.text);
            painter.restore();
        }
    }
    painter.restore();
}

void exportPdf(Layout &layout, const QString &fileName, int from, int to, const Progress &progress)
{
    QPdfWriter writer(fileName);
    writer.setPageSize(QPageSize(QSizeF(layout.paper()), QPageSize::Inch));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setResolution(int(UnitsPerInch));
    writer.setTitle(layout.definition().name);
    writer.setCreator(QStringLiteral("Brevanne front desk"));
    QPainter painter;
    if (!painter.begin(&writer))
        throw std::runtime_error(QStringLiteral("%1 cannot be written").arg(fileName).toStdString());
    paintPages(layout, painter, from, to,
               [&](bool first) { return first || writer.newPage(); }, progress);
    if (!painter.end())
        throw std::runtime_error(QStringLiteral("%1 cannot be written").arg(fileName).toStdString());
}

void printPages(Layout &layout, QPrinter &printer, int from, int to)
{
    printer.setFullPage(true);
    QPainter painter;
    if (!painter.begin(&printer))
        throw std::runtime_error("the printer cannot be started");
    const qreal scale = printer.resolution() / UnitsPerInch;
    painter.scale(scale, scale);
    paintPages(layout, painter, from, to,
               [&](bool first) { return first || printer.newPage(); }, {});
    painter.end();
}

void exportCsv(RowSource &source, const QString &fileName)
{
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        throw std::runtime_error(QStringLiteral("%1 cannot be written: %2")
                                     .arg(fileName, file.errorString()).toStdString());
    QTextStream out(&file);
    out.setEncoding(QStringConverter::Utf8);
    QStringList heading;
    for (const QString &c : source.columns())
        heading << csvField(c);
    out << heading.join(QLatin1Char(',')) << '\n';
    Pass pass(source);
    constexpr qint64 Chunk = 4096;
    for (qint64 first = 0;; first += Chunk) {
        const std::vector<Row> rows = source.rows(first, Chunk);
        for (const Row &row : rows) {
            QStringList fields;
            for (const QVariant &v : row)
                fields << csvField(v);
            out << fields.join(QLatin1Char(',')) << '\n';
        }
        if (qint64(rows.size()) < Chunk)
            break;
    }
    out.flush();
    if (!file.commit())
        throw std::runtime_error(QStringLiteral("%1 cannot be written: %2")
                                     .arg(fileName, file.errorString()).toStdString());
}

int findPage(Layout &layout, const QString &text, int from)
{
    const int count = layout.pageCount();
    if (text.isEmpty() || count == 0)
        return 0;
    from = std::clamp(from, 1, count);
    auto search = [&](int first, int last) {
        Pass pass(layout.source());
        for (int n = first; n <= last; ++n)
            for (const PageItem &item : layout.page(n).items)
                if (item.text.contains(text, Qt::CaseInsensitive))
                    return n;
        return 0;
    };
    if (const int n = search(from, count))
        return n;
    return from > 1 ? search(1, from - 1) : 0;
}

} // namespace Report
