#pragma once

class DataGrid;

// Widths proportional to the design weights: the visible columns share the grid's width less
// 30 pixels (indicator and scroll bar); the unit is that width divided by the sum of their
// weights, truncated towards zero, and every visible column gets its weight times the unit.
void OrantiliGenislik(DataGrid &grid, int genislik);
