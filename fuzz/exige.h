#pragma once

#include <cstdlib>

// A broken invariant stops the run like a crash does, so libFuzzer keeps the input.
inline void exige(bool condicao) {
    if (!condicao)
        std::abort();
}
