#pragma once
// A frame's working copy of a record: the frame edits a copy of the fields it shows and writes
// back exactly those, leaving the record's others (its id, the run-time state a thread keeps) as
// they are. A frame names its fields once, as member pointers of the record, for both ways.

#include <tuple>

namespace ui {

// The named fields of record, taken from copy.
template <class Record, class... Types>
void WriteWorkingCopy(Record& record, const Record& copy, const std::tuple<Types Record::*...>& fields)
{
    std::apply([&](auto... field) { ((record.*field = copy.*field), ...); }, fields);
}

} // namespace ui
