/*
 * Default for blocks that cannot be divided: splitting them returns nothing.
 */
#include "pdf/layout/Node.h"

namespace covenly::layout {

std::optional<Split> Node::split(LayoutContext&, double) {
    return std::nullopt;
}

} // namespace covenly::layout
