// mesh_layout.cpp - the two output layouts of per-cell results of a labelled mesh.
//
// The table layout puts dimension 0 down the rows and dimension 1 across
// the columns, one table per combination of the other dimensions (with
// layer totals, per margin-layout layer, the last one unconditional); each
// row group holds one row per statistic. The list layout gives every cell
// (or, with list totals, every margin cell) a row, the category labels in
// the first columns, the last dimension leftmost. The caller sizes the table
// with layoutRows and layoutColumns, writes the frame, then one statistic at
// a time; nothing here raises an error.
#include "stats/mesh.h"

#include "table/table.h"

#include <algorithm>
#include <string>

namespace {

constexpr int Right = 2, Centred = 4, Bottom = 0x10, RightBorder = 0x80;

struct TableGeometry {
    int s = 0, hs = 0, w = 0, l = 1, t = 0, r = 0, g = 0;
};

TableGeometry geometry(const Mesh& mesh, const MeshLayoutFormat& f) {
    TableGeometry q;
    const int n0 = mesh.categoryCount(0), n1 = mesh.categoryCount(1);
    q.s = f.statCount;
    q.hs = q.s > 0 ? std::max(q.s, 2) : 0;
    q.w = q.s > 1 ? q.s + 1 : q.s;
    if (f.layerTotals != 0)
        q.l = mesh.marginCellCount() / ((n0 + 1) * (n1 + 1));
    else
        q.l = n0 * n1 > 0 ? mesh.cellCount() / (n0 * n1) : 0;
    q.t = q.l > 1 ? 4 : 0;
    q.r = q.s == 0 ? 0 : (f.totalRow != 0 ? n0 + 1 : n0);
    q.g = q.t + q.hs + q.r * q.w + f.trailingRows + f.gapRows - (q.s > 1 ? 1 : 0);
    return q;
}

void setText(Table& table, int column, int row, const vstring& text, int flags) {
    table.setCellTextAligned(column, row, text, flags);
}

} // namespace

bool LabeledMesh::usesList(const MeshLayoutFormat& f) const {
    return f.listLayout != 0 || dimensionCount() < 2;
}

int LabeledMesh::listRows(const MeshLayoutFormat& f) const {
    if (f.statCount <= 0) return 0;
    return (f.listTotals == 1 ? marginCellCount() : cellCount()) + 1;
}

int LabeledMesh::listColumns(const MeshLayoutFormat& f) const {
    return f.statCount > 0 ? dimensionCount() + f.statCount : 0;
}

int LabeledMesh::tableRows(const MeshLayoutFormat& f) const {
    if (f.statCount == 0 && f.trailingRows == 0) return 0;
    const TableGeometry q = geometry(*this, f);
    return q.l * q.g - f.gapRows;
}

int LabeledMesh::tableColumns(const MeshLayoutFormat& f) const {
    if (f.statCount <= 0 && f.trailingRows <= 0) return 0;
    return categoryCount(1) + 2 + (f.totalColumn == 1 ? 1 : 0);
}

int LabeledMesh::layoutRows(const MeshLayoutFormat& f) const {
    return usesList(f) ? listRows(f) : tableRows(f);
}

int LabeledMesh::layoutColumns(const MeshLayoutFormat& f) const {
    return usesList(f) ? listColumns(f) : tableColumns(f);
}

int LabeledMesh::layoutLayerEndRow(const MeshLayoutFormat& f, int layer) const {
    return usesList(f) ? -1 : layerEndRow(f, layer);
}

int LabeledMesh::layerEndRow(const MeshLayoutFormat& f, int layer) const {
    const TableGeometry q = geometry(*this, f);
    int table = layer;
    if (f.layerTotals == 0) {
        table = 0;
        int mult = 1;
        for (int d = 2; d < dimensionCount(); ++d) {
            const int p = layer % (categoryCount(d) + 1);
            layer /= categoryCount(d) + 1;
            if (p == categoryCount(d)) return -1;
            table += p * mult;
            mult *= categoryCount(d);
        }
    }
    return q.g * (table + 1) - f.gapRows - f.trailingRows;
}

void LabeledMesh::writeLayoutFrame(const MeshLayoutFormat& f, Table& table, int a) const {
    const int dims = dimensionCount();
    if (usesList(f)) {
        if (f.statCount <= 0) return;
        const int rows = listRows(f) - 1;
        for (int d = 0; d < dims; ++d) {
            const int column = dims - d - 1;
            setText(table, column, a, dimensionName(d), Centred);
            int run = 1;
            for (int e = 0; e < d; ++e)
                run *= categoryCount(e) + (f.listTotals == 1 ? 1 : 0);
            const int positions = categoryCount(d) + (f.listTotals == 1 ? 1 : 0);
            for (int r = 0; r < rows; ++r) {
                if (f.sparseLabels == 1 && r % run != 0) continue;
                const int k = (r / run) % positions;
                setText(table, column, a + 1 + r,
                        k == categoryCount(d) ? f.totalLabel : label(d, k).text(), Centred);
            }
        }
        table.addCellFlags(a, 0, dims + f.statCount - 1, Bottom);
        for (int r = a; r <= a + rows; ++r)
            table.setCellFlags(dims - 1, r, table.cellFlags(dims - 1, r) | RightBorder);
        table.setCellFlags(dims - 1, a, table.cellFlags(dims - 1, a) | 0x90);
        return;
    }
    if (f.statCount == 0 && f.trailingRows == 0) return;
    const TableGeometry q = geometry(*this, f);
    const int n0 = categoryCount(0), n1 = categoryCount(1);
    if (q.l > 1)
        for (int t = 0; t < q.l; ++t) {
            std::string condition;
            int rest = t;
            for (int d = 2; d < dims; ++d) {
                const int radix = categoryCount(d) + (f.layerTotals != 0 ? 1 : 0);
                const int p = rest % radix;
                rest /= radix;
                if (p == categoryCount(d)) continue;
                if (!condition.empty()) condition += ", ";
                condition += dimensionName(d).text();
                condition += "=";
                condition += label(d, p).text().text();
            }
            std::string title = "Table " + std::to_string(t + 1) + ": ";
            title += condition.empty() ? "Unconditional table:"
                                       : "Conditional table for " + condition + ":";
            int row = a + q.g * t;
            table.writeWrappedText(row, vstring(title.c_str()));
            for (int r = row + 2; r < a + q.g * t + q.t; ++r)
                table.setRowFlags(r, table.rowFlags(r) | 0x10);
        }
    if (f.statCount == 0) return;
    for (int t = 0; t < q.l; ++t) {
        const int top = a + q.g * t;
        const int body = top + q.t + q.hs;
        const int h = n1 + (f.totalColumn == 1 ? 1 : 0);
        const int l = h / 2;
        if (l > 8)
            setText(table, 2, body - 2, dimensionName(1), Right);
        else
            setText(table, l + 2, body - 2, dimensionName(1), h % 2 == 0 ? Centred : Right);
        for (int k = 0; k < n1; ++k) setText(table, k + 2, body - 1, label(1, k).text(), 18);
        if (f.totalColumn == 1) setText(table, n1 + 2, body - 1, f.totalLabel, 18);
        for (int r = top + q.t; r <= top + q.g - f.gapRows - f.trailingRows - 1; ++r)
            setText(table, 1, r, vstring(" "), 130);
        setText(table, 1, body - 1, vstring(" "), 144);
        const int u = n0 + (f.totalRow == 1 ? 1 : 0);
        int o = ((u + 1) / 2 - 1) * q.w + (u % 2 == 0 ? q.w / 2 : 0);
        if (o > 24) o = 0;
        setText(table, 0, body + o, dimensionName(0), 0);
        for (int j = 0; j < n0; ++j)
            setText(table, 1, body + j * q.w, label(0, j).text(), label(0, j).isValue() ? 128 : 132);
        if (f.totalRow == 1)
            setText(table, 1, body + n0 * q.w, f.totalLabel, label(0, 0).isValue() ? 128 : 132);
    }
}

void LabeledMesh::writeCaption(const MeshLayoutFormat& f, Table& table, int a, int b,
                               const char* caption) const {
    if (usesList(f)) {
        table.setCellTextAlignedC(dimensionCount() + b, a, caption, 18);
        return;
    }
    const TableGeometry q = geometry(*this, f);
    for (int t = 0; t < q.l; ++t) {
        const int body = a + q.g * t + q.t + q.hs;
        table.setCellTextAlignedC(0, body - q.s + b, caption, b == q.s - 1 ? Bottom : 0);
    }
}

template <typename T>
void LabeledMesh::writeValues(const MeshLayoutFormat& f, Table& table, int a, const T* values,
                              int b, double format, const char* caption, bool margins) const {
    if (f.statCount <= 0) return;
    writeCaption(f, table, a, b, caption);
    auto put = [&](int column, int row, T v) {
        table.setCellNumberAligned(column, row, static_cast<double>(v), format, Right);
    };
    if (usesList(f)) {
        const int column = dimensionCount() + b;
        if (margins && f.listTotals == 1) {
            for (int i = 0; i < marginCellCount(); ++i) put(column, a + 1 + i, values[i]);
        } else if (margins) {
            for (int i = 0; i < cellCount(); ++i) put(column, a + 1 + i, values[marginCellOf(i)]);
        } else {
            for (int i = 0; i < cellCount(); ++i)
                put(column, a + 1 + (f.listTotals == 1 ? marginCellOf(i) : i), values[i]);
        }
        return;
    }
    const TableGeometry q = geometry(*this, f);
    const int n0 = categoryCount(0), n1 = categoryCount(1);
    auto body = [&](int t) { return a + q.g * t + q.t + q.hs; };
    if (!margins) {
        const int layers = n0 * n1 > 0 ? cellCount() / (n0 * n1) : 0;
        for (int i = 0; i < layers; ++i) {
            const int t = f.layerTotals != 0 ? marginCellOf(n0 * n1 * i) / ((n0 + 1) * (n1 + 1)) : i;
            for (int k = 0; k < n1; ++k)
                for (int j = 0; j < n0; ++j)
                    put(k + 2, body(t) + q.w * j + b, values[j + n0 * k + n0 * n1 * i]);
        }
        return;
    }
    for (int t = 0; t < q.l; ++t) {
        const int base =
            f.layerTotals != 0 ? (n0 + 1) * (n1 + 1) * t : marginCellOf(n0 * n1 * t);
        for (int j = 0; j < n0 + (f.totalRow == 1 ? 1 : 0); ++j)
            for (int k = 0; k < n1 + (f.totalColumn == 1 ? 1 : 0); ++k)
                put(k + 2, body(t) + q.w * j + b, values[base + k * (n0 + 1) + j]);
    }
}

void LabeledMesh::writeCellValues(const MeshLayoutFormat& f, Table& table, int a,
                                  const double* values, int b, double format,
                                  const char* caption) const {
    writeValues(f, table, a, values, b, format, caption, false);
}

void LabeledMesh::writeCellCounts(const MeshLayoutFormat& f, Table& table, int a,
                                  const int* counts, int b, double format,
                                  const char* caption) const {
    writeValues(f, table, a, counts, b, format, caption, false);
}

void LabeledMesh::writeMarginValues(const MeshLayoutFormat& f, Table& table, int a,
                                    const double* values, int b, double format,
                                    const char* caption) const {
    writeValues(f, table, a, values, b, format, caption, true);
}

void LabeledMesh::writeMarginCounts(const MeshLayoutFormat& f, Table& table, int a,
                                    const int* counts, int b, double format,
                                    const char* caption) const {
    writeValues(f, table, a, counts, b, format, caption, true);
}
