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
    // A page uses a few sizes of one face: make each font once.
    struct Face
    {
        QFont font;
        QFontMetricsF metrics;
    };
    std::vector<std::pair<qreal, Face>> faces;
    const auto faceFor = [&](qreal pt) -> const Face & {
        for (const auto &f : faces)
            if (f.first == pt)
                return f.second;
        const QFont font = fontFor(fontFamily, pt);
        faces.push_back({pt, Face{font, QFontMetricsF(font)}});
        return faces.back().second;
    };
    qreal current = -1;
    for (const PageItem &item : page.items) {
        const QRectF r = units(item.place);
        if (item.kind == ControlKind::Line) {
            painter.drawLine(r.topLeft(), r.topRight());
            continue;
        }
        if (item.text.isEmpty())
            continue;
        const Face &face = faceFor(item.fontSize);
        if (current != item.fontSize) {
            painter.setFont(face.font);
            current = item.fontSize;
        }
        // Never cut through a line of type a little taller than its box.
        QRectF line = r;
        line.setHeight(std::max(r.height(), face.metrics.height()));
        if (item.wraps) {
            painter.drawText(r, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, item.text);
        } else {
            // One line from its baseline: the quick way to draw text.
            const QPointF baseline(r.left(), r.top() + face.metrics.ascent());
            // A caption is fixed text that fits its column: a few points
            // more than its box must not cut it short. A value too long for
            // its box is cut at the box's width, so it never runs into the
            // next column.
            const bool cut = item.kind != ControlKind::Label
                             && item.text.size() * face.metrics.maxWidth() > r.width()
                             && face.metrics.horizontalAdvance(item.text) > r.width();
            if (cut) {
                painter.save();
                painter.setClipRect(line);
            }
            painter.drawText(baseline, item.text);
            if (cut)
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
