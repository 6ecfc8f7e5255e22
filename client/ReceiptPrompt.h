#pragma once

#include <QString>

// Offers the receipt of paid reservation `reservation` once: printed (the
// default), saved as a PDF, or neither (Esc). A stay that has none is said
// so in a warning titled `title`.
void offerReceipt(qint32 reservation, const QString &title);
