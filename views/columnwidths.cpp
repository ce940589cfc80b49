/*
 * Sets the header's column widths: at width 600, with a 20-pixel scroll bar and 3 columns, the
 * first column gets (600-20)/2 = 290 and each of the other two gets 290/2 = 145.
 */
#include "views/columnwidths.h"

#include <QHeaderView>
#include <QStyle>

void ApplyColumnWidths(QHeaderView* header, int clientWidth, int scrollBarWidth)
{
    const int count = header->count();
    if (count <= 0)
        return;
    const int scrollBar = scrollBarWidth >= 0 ? scrollBarWidth : header->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const int half = (clientWidth - scrollBar) / 2;
    header->resizeSection(0, half);
    for (int column = 1; column < count; ++column)
        header->resizeSection(column, half / (count - 1));
}
