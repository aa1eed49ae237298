#pragma once

#include "DeclaredKind.h"

#include <string>

namespace engine {

// One declared field of a table component.
struct FieldDef {
    std::string name;
    DeclaredKind kind;
    int size = 0;          // text: characters (20 when undeclared); memo: replaced by the store's
    int displayWidth = 0;
    bool visible = true;
    bool readOnly = false;
};

} // namespace engine
