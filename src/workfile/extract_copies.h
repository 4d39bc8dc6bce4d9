// extract_copies.h - how series and groups copy themselves into a workfile extracted from theirs.
//
// Workfile extraction (command/workfile_extract.h) makes a new workfile, makes
// it active and asks each chosen object to copy itself into it through
// `nobject::extractCopy` (sample, included-only flag). A series takes only
// the observations of the sample, first to last, or only the included ones
// when the flag is set, packed into the new workfile's observations 0, 1,
// 2, ...; a group extracts its members and is made again from their names.
#pragma once

class nobject;
class sample;
class series;

// The header parts an extracted object takes over from its source: a copy
// of the label (none when the source has none), the modification stamp, the
// frequency-conversion word and the current view.
void copyHeaderFrom(nobject& target, const nobject& source);

// Copies the source values of observations first to last of the sample
// (only the included ones when includedOnly is set) to the target's
// observations 0, 1, 2, ... as far as the target reaches, then the header
// parts of copyHeaderFrom.
void copySampleValues(const series& source, series& target, const sample& range, int includedOnly);
