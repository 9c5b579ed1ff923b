// The engine's fields that its commands change, as one value that compares
// whole states.
#pragma once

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

inline TFields FieldsOf(const TCalcEngine& e) {
    return {e.EntryState, e.PendingOperator, e.Accumulator, e.ResultNegative, e.EntryText};
}

}  // namespace marvolt
