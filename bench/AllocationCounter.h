#pragma once

/// Heap allocations made by the bench program so far (every global operator new counts one).
long allocationsSoFar();
