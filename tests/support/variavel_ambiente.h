#pragma once

#include <QByteArray>

namespace korim::teste {

// Sets (or, given a null value, removes) an environment variable for a scope and puts back what
// was there.
class VariavelAmbiente {
public:
    VariavelAmbiente(const char* nome, const QByteArray& valor) : nome_(nome), anterior_(qgetenv(nome)) {
        trocar(valor);
    }
    ~VariavelAmbiente() { trocar(anterior_); }
    VariavelAmbiente(const VariavelAmbiente&) = delete;
    VariavelAmbiente& operator=(const VariavelAmbiente&) = delete;

    void trocar(const QByteArray& valor) {
        if (valor.isNull())
            qunsetenv(nome_);
        else
            qputenv(nome_, valor);
    }

private:
    const char* nome_;
    QByteArray anterior_;
};

} // namespace korim::teste
