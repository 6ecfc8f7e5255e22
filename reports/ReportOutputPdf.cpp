// The PDF export. Making a PDF page is mostly compressing it, which one
// writer does on one thread; so several writers each make some of the
// pages into a file of their own, and the files are then joined into one
// whose page tree lists the pages in report order.
#include "ReportOutput.h"

#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTemporaryFile>
#include <algorithm>
#include <cctype>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>

namespace Report {

namespace {

std::runtime_error cannotWrite(const QString &fileName, const QString &why = {})
{
    return std::runtime_error((why.isEmpty() ? QStringLiteral("%1 cannot be written").arg(fileName)
                                             : QStringLiteral("%1 cannot be written: %2").arg(fileName, why))
                                  .toStdString());
}

std::runtime_error unjoinable()
{
    return std::runtime_error("the parts of the PDF do not fit together");
}

// Each writer is worth its start-up only over a good run of pages.
int usefulWriters(int pages)
{
    constexpr int PagesEach = 32;
    const int cores = int(std::thread::hardware_concurrency());
    return std::clamp(std::min(cores - 1, pages / PagesEach), 1, 8);
}

// One writer's share: its file and, in the order drawn, the report's
// numbers of the pages it holds.
struct Part
{
    QIODevice *device = nullptr;
    std::vector<int> pages;
};

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The whitespace-separated words of PDF text (its dictionaries and its
// cross-reference table, never stream data).
std::vector<QByteArrayView> words(QByteArrayView text)
{
    std::vector<QByteArrayView> w;
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        while (i < n && (text[i] == ' ' || text[i] == '\n' || text[i] == '\r'))
            ++i;
        const qsizetype start = i;
        while (i < n && text[i] != ' ' && text[i] != '\n' && text[i] != '\r')
            ++i;
        if (i > start)
            w.push_back(text.sliced(start, i - start));
    }
    return w;
}

int number(QByteArrayView word)
{
    bool ok = false;
    const int n = word.toInt(&ok);
    if (!ok || n <= 0)
        throw unjoinable();
    return n;
}

// The object numbers of the references "n 0 R" among `w`.
std::vector<int> references(const std::vector<QByteArrayView> &w, size_t from, size_t to)
{
    std::vector<int> refs;
    for (size_t i = from; i + 2 < std::min(to, w.size()); ++i)
        if (w[i + 1] == "0" && w[i + 2] == "R") {
            refs.push_back(number(w[i]));
            i += 2;
        }
    return refs;
}

// A file as a QPdfWriter leaves it: where each object is, which are the
// document's information, catalogue and page tree, and the page objects in
// order.
class PartFile
{
public:
    explicit PartFile(QIODevice &device) : m_device(device)
    {
        const qint64 size = device.size();
        if (!device.seek(std::max<qint64>(0, size - 64)))
            throw unjoinable();
        const QByteArray end = device.read(64);
        const auto tail = words(end);
        const auto at = std::find(tail.begin(), tail.end(), QByteArrayView("startxref"));
        if (at == tail.end() || at + 1 == tail.end())
            throw unjoinable();
        bool ok = false;
        const qint64 xref = at[1].toLongLong(&ok);
        if (!ok || xref <= 0 || xref >= size || !device.seek(xref))
            throw unjoinable();
        const QByteArray table = device.read(size - xref);
        const auto w = words(table);
        if (w.size() < 3 || w[0] != "xref")
            throw unjoinable();
        // Subsections "first count", then count entries "offset generation n|f".
        size_t i = 1;
        while (i + 1 < w.size() && w[i] != "trailer") {
            const int first = w[i].toInt();
            const int count = w[i + 1].toInt();
            i += 2;
            if (count < 0 || i + 3 * size_t(count) > w.size())
                throw unjoinable();
            if (m_at.size() < size_t(first + count))
                m_at.resize(size_t(first + count), -1);
            for (int k = 0; k < count; ++k, i += 3)
                if (w[i + 2] == "n")
                    m_at[size_t(first + k)] = w[i].toLongLong();
        }
        for (size_t k = i; k + 1 < w.size(); ++k) {
            if (w[k] == "/Info")
                m_info = number(w[k + 1]);
            else if (w[k] == "/Root")
                m_root = number(w[k + 1]);
        }
        for (size_t n = 1; n < m_at.size(); ++n)
            if (m_at[n] > 0)
                m_order.push_back({m_at[n], int(n)});
        std::sort(m_order.begin(), m_order.end());
        m_end.assign(m_at.size(), xref);
        for (size_t k = 0; k + 1 < m_order.size(); ++k)
            m_end[size_t(m_order[k].second)] = m_order[k + 1].first;
        if (m_order.empty() || m_root <= 0 || m_info <= 0)
            throw unjoinable();

        const auto root = words(object(m_root));
        const auto pages = std::find(root.begin(), root.end(), QByteArrayView("/Pages"));
        if (pages == root.end() || pages + 1 == root.end())
            throw unjoinable();
        m_tree = number(pages[1]);
        m_treeText = object(m_tree);
        const auto tree = words(m_treeText);
        const auto kids = std::find(tree.begin(), tree.end(), QByteArrayView("/Kids"));
        const auto close = std::find(kids, tree.end(), QByteArrayView("]"));
        if (kids == tree.end() || close == tree.end())
            throw unjoinable();
        m_kids = references(tree, size_t(kids - tree.begin()), size_t(close - tree.begin()));
    }

    // One more than the highest object number.
    int size() const { return int(m_at.size()); }
    int info() const { return m_info; }
    int root() const { return m_root; }
    int tree() const { return m_tree; }
    const QByteArray &treeText() const { return m_treeText; }
    const std::vector<int> &kids() const { return m_kids; }
    // Bytes before the first object: the file's header.
    QByteArray head()
    {
        if (!m_device.seek(0))
            throw unjoinable();
        return m_device.read(m_order.front().first);
    }
    // Object numbers in the order they stand in the file.
    std::vector<int> inFileOrder() const
    {
        std::vector<int> n;
        for (const auto &o : m_order)
            n.push_back(o.second);
        return n;
    }
    // Object `n` whole, from "n 0 obj" to "endobj".
    QByteArray object(int n)
    {
        if (n <= 0 || n >= size() || m_at[size_t(n)] <= 0 || !m_device.seek(m_at[size_t(n)]))
            throw unjoinable();
        const qint64 length = m_end[size_t(n)] - m_at[size_t(n)];
        QByteArray bytes = m_device.read(length);
        if (bytes.size() != length)
            throw unjoinable();
        return bytes;
    }

private:
    QIODevice &m_device;
    std::vector<qint64> m_at, m_end; // by object number; -1: none
    std::vector<std::pair<qint64, int>> m_order;
    int m_info = 0, m_root = 0, m_tree = 0;
    QByteArray m_treeText;
    std::vector<int> m_kids;
};

// `object` with its own number and its references renumbered by `map`;
// stream data is copied as it is.
template<typename Map>
QByteArray renumbered(const QByteArray &object, const Map &map)
{
    qsizetype textEnd = object.indexOf("stream\n");
    if (textEnd < 0)
        textEnd = object.size();
    qsizetype i = 0;
    while (i < textEnd && isDigit(object[i]))
        ++i;
    if (i == 0 || !object.sliced(i).startsWith(" 0 obj"))
        throw unjoinable();
    QByteArray out;
    out.reserve(object.size() + 16);
    out += QByteArray::number(map(object.left(i).toInt()));
    qsizetype copied = i;
    for (qsizetype r = object.indexOf(" 0 R", i); r >= 0 && r < textEnd; r = object.indexOf(" 0 R", r + 4)) {
        qsizetype start = r;
        while (start > copied && isDigit(object[start - 1]))
            --start;
        const qsizetype after = r + 4;
        const auto delimits = [](char c) { return c == ' ' || c == '\n' || c == '\r' || c == '[' || c == '<'; };
        const bool word = start < r && start > 0 && delimits(object[start - 1])
                          && (after >= object.size() || !std::isalnum(static_cast<unsigned char>(object[after])));
        if (!word)
            continue;
        out += object.sliced(copied, start - copied);
        out += QByteArray::number(map(object.sliced(start, r - start).toInt()));
        copied = r;
    }
    out += object.sliced(copied);
    return out;
}

// The parts as one PDF on `out`: the first part's header, information and
// catalogue, every part's pages with what they use, and one page tree.
void join(std::vector<Part> &parts, QIODevice &out, const QString &fileName)
{
    std::vector<Part *> drawn;
    for (Part &p : parts)
        if (!p.pages.empty())
            drawn.push_back(&p);
    if (drawn.empty())
        throw unjoinable();
    std::vector<std::unique_ptr<PartFile>> files;
    std::vector<int> bases;
    int size = 1;
    for (Part *p : drawn) {
        if (!p->device->seek(0))
            throw unjoinable();
        files.push_back(std::make_unique<PartFile>(*p->device));
        if (files.back()->kids().size() != p->pages.size())
            throw unjoinable();
        bases.push_back(size - 1);
        size += files.back()->size() - 1;
    }
    PartFile &lead = *files.front();
    const auto mapFor = [&](size_t k) {
        return [&, k](int n) { return k > 0 && n == files[k]->tree() ? lead.tree() : n + bases[k]; };
    };

    std::vector<qint64> at(size_t(size), -1);
    qint64 written = 0;
    const auto put = [&](const QByteArray &bytes) {
        if (out.write(bytes) != bytes.size())
            throw cannotWrite(fileName, out.errorString());
        written += bytes.size();
    };
    put(lead.head());
    std::vector<std::pair<int, int>> kids; // report page, object
    for (size_t k = 0; k < files.size(); ++k) {
        PartFile &f = *files[k];
        const auto map = mapFor(k);
        for (size_t i = 0; i < f.kids().size(); ++i)
            kids.push_back({drawn[k]->pages[i], map(f.kids()[i])});
        for (const int n : f.inFileOrder()) {
            if (n == f.tree() || (k > 0 && (n == f.info() || n == f.root())))
                continue;
            at[size_t(map(n))] = written;
            put(k == 0 ? f.object(n) : renumbered(f.object(n), map));
        }
    }
    std::sort(kids.begin(), kids.end());

    // The lead's page tree, listing every page.
    const QByteArray &tree = lead.treeText();
    const qsizetype kidsAt = tree.indexOf("/Kids");
    const qsizetype kidsEnd = tree.indexOf(']', kidsAt);
    const qsizetype countAt = tree.indexOf("/Count", kidsEnd);
    if (kidsAt < 0 || kidsEnd < 0 || countAt < 0)
        throw unjoinable();
    qsizetype countEnd = countAt + 6;
    while (countEnd < tree.size() && tree[countEnd] == ' ')
        ++countEnd;
    while (countEnd < tree.size() && isDigit(tree[countEnd]))
        ++countEnd;
    QByteArray list = "/Kids \n[\n";
    for (const auto &kid : kids)
        list += QByteArray::number(kid.second) + " 0 R\n";
    list += ']';
    at[size_t(lead.tree())] = written;
    put(tree.left(kidsAt) + list + tree.sliced(kidsEnd + 1, countAt - kidsEnd - 1) + "/Count "
        + QByteArray::number(qsizetype(kids.size())) + tree.sliced(countEnd));

    const qint64 xref = written;
    QByteArray table = "xref\n0 " + QByteArray::number(size) + "\n0000000000 65535 f \n";
    table.reserve(table.size() + 20 * size);
    for (size_t n = 1; n < at.size(); ++n)
        table += at[n] < 0 ? QByteArray("0000000000 65535 f \n")
                           : QByteArray::number(at[n]).rightJustified(10, '0') + " 00000 n \n";
    table += "trailer\n<<\n/Size " + QByteArray::number(size) + " \n/Info " + QByteArray::number(lead.info())
             + " 0 R\n/Root " + QByteArray::number(lead.root()) + " 0 R\n>>\nstartxref\n"
             + QByteArray::number(xref) + " \n%%EOF\n";
    put(table);
}

void setUp(QPdfWriter &writer, const Layout &layout)
{
    writer.setPageSize(QPageSize(QSizeF(layout.paper()), QPageSize::Inch));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setResolution(int(UnitsPerInch));
    writer.setTitle(layout.definition().name);
    writer.setCreator(QStringLiteral("Brevanne front desk"));
}

} // namespace

void exportPdf(Layout &layout, const QString &fileName, int from, int to, const Progress &progress, int writers)
{
    if (to <= 0 || to > layout.pageCount())
        to = layout.pageCount();
    from = std::max(from, 1);
    const int pages = std::max(to - from + 1, 1);
    const int count = std::clamp(writers > 0 ? writers : usefulWriters(pages), 1, pages);

    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        throw cannotWrite(fileName, file.errorString());
    std::vector<Part> parts(static_cast<size_t>(count));
    std::vector<std::unique_ptr<QTemporaryFile>> temporary;
    if (count == 1) {
        parts[0].device = &file;
    } else {
        for (Part &p : parts) {
            temporary.push_back(std::make_unique<QTemporaryFile>());
            if (!temporary.back()->open())
                throw cannotWrite(temporary.back()->fileName(), temporary.back()->errorString());
            p.device = temporary.back().get();
        }
    }

    // Pages are read here, in order, as the connection that reads them
    // wants; each writer takes the next one read, shapes its texts and
    // puts it into its own file.
    std::mutex lock;
    std::condition_variable toDraw, toRead;
    std::deque<std::pair<int, Page>> queue;
    // Pages drawn go back to be freed where they were made: memory freed on
    // a thread other than its own waits for that thread's allocator.
    std::vector<Page> spent;
    bool finished = false, broken = false;
    const size_t ahead = 16 * size_t(count);
    const auto write = [&](Part &part) {
        // The painter's fonts outlive the PDF, which embeds them as it ends.
        PagePainter shapes(layout.definition().fontFamily);
        QPdfWriter pdf(part.device);
        setUp(pdf, layout);
        QPainter painter;
        bool ok = painter.begin(&pdf);
        std::optional<Page> drawn;
        while (ok) {
            std::unique_lock<std::mutex> held(lock);
            if (drawn)
                spent.push_back(std::move(*drawn));
            toDraw.wait(held, [&] { return !queue.empty() || finished; });
            if (queue.empty())
                break;
            auto [number, page] = std::move(queue.front());
            queue.pop_front();
            held.unlock();
            toRead.notify_one();
            ok = part.pages.empty() || pdf.newPage();
            if (ok) {
                PagePainter::draw(painter, shapes.prepare(page));
                part.pages.push_back(number);
            }
            drawn = std::move(page);
        }
        if (drawn) {
            const std::lock_guard<std::mutex> held(lock);
            spent.push_back(std::move(*drawn));
        }
        if (painter.isActive())
            ok = painter.end() && ok;
        if (!ok) {
            const std::lock_guard<std::mutex> held(lock);
            broken = finished = true;
            toRead.notify_all();
            toDraw.notify_all();
        }
    };
    std::vector<std::thread> threads;
    for (Part &p : parts)
        threads.emplace_back(write, std::ref(p));
    const auto stop = [&] {
        {
            const std::lock_guard<std::mutex> held(lock);
            finished = true;
        }
        toDraw.notify_all();
        for (std::thread &t : threads)
            t.join();
    };
    try {
        Pass pass(layout.source());
        std::vector<Page> toFree;
        for (int n = from; n <= to; ++n) {
            Page page = layout.page(n);
            {
                std::unique_lock<std::mutex> held(lock);
                toRead.wait(held, [&] { return queue.size() < ahead || finished; });
                if (finished)
                    break;
                queue.emplace_back(n, std::move(page));
                toFree.swap(spent);
            }
            toDraw.notify_one();
            toFree.clear();
            if (progress && !progress(n))
                break;
        }
    } catch (...) {
        stop();
        throw;
    }
    stop();
    if (broken)
        throw cannotWrite(fileName);
    if (count > 1)
        join(parts, file, fileName);
    if (!file.commit())
        throw cannotWrite(fileName, file.errorString());
}

} // namespace Report
