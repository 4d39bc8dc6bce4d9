// nobject_services.h - what named objects use of the label, link, graph and window modules.
//
// The object header owns a label record, a dependency record and graph
// attributes, whose classes belong to their own modules; the header reaches
// them only through these functions. Each module defines its group.
#pragma once

class GrAttributes;
class dependencySpec;
class nobLabel;
class nobject;
class viewObject;
class vstring;
class workIOFile;

// Labels: destroys a label record (null ignored); the label formatted with
// its bracketed headers as a temporary ("" without a label).
void destroyLabelRecord(nobLabel* label);
vstring& formattedLabelText(const nobject& object);

// Dependency records: destroys one (null ignored); forgets a view that the
// record refers to when it is this view.
void destroyDependencySpec(dependencySpec* spec);
void clearDependencyViewReference(dependencySpec& spec, const viewObject& view);

// Graph attributes and their state word.
constexpr int GrAttributesNew = 0;
constexpr int GrAttributesInUse = 1;
constexpr int GrAttributesSynchronised = 2;
int grAttributesState(const GrAttributes& attributes);
void setGrAttributesState(GrAttributes& attributes, int state);
// A copy of the global default attributes; null (error pending) on failure.
GrAttributes* copyDefaultGrAttributes();
void destroyGrAttributes(GrAttributes* attributes);
// Writes the attributes as their own record; the position of the attached
// link that names it, 0 when nothing was written.
int writeGrAttributesRecord(GrAttributes& attributes, workIOFile& file);
// Synchronises a graph view with its template attributes before it is shown.
void syncGraphWithTemplate(nobject& graph);

// The graph module's side of the functions above is
// `graphAttributeServices()` (core/engine_services.h).
