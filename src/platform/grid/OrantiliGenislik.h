#pragma once

class DataGrid;

// Widths proportional to the design weights: the visible columns share the grid's width less
// 30 pixels (indicator and scroll bar); the unit is that width divided by the sum of their
// weights, truncated towards zero, and every visible column gets its weight times the unit. A
// column of amounts or dates whose share would be below its minimum width (DataGrid) gets that
// minimum instead, taken from the width before the others share it.
void OrantiliGenislik(DataGrid &grid, int genislik);
