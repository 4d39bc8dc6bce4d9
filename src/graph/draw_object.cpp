// draw_object.cpp - cloning lines and shadings into another graph's sample.
#include "graph/draw_object.h"

#include "core/pending_error.h"

#include <algorithm>
#include <cmath>

namespace {

// The target observations of the source's two positions; false when the
// drawing does not fall within the target's sample.
bool mapToTarget(const sample& from, const sample& to, double& first, double& second) {
    if (from.frequency != to.frequency || from.includedCount == 0 || to.includedCount == 0)
        return false;
    const int a = to.obsOfDate(from.dateOfObs(static_cast<int>(std::floor(first))));
    const int b = to.obsOfDate(from.dateOfObs(static_cast<int>(std::floor(second))));
    if (errorPending()) return false;
    const int lo = std::min(a, b), hi = std::max(a, b);
    if (hi < to.first || lo > to.last) return false;
    first = std::max(lo, to.first);
    second = std::min(hi, to.last);
    return true;
}

} // namespace

std::unique_ptr<GraphObject> DrawObj::clone(GraphObject* newOwner) const {
    if (errorPending()) return nullptr;
    double a = first, b = second;
    if (onObservationAxis) {
        const Graph* source = owningGraph();
        const Graph* target = newOwner ? newOwner->owningGraph() : nullptr;
        const sample* from = source ? source->graphSample() : nullptr;
        const sample* to = target ? target->graphSample() : nullptr;
        if (!from || !to) return nullptr;
        const bool wasPending = errorPending();
        const bool inside = mapToTarget(*from, *to, a, b);
        // A failed date lookup only means the drawing is not cloned.
        if (!wasPending && errorPending()) clearError();
        if (!inside) return nullptr;
    }
    auto copy = std::make_unique<DrawObj>(newOwner);
    copy->onObservationAxis = onObservationAxis;
    copy->axis = axis;
    copy->isLine = isLine;
    copy->shadeColour = shadeColour;
    copy->lineColour = lineColour;
    copy->dashed = dashed;
    copy->widthIndex = widthIndex;
    copy->first = a;
    copy->second = b;
    copyInto(copy.get());
    return copy;
}
