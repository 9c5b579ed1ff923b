// The engine's fields that its commands change, as one value that compares
// whole states.
#pragma once

#include <ostream>
#include <string>

#include "Engine.h"

namespace marvolt {

struct TFields {
    TEntryState EntryState;
    char PendingOperator;
    Extended Accumulator;
    bool ResultNegative;
    std::string EntryText;
    bool operator==(const TFields&) const = default;
};

// Next to TFields, where GoogleTest looks for it.
inline void PrintTo(const TFields& f, std::ostream* out) {
    *out << "{state " << static_cast<int>(f.EntryState) << ", '" << f.PendingOperator << "', "
         << static_cast<double>(f.Accumulator) << ", " << f.ResultNegative << ", \"" << f.EntryText
         << "\"}";
}

inline TFields FieldsOf(const TCalcEngine& e) {
    return {e.EntryState, e.PendingOperator, e.Accumulator, e.ResultNegative, e.EntryText};
}

}  // namespace marvolt
