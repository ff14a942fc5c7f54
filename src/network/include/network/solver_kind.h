#pragma once

namespace qzv {

// automatic: dense bordered inverse for small systems, sparse factorisation
// for large ones.
enum class TsolverKind { automatic, dense, sparse };

}  // namespace qzv
