// memory_report.cpp - the address-space report that FREMEM shows.
//
// The figures are taken in one pass under the allocator lock, so they are
// consistent with each other; the text is built afterwards, outside the lock,
// on the general heap, so that building it does not change what it reports.
// The list of single ranges follows the summary only while enough block space
// is left unreserved to have held a snapshot of every descriptor (44 bytes a
// range, rounded up to pages, plus 131,072 bytes); near exhaustion the report
// is the summary alone.
//
// What the figures count. "Committed Memory" is every committed byte of the
// ranges handed out and not free: cells in use, free cells, the pages above a
// block's top that its policy keeps, block tables, and the ranges kept for
// reuse. "Committed Mem In Use" is the bytes of cells up to each block's top
// less its free cells, the objects of single-object ranges, and the committed
// bytes of block tables; ranges kept for reuse add nothing to it. When the
// address space keeps ranges for reuse (its policy has a bound), a fifth
// group follows the overhead group: "   Kept For Reuse within " with the
// number of kept ranges, their address space and their committed bytes (all
// of them free memory held for the next request), and "        Bound: " with
// the most that may be kept; each kept range is listed as "Reuse Cache". A
// space that keeps nothing shows the four groups alone.
#include "core/memory_manager.h"

#include "ui/ui.h"

#include <cstring>
#include <new>
#include <vector>

namespace {

constexpr std::int64_t SnapshotBytesPerRange = 44;
constexpr std::int64_t SnapshotReserve = 131072;

struct Sums {
    std::int64_t ranges = 0, space = 0, committed = 0, allocated = 0, free = 0, cells = 0,
                 freeCells = 0;

    void add(const MemBlock& b) {
        ++ranges;
        space += b.size;
        committed += b.committed;
        if (b.used == -1) { // a block table: its committed bytes are one used object
            allocated += b.committed;
            ++cells;
        } else {
            allocated += b.used;
            free += b.freeBytes;
            cells += b.cellCount;
            freeCells += b.freeCellCount;
        }
    }
};

struct Entry {
    std::uintptr_t start = 0;
    std::int64_t size = 0, committed = 0, used = 0, freeBytes = 0, cells = 0, freeCells = 0;
    bool owned = false, table = false;
    std::string name;
};

std::string number(std::int64_t v) {
    return std::to_string(v);
}

void appendGroup(std::string& out, const char* head, const Sums& s, bool cellFigures) {
    out += head + number(s.ranges) + " Blocks\n";
    out +=
        "        Address Space: " + number(s.space) + ",  Committed: " + number(s.committed) + "\n";
    if (!cellFigures) {
        out += "        Block Arrays : " + number(s.ranges) + "\n";
        return;
    }
    out += "        Memory  -  Allocated : " + number(s.allocated) +
           ",  Used: " + number(s.allocated - s.free) + ",  Free: " + number(s.free) + "\n";
    out += "        Objects  -  Allocated: " + number(s.cells) +
           ",  Used: " + number(s.cells - s.freeCells) + ",  Free: " + number(s.freeCells) + "\n";
}

} // namespace

std::string memoryReportText(const VMemAllocator& space) {
    Sums all, strings, objects, overhead, kept;
    std::vector<Entry> entries;
    std::int64_t blockSpace, handedOut, freeBytes, count, freeCount, keepBound;
    bool withEntries, keeps;
    {
        memory::AllocatorGuard guard(space.lock());
        keeps = space.policy().retainLimit > 0;
        keepBound = space.retainBudget();
        blockSpace = space.blockSpaceSize();
        handedOut = space.handedOut();
        freeBytes = space.freeBytes();
        count = space.rangeCount();
        freeCount = space.freeCount();
        const std::int64_t snapshot = memory::roundUpToPage(count * SnapshotBytesPerRange);
        withEntries = blockSpace - handedOut >= snapshot + SnapshotReserve;
        if (withEntries) {
            try {
                entries.reserve(static_cast<std::size_t>(count));
            } catch (const std::bad_alloc&) {
                withEntries = false;
            }
        }
        for (std::int64_t i = 0; i < count; ++i) {
            const MemBlock& b = *space.rangeAt(i);
            const bool table = b.used == -1;
            const char* name = b.owner ? b.owner->allocatorName() : "";
            if (!b.isFree()) {
                all.add(b);
                if (table)
                    overhead.add(b);
                else if (std::strcmp(name, "String") == 0)
                    strings.add(b);
                else if (std::strncmp(name, "Object", 6) == 0)
                    objects.add(b);
                else if (space.isRetained(&b))
                    kept.add(b);
            }
            if (!withEntries) continue;
            Entry e;
            e.start = reinterpret_cast<std::uintptr_t>(b.start);
            e.size = b.size;
            e.committed = b.committed;
            e.used = b.used;
            e.freeBytes = b.freeBytes;
            e.cells = b.cellCount;
            e.freeCells = b.freeCellCount;
            e.owned = !b.isFree();
            e.table = table;
            if (!e.owned)
                e.name = "Free";
            else
                e.name = *name ? name : "unidentified";
            if (e.owned && table) e.name += " (Block Array)";
            entries.push_back(std::move(e));
        }
    }

    const std::string rule(52, '=');
    std::string out;
    out += "Total Address Space: \t" + number(blockSpace) + "\n";
    out += "Address Space In Use: \t" + number(handedOut - freeBytes) + "\n";
    out += "Committed Memory:    \t" + number(all.committed) + "\n";
    out += "Committed Mem In Use: \t" + number(all.allocated - all.free) + "\n";
    out += rule + "\n";
    out += "Block Allocation\n";
    out +=
        "        Blocks    -  Allocated: " + number(count) + ",  Free: " + number(freeCount) + "\n";
    out += "        AdSpace - Allocated: " + number(handedOut) + ",  Free: " + number(freeBytes) +
           "\n";
    out += rule + "\n";
    appendGroup(out, "Allocation within ", all, true);
    appendGroup(out, "   String Allocation within ", strings, true);
    appendGroup(out, "   Object Allocation within ", objects, true);
    appendGroup(out, "   Allocator Overhead within ", overhead, false);
    if (keeps) {
        out += "   Kept For Reuse within " + number(kept.ranges) + " Blocks\n";
        out += "        Address Space: " + number(kept.space) +
               ",  Committed: " + number(kept.committed) + "\n";
        out += "        Bound: " + number(keepBound) + "\n";
    }
    out += rule + "\n";
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const Entry& e = entries[i];
        out += "Block " + std::to_string(i) + " : " + e.name + "\n";
        out += "        Location: " + std::to_string(e.start) + " - " +
               std::to_string(e.start + static_cast<std::uintptr_t>(e.size) - 1) + "\n";
        out += "        Address Space: " + number(e.size) + ", Committed " + number(e.committed) +
               "\n";
        if (!e.owned || e.table) continue;
        out += "        Memory - Allocated: " + number(e.used) + ",  Free " + number(e.freeBytes) +
               "\n";
        out += "        Objects - Allocated: " + number(e.cells) +
               ",  Free: " + number(e.freeCells) + "\n";
    }
    return out;
}

void reportMemoryUsage(bool show) {
    std::string text = memoryReportText(addressSpaceAllocator());
    if (!show) return;
    ui::current().showText("Memory", text);
    ui::current().focusCommandWindow();
}
