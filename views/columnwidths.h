#pragma once

class QHeaderView;

// The lists' column rule: the first column takes half of the width beside the vertical scroll
// bar, the other columns share the other half alike. A negative scroll-bar width means the
// style's.
void ApplyColumnWidths(QHeaderView* header, int clientWidth, int scrollBarWidth);
