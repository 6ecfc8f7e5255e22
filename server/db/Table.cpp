/*
 * Turns a column name into its position; the first match in declared order wins.
 */
#include "Table.h"

int TableDef::indexOf(const QString &column) const
{
    for (size_t i = 0; i < columns.size(); ++i)
        if (columns[i].name.compare(column, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}
