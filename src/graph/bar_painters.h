// bar_painters.h - the grid of a pie graph, shared by the pie painter and its tests.
//
// A pie graph draws one pie per observation in a grid of rows and columns
// that fills the plot: wide grids (more columns than rows by 4 : 3) size the
// pies from the width, tall ones from the height; the gaps make room for
// the labels under the pies. The grid is centred in the plot and a last
// row that is not full is centred too.
#pragma once

// Device units, relative to the plot's top-left corner.
struct PieGrid {
    int rows = 0, columns = 0;
    int width = 0, height = 0; // one pie's box: twice its half-sizes
    int halfWidth = 0, halfHeight = 0;
    int gapX = 0, gapY = 0;
    int left = 0, top = 0; // the margins that centre the grid
    int lastRowShift = 0;  // the last row's extra indent when it is not full
};

// The grid of n pies on a plot W wide and H high with labels e high (0
// without labels); no rows for no pies or an empty plot.
PieGrid pieGrid(int n, int W, int H, int e);
