#pragma once

#include <functional>
#include <utility>

namespace korim {

// Tells whoever is waiting on a request to the traceability service which of its attempts is
// running, so that the operator sees the work go on (the station's message line). The observer
// lives for one call on the thread that makes it; an inner one stands in for the outer until it ends.
class AvisoTentativas {
public:
    using Funcao = std::function<void(int tentativa, int total)>;

    explicit AvisoTentativas(Funcao funcao) : anterior_(std::exchange(atual(), std::move(funcao))) {}
    ~AvisoTentativas() { atual() = std::move(anterior_); }
    AvisoTentativas(const AvisoTentativas&) = delete;
    AvisoTentativas& operator=(const AvisoTentativas&) = delete;

    static void avisar(int tentativa, int total) {
        if (const Funcao& f = atual())
            f(tentativa, total);
    }

private:
    static Funcao& atual() {
        thread_local Funcao funcao;
        return funcao;
    }
    Funcao anterior_;
};

} // namespace korim
