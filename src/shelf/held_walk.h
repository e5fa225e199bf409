// A shelf that is one ZIP archive, held open for the run (source/archive/held_zip.h): its issues
// read side by side on the pool, each member unpacked only when the issue it lies in is read, and
// opened again from the members each needs.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "shelf/shelf.h"
#include "shelf/shelf_walk.h"
#include "source/archive/held_zip.h"
#include "source/memory_source.h"

namespace vortlen {

// The ZIP archive in the regular file open on `fd` held, where it is a shelf
// by its members' names: more than one member, and no INDEX.DOC at its root or in exactly one
// folder (the rule of a single archive). Else null: the archive is read whole as before.
std::shared_ptr<const HeldZip> held_zip_shelf(int fd);

// Walks the held archive's members as walk_members walks an archive's members: each folder that is
// an issue, and each member to be known by its content, read on the pool within a budget of its
// own that charges the run's, and handed on in order where `search->in_order` is given, as
// walk_folder does.
WalkOutcome walk_held_zip(const HeldZip& held, const ShelfBounds& bounds, const WalkSearch* search);

// The issues at the places of the shelf of the held archive, each opened from the members it
// needs, unpacked again.
PlaceOpener places_in_held_zip(std::shared_ptr<const HeldZip> held);

// Every member unpacked: the archive as the one issue it is where its walk found nothing, read
// within the budget of one file (SourceError where that is spent).
std::vector<MemoryIssueSource::File> all_members(const HeldZip& held);

}  // namespace vortlen
