#pragma once

#include "ReportLayout.h"
#include "quillon_export.h"

#include <QMainWindow>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPrinter;
class QScrollArea;
class QSpinBox;
class QTimer;
class QToolBar;

namespace Report {

class PageView;

// A report's preview window. It lays out only the page it shows.
class QUILLON_EXPORT Preview : public QMainWindow
{
    Q_OBJECT
public:
    enum class Fit { None, Width, Page };

    explicit Preview(QWidget *parent = nullptr);
    ~Preview() override;

    // Shows page 1 of a freshly read report; takes both.
    void setReport(std::unique_ptr<RowSource> source, std::unique_ptr<Layout> layout);

    int currentPage() const { return m_page; }
    int pageCount() const;
    const Page &shownPage() const;
    qreal zoom() const { return m_zoom; }
    // While the window is idle it learns where far pages start; until then
    // a far jump takes longer.
    bool learning() const;
    Fit fit() const { return m_fit; }

    // Page n, kept within 1..pageCount().
    void goToPage(int n);
    void setZoom(qreal zoom);
    void setFit(Fit fit);
    void zoomIn();
    void zoomOut();
    // Moves to the next page from the one shown (or the shown page itself
    // when `fromHere`) that holds `text`; false, staying put, when none does.
    bool find(const QString &text, bool fromHere = false);
    QString findText() const;

    // Throw std::runtime_error when the file cannot be written.
    void exportPdf(const QString &fileName);
    void exportCsv(const QString &fileName);
    void print(QPrinter &printer, int from = 1, int to = 0);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    // The preview's keys win over the toolbar's boxes, see shortcutsWin.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildActions();
    QToolBar *newBar(const QString &name);
    // Toolbars that do not fit beside each other go onto rows of their own.
    void arrangeBars();
    // Sized and placed within the free area of the screen it opens on.
    void fitScreen();
    void shortcutsWin(QWidget *box);
    void refresh();
    void applyFit();
    void askPrint();
    void askPdf();
    void askCsv();
    void findNext();
    void report(const QString &text);
    void learnStep();

    std::unique_ptr<RowSource> m_source;
    std::unique_ptr<Layout> m_layout;
    Page m_shown;
    int m_page = 0;
    qreal m_zoom = 1.0;
    Fit m_fit = Fit::Width;

    QScrollArea *m_scroll;
    PageView *m_view;
    QSpinBox *m_pageBox;
    QLabel *m_pageOf;
    QComboBox *m_zoomBox;
    QLineEdit *m_findBox;
    QTimer *m_learn;
    bool m_learned = true;
    bool m_placed = false;
    std::vector<QToolBar *> m_bars;
};

} // namespace Report
