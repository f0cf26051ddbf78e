#pragma once

namespace korim {

// The kind of the service call in progress; it chooses the resource, the request core, and what
// the log records as identifier.
enum class TIntegracao {
    tiCorrelacionamento,
    tiClassificacaoAbate,
    tiCodigoDeBarra,
    tiPesoResgate,
    tiEscalaAbate,
    tiCancelaPeso,
    tiCancelaPesoMorto,
    tiAtualizaPeso,
    tiConsultaSequencialIA,
};

} // namespace korim
