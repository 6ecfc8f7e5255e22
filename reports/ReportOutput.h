#pragma once

#include "ReportLayout.h"
#include "quillon_export.h"

#include <QCache>
#include <QFont>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QHash>
#include <QRawFont>
#include <QVarLengthArray>
#include <QLineF>
#include <QString>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

class QPainter;
class QPrinter;

namespace Report {

// Page drawing works in tenths of a point: 720 units to the inch.
constexpr qreal UnitsPerInch = 720;

// Draws a page on a painter whose coordinates are UnitsPerInch to the inch
// from the paper's top left corner. Text is drawn as text, so a PDF keeps it.
QUILLON_EXPORT void paintPage(QPainter &painter, const Page &page, const QString &fontFamily);

// Draws page after page in one face, keeping its fonts and the shapes of
// the texts it has drawn, so that a long run of pages is not slowed by
// making them again for every page.
class QUILLON_EXPORT PagePainter
{
public:
    explicit PagePainter(QString fontFamily);
    ~PagePainter();
    PagePainter(const PagePainter &) = delete;
    PagePainter &operator=(const PagePainter &) = delete;

    // A page made ready to draw: its rules and its glyphs, one run a font.
    // Another painter's output on another thread may draw it.
    struct Drawing
    {
        std::vector<QLineF> lines;
        std::vector<QGlyphRun> runs;
    };
    Drawing prepare(const Page &page);
    static void draw(QPainter &painter, const Drawing &drawing);
    // As paintPage: draw(prepare(page)).
    void paint(QPainter &painter, const Page &page);
    // The lines an item shows as drawn: a value longer than its box is cut
    // at the box's edge and ends in "…".
    QStringList shownLines(const PageItem &item);

private:
    struct Shaped
    {
        QList<QGlyphRun> runs; // positions from the start of the baseline
        qreal width = 0;
    };
    // What the shaper makes of single letters and of pairs of them, in
    // 1/64ths of a unit as it measures. A text whose letters and pairs all
    // shape simply (one glyph a letter, a pair at most kerned) is set from
    // these alone, exactly as the shaper would set it whole, and far sooner.
    struct Letter
    {
        qint32 glyph = -1; // -1: not learned yet
        qint32 advance = 0;
        bool simple = false;
    };
    struct Face
    {
        Face(qreal size, const QFont &f)
            : pt(size), font(f), metrics(f), ascent(metrics.ascent()), lineSpacing(metrics.lineSpacing()),
              shaped(8192), letters(LetterRange)
        {
        }
        qreal pt;
        QFont font;
        QFontMetricsF metrics;
        // Kept, as asking the metrics takes a lock shared by every thread.
        qreal ascent, lineSpacing;
        QCache<QString, Shaped> shaped;
        std::vector<Letter> letters;
        QHash<quint32, qint32> kerning; // by pair; NotSimple where a pair does more
        QRawFont letterFont;
    };
    // Glyphs of one font gathered for one run.
    struct Batch
    {
        QRawFont font;
        QList<quint32> glyphs;
        QList<QPointF> positions;
    };
    static constexpr char16_t LetterRange = 0x2100; // Latin to general punctuation ("…")
    static constexpr qint32 NotSimple = std::numeric_limits<qint32>::min();

    Face &face(qreal pt);
    Shaped shape(Face &face, const QString &text);
    const Shaped &shaped(Face &face, const QString &text);
    const Letter *letter(Face &face, char16_t c);
    qint32 kerning(Face &face, char16_t a, char16_t b);
    // Sets `text` from its letters: the start of each glyph on the baseline
    // and the whole width, in 1/64ths; false when it does not shape simply.
    bool setFromLetters(Face &face, const QString &text, QList<quint32> *glyphs, QVarLengthArray<qint64, 64> *starts,
                        qint64 &width);
    qreal width(Face &face, const QString &text);
    QStringList fittedLines(Face &face, const PageItem &item, const QRectF &box);

    QString m_family;
    std::vector<std::unique_ptr<Face>> m_faces;
};

// Called after each page; returning false stops the output.
using Progress = std::function<bool(int page)>;

// Pages from..to (to = 0: the last) as a PDF file, which appears only once
// it is whole. Throws std::runtime_error when it cannot be written.
// `writers` PDF writers lay pages out at once (0: as many as the machine's
// cores and the number of pages make worth while); the text of the file,
// page for page, is the same however many there are.
QUILLON_EXPORT void exportPdf(Layout &layout, const QString &fileName, int from = 1, int to = 0,
                              const Progress &progress = {}, int writers = 0);
// The same pages on a printer set up by the caller.
QUILLON_EXPORT void printPages(Layout &layout, QPrinter &printer, int from = 1, int to = 0);
// Every row of the report's result set, in the report's CSV columns under
// a heading line of their captions. Money is a plain decimal and dates are
// yyyy-mm-dd, so the file reads back without loss.
QUILLON_EXPORT void exportCsv(const Definition &def, RowSource &source, const QString &fileName);

// The first page from `from` on (wrapping round to page 1) that shows
// `text`, ignoring letter case; 0 when none does.
QUILLON_EXPORT int findPage(Layout &layout, const QString &text, int from);

} // namespace Report
