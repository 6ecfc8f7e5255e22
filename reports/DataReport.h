#pragma once

#include "ReportDef.h"
#include "quillon_export.h"

#include <QObject>
#include <QPointer>

namespace Report {

class Preview;

// A report object as the library hands it out: the caller needs only Show,
// which it may reach by name through the meta-object.
class QUILLON_EXPORT DataReport : public QObject
{
    Q_OBJECT
public:
    explicit DataReport(Definition definition, QObject *parent = nullptr);
    ~DataReport() override;

    const Definition &definition() const { return m_def; }
    // The report's preview window while it is open, else null.
    Preview *preview() const { return m_preview.data(); }

    // Reads the rows afresh, lays the report out and opens its preview
    // without waiting for it. When the data cannot be read the message,
    // naming the location, goes through the library's notifier and no
    // window opens; the caller carries on.
    Q_INVOKABLE void Show();

private:
    Definition m_def;
    QPointer<Preview> m_preview;
};

// The library's one instance of each report, created on first request.
// They and their windows go when the application object does.
QUILLON_EXPORT DataReport &guests();
QUILLON_EXPORT DataReport &revenue();
QUILLON_EXPORT DataReport &rooms();
// Closes every report window; the reports themselves stay.
QUILLON_EXPORT void closeAllPreviews();

} // namespace Report
