/*
 * Turns laid-out pages into glyph runs and rules, draws them on a QPainter or a printer, writes a
 * report's rows as CSV and finds the page that shows a text. On the drawing path, PagePainter
 * prepares a Page in UnitsPerInch and then draws it, so the painter must be scaled first. Text is
 * set from learned letters and kerning pairs where they match the shaper's result, and otherwise
 * from whole shaped texts. Both are kept per type size and grow while pages are prepared, so two
 * threads must not prepare with one PagePainter at once. CSV export reads the rows directly,
 * without pages.
 */
#include "ReportOutput.h"

#include "Currency.h"

#include <QDate>
#include <QFile>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QRawFont>
#include <QTextLayout>
#include <QPainter>
#include <QPrinter>
#include <QSaveFile>
#include <QTextStream>
#include <algorithm>
#include <optional>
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

// Calls `nextPage` before each page, with true for the first, so the caller decides how a sheet is
// begun. A `from` beyond `to` draws nothing. When `progress` returns false the loop ends quietly
// and the pages already drawn stay.
void paintPages(Layout &layout, QPainter &painter, int from, int to,
                const std::function<bool(bool first)> &nextPage, const Progress &progress)
{
    if (to <= 0 || to > layout.pageCount())
        to = layout.pageCount();
    // One Pass spans the whole loop, so the pages are read from the source within a single pass.
    Pass pass(layout.source());
    PagePainter pages(layout.definition().fontFamily);
    for (int n = std::max(from, 1); n <= to; ++n) {
        if (!nextPage(n == std::max(from, 1)))
            throw std::runtime_error("a new page could not be started");
        pages.paint(painter, layout.page(n));
        if (progress && !progress(n))
            break;
    }
}

// Money and dates bypass Layout::display, so their form does not depend on how the report shows
// them.
QString csvField(const QVariant &v)
{
    QString s;
    if (v.metaType() == QMetaType::fromType<Currency>())
        s = v.value<Currency>().toPlainString();
    else if (v.metaType() == QMetaType::fromType<QDate>())
        s = v.toDate().toString(Qt::ISODate);
    else
        s = Layout::display(v, QString());
    // Only a field holding a separator, a quote or a line break is quoted, with inner quotes
    // doubled: Lee, "Al" becomes "Lee, ""Al""".
    if (s.contains(QLatin1Char(',')) || s.contains(QLatin1Char('"')) || s.contains(QLatin1Char('\n'))
        || s.contains(QLatin1Char('\r')))
        s = QLatin1Char('"') + s.replace(QLatin1String("\""), QLatin1String("\"\"")) + QLatin1Char('"');
    return s;
}

} // namespace

PagePainter::PagePainter(QString fontFamily) : m_family(std::move(fontFamily)) {}

PagePainter::~PagePainter() = default;

// Sizes are compared exactly and searched in turn, as a report uses few of them. Each Face is held
// by pointer, so a reference returned here stays good when m_faces grows.
PagePainter::Face &PagePainter::face(qreal pt)
{
    for (const auto &f : m_faces)
        if (f->pt == pt)
            return *f;
    m_faces.push_back(std::make_unique<Face>(pt, fontFor(m_family, pt)));
    return *m_faces.back();
}

// Shapes the text as one unwrapped line. The layout measures glyphs from the top of the line;
// taking off the ascent puts the baseline at y = 0, so callers need only add a baseline point.
PagePainter::Shaped PagePainter::shape(Face &face, const QString &text)
{
    QTextLayout layout(text, face.font);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    Shaped s;
    s.width = line.horizontalAdvance();
    const QPointF toBaseline(0, line.ascent());
    for (QGlyphRun run : layout.glyphRuns()) {
        QList<QPointF> positions = run.positions();
        for (QPointF &p : positions)
            p -= toBaseline;
        run.setPositions(positions);
        s.runs.push_back(std::move(run));
    }
    return s;
}

// The cache owns the entry and may drop it at a later insert, so use the reference before shaping
// another text in this face.
const PagePainter::Shaped &PagePainter::shaped(Face &face, const QString &text)
{
    // Names, towns and provinces recur from page to page: each is shaped
    // once, not on every page it appears on.
    if (const Shaped *known = face.shaped.object(text))
        return *known;
    face.shaped.insert(text, new Shaped(shape(face, text)));
    return *face.shaped.object(text);
}

namespace {

// A measure of the shaper's as a whole number of 1/64ths, when it is one.
std::optional<qint64> sixtyFourths(qreal v)
{
    // Multiplying by 64 is exact in binary, so the test below is too: 12.5 gives 800, while 0.01
    // gives 0.64 and no value. Whole numbers let advances be added up without rounding drift.
    const qreal scaled = v * 64;
    const qint64 whole = qRound64(scaled);
    if (scaled != qreal(whole))
        return std::nullopt;
    return whole;
}

} // namespace

namespace {

// A letter that keeps a text left to right, whatever stands beside it, and
// that the shaper sets by itself: no right-to-left script, which reorders
// the letters around it, no tab, whose width depends on where it stands,
// and no control or format character.
bool setAlone(char16_t c)
{
    const QChar ch(c);
    switch (ch.direction()) {
    case QChar::DirL:
    case QChar::DirEN:
    case QChar::DirES:
    case QChar::DirET:
    case QChar::DirCS:
    case QChar::DirWS:
    case QChar::DirON:
        break;
    // Combining marks end up here along with right-to-left letters, since their direction is
    // DirNSM; they attach to the letter before them and cannot be set alone.
    default:
        return false;
    }
    switch (ch.category()) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Other_Surrogate:
    case QChar::Other_PrivateUse:
    case QChar::Other_NotAssigned:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return false;
    default:
        return true;
    }
}

} // namespace

// Learns a letter on first use and returns null when it cannot be set by itself. The pointer goes
// into a table of fixed size, so it stays valid as long as the face.
const PagePainter::Letter *PagePainter::letter(Face &face, char16_t c)
{
    if (c >= LetterRange)
        return nullptr;
    Letter &l = face.letters[c];
    if (l.glyph < 0) {
        const Shaped s = setAlone(c) ? shape(face, QString(QChar(c))) : Shaped();
        const auto advance = sixtyFourths(s.width);
        // The first simple letter settles the face's letterFont. A letter the shaper takes from
        // another font is not simple, because glyph numbers mean nothing outside their own font.
        l.simple = advance && s.runs.size() == 1 && s.runs[0].glyphIndexes().size() == 1
                   && s.runs[0].positions()[0] == QPointF(0, 0)
                   && (!face.letterFont.isValid() || s.runs[0].rawFont() == face.letterFont);
        // A letter that is not simple gets glyph 0 rather than -1, so it counts as learned and is
        // not shaped again.
        l.glyph = l.simple ? qint32(s.runs[0].glyphIndexes()[0]) : 0;
        l.advance = advance.value_or(0);
        if (l.simple && !face.letterFont.isValid())
            face.letterFont = s.runs[0].rawFont();
    }
    return l.simple ? &l : nullptr;
}

// Both letters must already have been learned as simple by letter(), since their table entries are
// read here unchecked.
qint32 PagePainter::kerning(Face &face, char16_t a, char16_t b)
{
    const quint32 key = quint32(a) << 16 | b;
    const auto known = face.kerning.constFind(key);
    if (known != face.kerning.constEnd())
        return *known;
    // The pair as the shaper sets it: the same two glyphs, the second
    // moved along the baseline by the first one's kerning and no more.
    const Letter &first = face.letters[a], &second = face.letters[b];
    const QChar pair[] = {QChar(a), QChar(b)};
    const Shaped s = shape(face, QString(pair, 2));
    qint32 kern = NotSimple;
    if (s.runs.size() == 1 && s.runs[0].glyphIndexes() == QList<quint32>{quint32(first.glyph), quint32(second.glyph)}
        && s.runs[0].positions()[0] == QPointF(0, 0) && s.runs[0].positions()[1].y() == 0
        && s.runs[0].rawFont() == face.letterFont) {
        const auto start = sixtyFourths(s.runs[0].positions()[1].x());
        const auto width = sixtyFourths(s.width);
        // The pair is simple only if the second letter keeps its own advance. With a first advance
        // of 640, a second of 600 and a pair 1200 wide whose second glyph starts at 600, the
        // kerning is 600 - 640 = -40.
        if (start && width && *width - *start == second.advance)
            kern = qint32(*start - first.advance);
    }
    // NotSimple is stored too, so a pair that forms a ligature, for instance, is shaped only once.
    face.kerning.insert(key, kern);
    return kern;
}

// `glyphs` and `starts` are given together or both null, when only the width is wanted. On false
// they may hold part of the text and must be discarded.
bool PagePainter::setFromLetters(Face &face, const QString &text, QList<quint32> *glyphs,
                                 QVarLengthArray<qint64, 64> *starts, qint64 &width)
{
    const qsizetype n = text.size();
    // All letters are checked before any pair, because kerning() relies on their entries.
    for (qsizetype i = 0; i < n; ++i)
        if (!letter(face, text[i].unicode()))
            return false;
    qint64 x = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const Letter &l = face.letters[text[i].unicode()];
        const qint32 kern = i + 1 < n ? kerning(face, text[i].unicode(), text[i + 1].unicode()) : 0;
        if (kern == NotSimple)
            return false;
        if (glyphs) {
            glyphs->push_back(quint32(l.glyph));
            starts->push_back(x);
        }
        // Kerning moves the next glyph: advances of 640 and 600 with a kerning of -40 give starts
        // 0 and 600 and a width of 1200.
        x += l.advance + kern;
    }
    width = x;
    return true;
}

qreal PagePainter::width(Face &face, const QString &text)
{
    qint64 w = 0;
    return setFromLetters(face, text, nullptr, nullptr, w) ? w / 64.0 : shaped(face, text).width;
}

// `item.text` must not be empty, as both callers ensure; the last line is taken below without a
// check.
QStringList PagePainter::fittedLines(Face &face, const PageItem &item, const QRectF &box)
{
    // Always one line, even in a box a little lower than the type.
    const int most = item.wraps ? std::max(1, int((box.height() + 1e-6) / face.lineSpacing)) : 1;
    QStringList lines;
    if (!item.wraps) {
        lines << item.text;
    } else {
        QTextLayout layout(item.text, face.font);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(box.width());
            // The last line that fits takes the rest, to be cut below.
            if (lines.size() == most - 1) {
                // simplified() turns line breaks in the remaining text into spaces, so that it can
                // stand on one line.
                lines << item.text.mid(line.textStart()).simplified();
                break;
            }
            lines << item.text.mid(line.textStart(), line.textLength()).trimmed();
        }
        layout.endLayout();
    }
    // A value cut at its box's width says so, so that a clerk never takes
    // part of a street's name for the whole of it.
    QString &last = lines.last();
    if (width(face, last) > box.width())
        last = face.metrics.elidedText(last, Qt::ElideRight, box.width());
    return lines;
}

// Makes the same choices as prepare(), down to leaving unwrapped labels whole. Change the two
// together, or the lines reported will differ from those drawn.
QStringList PagePainter::shownLines(const PageItem &item)
{
    if (item.kind == ControlKind::Line || item.text.isEmpty())
        return {};
    if (item.kind == ControlKind::Label && !item.wraps)
        return {item.text};
    return fittedLines(face(item.fontSize), item, units(item.place));
}

PagePainter::Drawing PagePainter::prepare(const Page &page)
{
    // The glyphs of one font on a page go out as one run: one text object
    // in a PDF instead of one for every value.
    std::vector<Batch> batches;
    Drawing drawing;
    const auto batchFor = [&](const QRawFont &font) {
        // Inserting a batch invalidates iterators to the others, so each one returned is used
        // before the next call.
        auto b = std::find_if(batches.begin(), batches.end(), [&](const Batch &x) { return x.font == font; });
        return b != batches.end() ? b : batches.insert(batches.end(), Batch{font, {}, {}});
    };
    QList<quint32> glyphs;
    QVarLengthArray<qint64, 64> starts;
    const auto collect = [&](Face &f, const QString &text, QPointF baseline) {
        glyphs.clear();
        starts.clear();
        qint64 width = 0;
        // The quick way puts all glyphs in letterFont; otherwise the shaper's runs are used, which
        // may spread one text over several fonts.
        if (setFromLetters(f, text, &glyphs, &starts, width)) {
            auto b = batchFor(f.letterFont);
            b->glyphs += glyphs;
            for (const qint64 x : starts)
                b->positions.push_back(QPointF(x / 64.0, 0) + baseline);
            return;
        }
        for (const QGlyphRun &run : shaped(f, text).runs) {
            auto b = batchFor(run.rawFont());
            b->glyphs += run.glyphIndexes();
            for (const QPointF &p : run.positions())
                b->positions.push_back(p + baseline);
        }
    };
    for (const PageItem &item : page.items) {
        const QRectF r = units(item.place);
        if (item.kind == ControlKind::Line) {
            // A rule runs along the top edge of its place; the height is not used.
            drawing.lines.emplace_back(r.topLeft(), r.topRight());
            continue;
        }
        if (item.text.isEmpty())
            continue;
        Face &f = face(item.fontSize);
        // A caption is fixed text that fits its column: a few points more
        // than its box must not cut it short.
        if (item.kind == ControlKind::Label && !item.wraps) {
            // The place gives the top of the type, while glyphs are set on the baseline, one
            // ascent lower.
            collect(f, item.text, QPointF(r.left(), r.top() + f.ascent));
            continue;
        }
        const QStringList lines = fittedLines(f, item, r);
        for (qsizetype n = 0; n < lines.size(); ++n)
            collect(f, lines[n], QPointF(r.left(), r.top() + f.ascent + n * f.lineSpacing));
    }
    for (const Batch &b : batches) {
        QGlyphRun run;
        run.setRawFont(b.font);
        run.setGlyphIndexes(b.glyphs);
        run.setPositions(b.positions);
        drawing.runs.push_back(std::move(run));
    }
    return drawing;
}

// Uses nothing but its arguments, so drawing needs no access to the faces that prepare() changes.
void PagePainter::draw(QPainter &painter, const Drawing &drawing)
{
    painter.save();
    // The pen is 720 / 72 = 10 units wide, which is one point.
    painter.setPen(QPen(Qt::black, UnitsPerInch / 72.0));
    for (const QLineF &l : drawing.lines)
        painter.drawLine(l);
    for (const QGlyphRun &run : drawing.runs)
        painter.drawGlyphRun(QPointF(0, 0), run);
    painter.restore();
}

void PagePainter::paint(QPainter &painter, const Page &page)
{
    draw(painter, prepare(page));
}

// The fonts and shapes made here are gone on return; for a run of pages keep one PagePainter
// instead.
void paintPage(QPainter &painter, const Page &page, const QString &fontFamily)
{
    PagePainter(fontFamily).paint(painter, page);
}

void printPages(Layout &layout, QPrinter &printer, int from, int to)
{
    // Page places are measured from the paper's corner, so the origin must lie there and not at
    // the printer's margins.
    printer.setFullPage(true);
    QPainter painter;
    if (!painter.begin(&printer))
        throw std::runtime_error("the printer cannot be started");
    // At 1200 dots to the inch the scale is 1200 / 720, so one unit covers about 1.67 dots.
    const qreal scale = printer.resolution() / UnitsPerInch;
    painter.scale(scale, scale);
    paintPages(layout, painter, from, to,
               [&](bool first) { return first || printer.newPage(); }, {});
    painter.end();
}

void exportCsv(const Definition &def, RowSource &source, const QString &fileName)
{
    // The rows go to a temporary file that takes the target's name only at commit(), so an
    // exception on the way leaves an existing file as it was.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        throw std::runtime_error(QStringLiteral("%1 cannot be written: %2")
                                     .arg(fileName, file.errorString()).toStdString());
    QTextStream out(&file);
    out.setEncoding(QStringConverter::Utf8);
    QStringList heading;
    std::vector<qsizetype> at;
    const QStringList columns = source.columns();
    for (const CsvColumn &c : def.csvColumns) {
        heading << csvField(c.heading);
        // Columns are looked up once, before any row is read, so an unknown field fails early and
        // each row is read by index.
        at.push_back(columns.indexOf(c.field));
        if (at.back() < 0)
            throw std::runtime_error(QStringLiteral("the report has no column %1").arg(c.field).toStdString());
    }
    out << heading.join(QLatin1Char(',')) << '\n';
    Pass pass(source);
    constexpr qint64 Chunk = 4096;
    for (qint64 first = 0;; first += Chunk) {
        const std::vector<Row> rows = source.rows(first, Chunk);
        for (const Row &row : rows) {
            QStringList fields;
            for (const qsizetype i : at)
                fields << csvField(row.value(i));
            out << fields.join(QLatin1Char(',')) << '\n';
        }
        // A short chunk marks the end. With exactly 8192 rows the third read comes back empty and
        // ends the loop.
        if (qint64(rows.size()) < Chunk)
            break;
    }
    // The stream holds text of its own, which must reach the file before it is committed.
    out.flush();
    if (!file.commit())
        throw std::runtime_error(QStringLiteral("%1 cannot be written: %2")
                                     .arg(fileName, file.errorString()).toStdString());
}

// Searches the whole text of each item, including any part cut off when drawn. A text spread over
// two items is not found.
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
    // Only the pages before the start are left: from page 3 of 5 the order is 3, 4, 5, 1, 2.
    return from > 1 ? search(1, from - 1) : 0;
}

} // namespace Report
